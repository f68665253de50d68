// fxhost preview from its read arguments to its exit: the session, the input, the first frame and
// the server opened in order, the page served and the settings drawn until Ctrl-C or SIGTERM, then
// everything released in the opposite order.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "fxhost/command_line/command_options.h"
#include "fxhost/preview/serving_address.h"

namespace fxhost {

constexpr const char* kLoopbackAddress = "127.0.0.1";

struct PreviewArguments {
  std::string inPath;      // --in as given; empty: the test picture
  std::string sizeText;    // --size as given; empty when not given
  std::string memoryText;  // --max-memory as given; empty when not given
  int width = 0;           // 0: the input's size
  int height = 0;
  int port = 0;  // 0: a free one
  ServingAddress address{kLoopbackAddress, false, true};
  std::uint64_t memoryBudget = 0;  // --max-memory, or the default
};

// Renders through the plugin and serves the page until Ctrl-C or SIGTERM; the page's address is
// the first line on `out`. Answers the exit status.
int ServePreview(const CommandOptions& options, const PreviewArguments& arguments, std::ostream& out,
                 std::ostream& err);

}  // namespace fxhost
