// fxhost check PLUGIN: how the plugin keeps the FFGL 2.1 contract as hosts use it, one promise per
// row, with what was seen where it breaks one.
#pragma once

#include <ostream>

#include "fxhost/check/check_report.h"
#include "fxhost/command_line/command.h"

namespace fxhost {

const Command& CheckCommand();

void WriteCheckReport(const CheckReport& report, std::ostream& out);

}  // namespace fxhost
