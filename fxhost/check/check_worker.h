// How a worker (fxhost check PLUGIN --worker) tells the fxhost that started it what happens: one
// line per event on its standard output, "@fxhost-check " and a JSON object whose "event" is
// "plugin", "start", "step" or "result". Lines without the mark (the plugin's own output) are
// no message.
#pragma once

#include <mutex>
#include <ostream>
#include <string>

#include "fxhost/check/check_runner.h"

namespace fxhost {

class WorkerEvents : public RowEvents {
 public:
  explicit WorkerEvents(std::ostream& out) : out_(out) {}
  void PluginLoaded(const PluginHeader& plugin) override;
  void Started(const CheckRow& row) override;
  void Step(const std::string& text) override;
  void Finished(const CheckRow& row, const RowResult& result) override;

 private:
  void Say(const std::string& json);

  std::mutex mutex_;
  std::ostream& out_;
};

struct WorkerMessage {
  enum class Kind { kNone, kPlugin, kStart, kStep, kResult };
  Kind kind = Kind::kNone;
  std::string row;      // start, result
  std::string step;     // step
  RowResult result;     // result
  PluginHeader plugin;  // plugin
};

// The message the line holds; kNone for a line that holds none or a damaged one.
WorkerMessage ParseWorkerLine(const std::string& line);

}  // namespace fxhost
