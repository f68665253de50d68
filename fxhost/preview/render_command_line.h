// The command lines that make the frame fxhost preview shows, for the page's "Copy command": the
// fxhost render line with each plugin's preset and settings as the page holds them, after the line
// that makes the test picture when the preview shows that.
#pragma once

#include <string>
#include <vector>

#include "fxhost/preview/preview_settings.h"

namespace fxhost {

// The names file "preview.png" and the test picture "test_picture.png" in the current folder.
struct CommandFacts {
  std::vector<std::string> pluginPaths;  // the chain's, as given to fxhost preview
  std::string inPath;                    // as given; empty: the project's test picture
  std::string size;                      // --size as given ("960x540"); empty when not given
  std::string maxMemory;                 // --max-memory as given ("4G"); empty when not given
  bool clip = false;                     // a clip, which fxhost render renders to its end unless told
  bool source = false;                   // the plugin draws without an input; the picture gives the size
};

// "fxhost render PLUGIN --in INPUT --out preview.png [--size WxH] [--max-memory SIZE] [--frames N]
// [--preset NAME] [--set ...] [--then PLUGIN [--preset NAME] [--set ...]]...": the frames up to
// the shown one (N - 1 is its index), the last written; a chain preset named at the plugin it was
// given to;
// each path and setting in double quotes as a POSIX shell reads them. The options are named by the
// definitions that the commands' tables hold.
std::string RenderCommandLine(const CommandFacts& facts, const PreviewSettings& settings, int frame);

}  // namespace fxhost
