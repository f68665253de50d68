#include "fxhost/preview/render_command_line.h"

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

std::string TestPictureLine(const CommandFacts& facts) {
  std::string line = std::string("fxhost testpicture --out ") + kTestPictureName;
  if (!facts.size.empty()) line += " --size " + facts.size;
  return line + " && ";
}

}  // namespace

std::string RenderCommandLine(const CommandFacts& facts, const PreviewSettings& settings, int frame) {
  const bool testPicture = facts.inPath.empty() && !facts.source;
  std::string line = testPicture ? TestPictureLine(facts) : "";
  line += "fxhost render " + ShellQuoted(facts.pluginPath);
  if (!facts.source) line += " --in " + ShellQuoted(testPicture ? kTestPictureName : facts.inPath);
  line += std::string(" --out ") + kOutName;
  if (!testPicture && !facts.size.empty()) line += " --size " + facts.size;
  if (!settings.presetName.empty()) line += " --preset " + ShellQuoted(settings.presetName);
  for (const std::string& text : settings.sets) line += " --set " + ShellQuoted(text);
  if (facts.clip || frame > 0) line += " --frames " + std::to_string(frame + 1);
  return line;
}

}  // namespace fxhost
