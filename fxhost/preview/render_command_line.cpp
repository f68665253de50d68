/*
 * Builds one line of shell text from the preview's facts and settings, appending the options in a
 * fixed order. Each plugin's preset and settings follow its own path, so the shell text keeps the
 * order of the chain.
 */
#include "fxhost/preview/render_command_line.h"

#include "fxhost/options/render_options.h"
#include "fxhost/options/shared_options.h"
#include "fxhost/options/testpicture_options.h"

namespace fxhost {
namespace {

constexpr const char* kOutName = "preview.png";
constexpr const char* kTestPictureName = "test_picture.png";

// Double quotes keep everything but these four literal in a POSIX shell.
std::string ShellQuoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\' || c == '$' || c == '`') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// " --name value", or nothing for an empty value.
std::string Option(const OptionDescription& option, const std::string& value) {
  // The value goes in as it is, so callers quote paths and names first; a quoted empty text is two
  // characters and is kept.
  return value.empty() ? "" : std::string(" ") + option.name + " " + value;
}

std::string TestPictureLine(const CommandFacts& facts) {
  // The closing && lets the render run only when the test picture was made.
  return std::string("fxhost testpicture") + Option(kTestPictureOutOption, kTestPictureName) +
         Option(kTestPictureSizeOption, facts.size) + Option(kMemoryOption, facts.maxMemory) + " && ";
}

}  // namespace

// Needs at least one plugin path, and one for each look.
std::string RenderCommandLine(const CommandFacts& facts, const PreviewSettings& settings, int frame) {
  const bool testPicture = facts.inPath.empty() && !facts.source;
  std::string line = testPicture ? TestPictureLine(facts) : "";
  line += "fxhost render " + ShellQuoted(facts.pluginPaths.front());
  if (!facts.source)
    line += Option(kRenderInOption, ShellQuoted(testPicture ? kTestPictureName : facts.inPath));
  line += Option(kRenderOutOption, kOutName);
  // The test picture was already made at this size, so the render takes its size from the picture.
  if (!testPicture) line += Option(kRenderSizeOption, facts.size);
  line += Option(kMemoryOption, facts.maxMemory);
  // Frame index 4 gives "--frames 5". A clip needs the count even at index 0, or it would render
  // to its end.
  if (facts.clip || frame > 0) line += Option(kRenderFramesOption, std::to_string(frame + 1));
  for (size_t place = 0; place < settings.looks.size(); ++place) {
    const PluginLook& look = settings.looks[place];
    if (place > 0) line += Option(kThenOption, ShellQuoted(facts.pluginPaths[place]));
    if (look.preset != nullptr && look.presetPlace == place)
      line += Option(kPresetOption, ShellQuoted(look.presetName));
    for (const std::string& text : look.sets) line += Option(kSetOption, ShellQuoted(text));
  }
  return line;
}

}  // namespace fxhost
