// Hosts with several render threads, as fxhost check and the thread tests play them: work run on
// several threads at once, each with a GL context of its own (as each render thread of a host
// has), a gate that releases them at the same moment, and failures gathered from all of them.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace fxhost {

// Failures reported by any thread.
class Failures {
 public:
  void Add(const std::string& text);
  bool Empty() const;
  // One failure per line.
  std::string Text() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> texts_;
};

// Releases threads at the same moment: none returns from Pass before all have arrived. The
// waiting threads spin, so that they leave within microseconds of the last arrival.
class StartGate {
 public:
  explicit StartGate(int threads) : waiting_(threads) {}
  void Pass();

 private:
  std::atomic<int> waiting_;
};

// Runs work(0) to work(threads - 1), each on a thread of its own, and returns when all have
// ended. Each thread first makes its own OpenGL 4.1 core context current (the host's GL entry
// points are loaded once, by the first thread that has one); then all threads start their work
// at the same moment. A thread without a context adds a failure and runs no work. A work
// function that passes a gate of its own must pass it on every path.
void RunOnRenderThreads(int threads, Failures& failures, const std::function<void(int thread)>& work);

}  // namespace fxhost
