// fxhost check with the plugin apart: the rows run in a child process of fxhost's own program
// ("fxhost check PLUGIN --worker --row NAME..."), and when the plugin crashes, exits or takes
// longer than the limit over one step of a row, that row is broken with what it was doing, and a
// new worker goes on with the rows after it.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "fxhost/check/check_report.h"

namespace fxhost {

struct Supervision {
  std::string program;  // fxhost's own file
  std::string pluginPath;
  std::chrono::milliseconds stepLimit{0};
};

// Fills the report's plugin and rows. False, with *error set, when no worker could be started;
// false as well when an interruption came (the worker is stopped).
bool SuperviseRows(const Supervision& supervision, const std::vector<const CheckRow*>& rows,
                   CheckReport* report, std::string* error);

// What a row is told when its worker ended in it ("exited with status 3", "was killed by signal
// 11 (Segmentation fault)"), with the step it was at and the last line it wrote to standard error.
std::string EndedFinding(const std::string& ending, const std::string& step, const std::string& said);
// What a row is told when its worker gave no sign for the limit.
std::string HungFinding(std::chrono::milliseconds limit, const std::string& step);

}  // namespace fxhost
