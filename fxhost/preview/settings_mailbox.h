// Where the page's changes meet the render thread: the latest settings under a lock. A change
// makes a new version at once; the render thread takes only the newest, so changes made faster
// than frames are drawn coalesce and nothing queues up.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include "fxhost/preview/preview_settings.h"

namespace fxhost {

using SettingsChange = std::function<bool(PreviewSettings* settings, std::string* error)>;

class SettingsMailbox {
 public:
  explicit SettingsMailbox(PreviewSettings first);

  // Runs the change on a copy of the latest settings; when it succeeds, the copy becomes the
  // newest version, answered in *version. False, with the change's *error, changes nothing.
  bool Change(const SettingsChange& change, long long* version, std::string* error);
  PreviewSettings Latest() const;
  // Waits up to `wait` for a version other than `seen`; true with it in *latest.
  bool WaitNewer(long long seen, std::chrono::milliseconds wait, PreviewSettings* latest) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  PreviewSettings latest_;
};

}  // namespace fxhost
