// Runs rows of fxhost check in this process, one after another, telling what happens to whoever
// listens: the worker that a supervising fxhost started, or the report of a build that runs no
// child processes.
#pragma once

#include <string>
#include <vector>

#include "fxhost/check/check_report.h"

namespace fxhost {

class RowEvents {
 public:
  virtual ~RowEvents() = default;
  virtual void PluginLoaded(const PluginHeader& plugin) = 0;
  virtual void Started(const CheckRow& row) = 0;
  // What the row does now: "a frame at 7 x 5".
  virtual void Step(const std::string& text) = 0;
  virtual void Finished(const CheckRow& row, const RowResult& result) = 0;
};

// Each row gets what it needs (the plugin loaded, a fresh GL context), or is not run with the
// reason; afterwards the plugin is de-initialised and unloaded.
void RunRows(const std::string& pluginPath, const std::vector<const CheckRow*>& rows, RowEvents& events);

// The events gathered into a report.
class ReportCollector : public RowEvents {
 public:
  explicit ReportCollector(CheckReport* report) : report_(report) {}
  void PluginLoaded(const PluginHeader& plugin) override { report_->plugin = plugin; }
  void Started(const CheckRow&) override {}
  void Step(const std::string&) override {}
  void Finished(const CheckRow& row, const RowResult& result) override {
    report_->rows.push_back({&row, result});
  }

 private:
  CheckReport* report_;
};

}  // namespace fxhost
