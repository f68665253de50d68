// fxhost preview's serving, which only the Linux build does: the Windows build answers that it
// cannot, as its gallery answers that it cannot draw labels.
#pragma once

#include <ostream>
#include <string>

#include "fxhost/command_line/command_options.h"

namespace fxhost {

constexpr const char* kLoopbackAddress = "127.0.0.1";

struct PreviewArguments {
  int width = 0;  // 0: the input's size
  int height = 0;
  int port = 0;  // 0: a free one
  std::string address = kLoopbackAddress;
};

// Renders through the plugin and serves the page until Ctrl-C or SIGTERM; the page's address is
// the first line on `out`. Answers the exit status.
int ServePreview(const CommandOptions& options, const PreviewArguments& arguments, std::ostream& out,
                 std::ostream& err);

}  // namespace fxhost
