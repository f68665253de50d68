/*
 * Plays a host that draws from several threads. RunOnRenderThreads gives each thread a GL context,
 * holds them all at one StartGate, runs the work and joins them; Failures collects their reports
 * under a lock.
 */
#include "fxhost/check/render_threads.h"

#include <thread>

#include "fxhost/platform/gl_entry_points.h"
#include "fxhost/platform/headless_context.h"

namespace fxhost {
namespace {

// The host's own GL entry points, loaded once with the calling thread's context current.
bool LoadHostEntryPointsOnce(std::string* error) {
  static std::once_flag once;
  static bool loaded = false;
  static std::string loadError;
  // Later threads wait here until the first load ends and then share its result, failure included.
  std::call_once(once, [] { loaded = LoadGlEntryPoints(&loadError); });
  if (!loaded) *error = loadError;
  return loaded;
}

bool MakeThreadContext(HeadlessContext& context, std::string* error) {
  return context.Create(4, 1, error) && LoadHostEntryPointsOnce(error);
}

}  // namespace

void Failures::Add(const std::string& text) {
  const std::lock_guard<std::mutex> lock(mutex_);
  texts_.push_back(text);
}

bool Failures::Empty() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return texts_.empty();
}

std::string Failures::Text() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  std::string text;
  for (const std::string& line : texts_) text += line + "\n";
  return text;
}

void StartGate::Pass() {
  // The count only falls, so a gate serves one release and cannot be used again.
  waiting_.fetch_sub(1, std::memory_order_acq_rel);
  while (waiting_.load(std::memory_order_acquire) > 0) std::this_thread::yield();
}

void RunOnRenderThreads(int threads, Failures& failures, const std::function<void(int thread)>& work) {
  StartGate start(threads);
  std::vector<std::thread> running;
  for (int thread = 0; thread < threads; ++thread) {
    // The thread number is copied because the loop changes it while threads start.
    running.emplace_back([&, thread] {
      HeadlessContext context;
      std::string error;
      const bool ready = MakeThreadContext(context, &error);
      if (!ready) failures.Add("thread " + std::to_string(thread) + ": " + error);
      // Passed without a context too, or the other threads would spin forever.
      start.Pass();
      if (ready) work(thread);
      context.ReleaseContext();
    });
  }
  for (std::thread& thread : running) thread.join();
}

}  // namespace fxhost
