/*
 * Hands whole copies of the settings between threads under one lock, counting a version up with
 * each successful change.
 */
#include "fxhost/preview/settings_mailbox.h"

#include <utility>

namespace fxhost {

SettingsMailbox::SettingsMailbox(PreviewSettings first) : latest_(std::move(first)) {}

bool SettingsMailbox::Change(const SettingsChange& change, long long* version, std::string* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  PreviewSettings changed = latest_;
  // Runs with the lock held, so the change must not call this mailbox.
  if (!change(&changed, error)) return false;
  changed.version = latest_.version + 1;
  latest_ = std::move(changed);
  *version = latest_.version;
  changed_.notify_all();
  return true;
}

PreviewSettings SettingsMailbox::Latest() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return latest_;
}

bool SettingsMailbox::WaitNewer(long long seen, std::chrono::milliseconds wait,
                                PreviewSettings* latest) const {
  std::unique_lock<std::mutex> lock(mutex_);
  // The condition is tested before waiting, so a version already different returns at once.
  if (!changed_.wait_for(lock, wait, [&] { return latest_.version != seen; })) return false;
  *latest = latest_;
  return true;
}

}  // namespace fxhost
