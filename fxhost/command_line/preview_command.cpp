/*
 * Turns the preview's options into PreviewArguments and hands them to ServePreview, which does the
 * rest. ReadPreviewArguments stops at the first option it cannot accept and leaves a message in
 * *error; RunPreview then answers with a usage error, before a session or server exists.
 */
#include "fxhost/command_line/preview_command.h"

#include "fxhost/command_line/command_help.h"
#include "fxhost/command_line/preview_run.h"
#include "fxhost/command_line/session_options.h"

namespace fxhost {
namespace {

const OptionDescription kInOption{
    "--in", "INPUT",
    "a PNG picture, or any clip ffmpeg reads, told apart by what the file holds (default: the project's "
    "test picture)"};

const OptionDescription kSizeOption{"--size", "WxH",
                                    "the frame's size (default: the input's size; the input is stretched)"};

const OptionDescription kPortOption{"--port", "N", "the port to serve on (default: a free one)"};

const OptionDescription kAddressOption{
    "--address", "ADDRESS",
    "the address to serve on (default 127.0.0.1: this machine only); any loopback address (localhost, "
    "::1) "
    "serves without a word, another address of this machine lets other machines open the page, with a "
    "warning, and every address at once (0.0.0.0, ::, in any spelling) is refused"};

// The highest TCP port number, and the upper end of the range --port accepts.
constexpr int kMaxPort = 65535;

bool ReadPreviewArguments(const CommandOptions& options, PreviewArguments* arguments, std::string* error) {
  // The texts are kept as typed beside the parsed values because the preview carries the command
  // line's own wording along in its CommandFacts.
  arguments->inPath = options.Value(kInOption.name);
  arguments->sizeText = options.Value(kSizeOption.name);
  arguments->memoryText = options.Value(kMemoryOption.name);
  // The || runs left to right and stops at the first failure, so *error holds the message of the
  // option that failed.
  if (!ReadSizeOption(options, kSizeOption.name, &arguments->width, &arguments->height, error) ||
      !ReadMemoryOption(options, &arguments->memoryBudget, error)) {
    return false;
  }
  // Without --port the field keeps its 0, which stands for a free port. A typed 0 is refused like
  // 70000, since the accepted range starts at 1.
  if (options.Has(kPortOption.name) &&
      !ParseCount(options.Value(kPortOption.name), 1, kMaxPort, &arguments->port)) {
    *error = std::string(kPortOption.name) + " '" + options.Value(kPortOption.name) +
             "' is not a port 1 to " + std::to_string(kMaxPort);
    return false;
  }
  const std::string address = options.Value(kAddressOption.name, kLoopbackAddress);
  std::string why;
  // The reason in why follows the quoted address in the message, so it has to read as the rest of
  // that sentence.
  if (!ReadServingAddress(address, &arguments->address, &why)) {
    *error = std::string(kAddressOption.name) + " '" + address + "' " + why;
    return false;
  }
  // Such an address can be read but not used: its text goes into the printed page address and into
  // the request guard, and both need the one address a browser will name.
  if (arguments->address.unspecified) {
    *error = std::string(kAddressOption.name) + " '" + address +
             "' means every address of this machine; give the one address the "
             "browser will use";
    return false;
  }
  return true;
}

int RunPreview(const CommandOptions& options, std::ostream& out, std::ostream& err) {
  PreviewArguments arguments;
  std::string error;
  if (!ReadPreviewArguments(options, &arguments, &error)) {
    WriteUsageError(PreviewCommand(), error, err);
    return kExitUsage;
  }
  // From here the exit status is ServePreview's own, including the one for an interrupted start.
  return ServePreview(options, arguments, out, err);
}

}  // namespace

const Command& PreviewCommand() {
  // Built on the first call and shared after that, so RunPreview can name its command in messages
  // through the same function.
  static const Command command{
      "preview",
      {"PLUGIN"},
      "try a plugin's parameters live in a browser: a page served on this machine",
      {kInOption, kPresetOption, kSetOption, kThenOption, kSizeOption, kPortOption, kAddressOption,
       kMemoryOption},
      "The first line printed is the page's address, with a random token that every request must carry; "
      "then fxhost serves until Ctrl-C or SIGTERM, which end it within a second. The page shows the frame "
      "and every parameter as a "
      "control in the plugin's groups, with the plugin's own display text; in a chain (--then), each plugin "
      "has its own part of the page with its groups, and Load preset beside its name loads a preset for "
      "that plugin (a chain's preset: for it and those after it). Each change draws a new frame; "
      "changes made faster than frames are drawn coalesce, the latest winning. The frame is the PNG fxhost "
      "render writes for the same settings and host time, byte for byte, and \"Copy command\" gives that "
      "fxhost render line. A clip is decoded once before the page is served (into a temporary file, "
      "removed at the end) and plays at its rate; frame i is at host time i / rate, so a preset's keyframes "
      "play with it. The page also saves and loads presets and shows the input as it is. Requests must "
      "name this server's address or localhost as their Host, and changes must come from the page itself.",
      "fxhost preview \"build/Olvanworks Veilmark4.so\" --size 960x540\n"
      "fxhost preview \"build/Olvanworks Veilmark4.so\" --in clip.mp4 --preset examples/circle_opening.json\n"
      "fxhost preview \"build/Olvanworks Veilmark4.so\" --set \"Shape=Circle\" --then \"build/Olvanworks "
      "Veilmark4.so\" --set \"Blur Area=Everywhere\"",
      RunPreview,
      false};
  return command;
}

}  // namespace fxhost
