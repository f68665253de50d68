#include "fxhost/command_line/preview_run.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <utility>

#include "fxhost/command_line/command.h"
#include "fxhost/command_line/command_help.h"
#include "fxhost/command_line/preview_command.h"
#include "fxhost/command_line/session_options.h"
#include "fxhost/pictures/file_kind.h"
#include "fxhost/pictures/png_file.h"
#include "fxhost/pictures/png_io.h"
#include "fxhost/pictures/test_picture.h"
#include "fxhost/platform/interruption.h"
#include "fxhost/preview/preview_renderer.h"
#include "fxhost/preview/preview_server.h"
#include "fxhost/rendering/render_inputs.h"

namespace fxhost {
namespace {

// A clip's decoded frames take at most this much room in the temporary folder.
constexpr std::uint64_t kClipCacheBytes = std::uint64_t{4} << 30;
// How soon the render thread notices Ctrl-C or SIGTERM when no change comes.
constexpr std::chrono::milliseconds kInterruptionCheck{100};

int OutputSide(int given, int input) { return given > 0 ? given : input; }

// False, with *error set, when drawing frames of an input of the size at the frame's size passes
// the budget; `picture` adds what decoding the input's PNG takes.
bool CheckDrawing(const std::string& input, int width, int height, const PreviewArguments& arguments,
                  const PngFile* picture, std::string* error) {
  const int outputWidth = OutputSide(arguments.width, width);
  const int outputHeight = OutputSide(arguments.height, height);
  const std::uint64_t drawing = DrawingBytesFor(width, height, outputWidth, outputHeight);
  return CheckBudget(picture != nullptr ? InputPictureBytes(*picture, drawing) : drawing,
                     arguments.memoryBudget,
                     "previewing " + input + " at " + SizeText(outputWidth, outputHeight), error);
}

// The --in picture, decoded once its decoding and drawing were held to the budget; straight alpha.
bool OpenPicture(const RenderSession& session, const std::string& path, const PreviewArguments& arguments,
                 PreviewInput* input, std::string* note, std::string* error) {
  PngFile file;
  Picture picture;
  std::string damage;
  if (!ReadPngFile(path, &file, error) || !CheckPngSize(file, session.MaxSide(), error) ||
      !CheckDrawing(InputPictureText(file), static_cast<int>(file.width), static_cast<int>(file.height),
                    arguments, &file, error) ||
      !DecodePng(file, &picture, &damage, error)) {
    return false;
  }
  if (!damage.empty()) {
    *error = "'" + path + "' is damaged: " + damage;
    return false;
  }
  *note = AnimationNote(file);
  input->UsePicture(std::move(picture));
  return true;
}

// --in as it is: a picture, a clip's frames, or the test picture at --size.
bool OpenInput(const RenderSession& session, const std::string& path, const PreviewArguments& arguments,
               PreviewInput* input, std::string* note, std::string* error) {
  if (path.empty()) {
    const int width = OutputSide(arguments.width, kTestPictureWidth);
    const int height = OutputSide(arguments.height, kTestPictureHeight);
    if (!session.CheckSize("the test picture", width, height, error) ||
        !CheckDrawing("the test picture", width, height, arguments, nullptr, error)) {
      return false;
    }
    input->UsePicture(MakeTestPicture(width, height));
    return true;
  }
  if (!std::ifstream(path, std::ios::binary)) {
    *error = "cannot read '" + path + "': " + std::strerror(errno);
    return false;
  }
  if (IsPngFile(path)) return OpenPicture(session, path, arguments, input, note, error);
  ClipInfo info;
  return ProbeClip(path, &info, error) &&
         session.CheckSize("the clip's picture", info.width, info.height, error) &&
         CheckDrawing("the " + SizeText(info.width, info.height) + " clip '" + path + "'", info.width,
                      info.height, arguments, nullptr, error) &&
         input->UseClip(path, info, kClipCacheBytes, note, error);
}

// The command line's presets and settings, as the page starts with them: each plugin's --preset
// and --set, a chain's preset setting the plugin it is given to and those after it.
bool FirstSettings(const RenderSession& session, const CommandOptions& options, PreviewSettings* first,
                   std::string* error) {
  const std::vector<const OptionValues*> owners = options.PluginOptions();
  *first = DefaultSettings(owners.size());
  for (size_t place = 0; place < owners.size(); ++place) {
    const std::string path = owners[place]->Value(kPresetOption.name);
    std::vector<Preset> read;
    if (path.empty()) continue;
    if (!ReadPresetFile(path, &read, error)) return false;
    std::vector<std::shared_ptr<const Preset>> presets;
    for (Preset& preset : read) presets.push_back(std::make_shared<const Preset>(std::move(preset)));
    if (!UsePresets(presets, path, place, first, error)) return false;
  }
  for (size_t place = 0; place < owners.size(); ++place) {
    if (!ApplySets(owners[place]->Values(kSetOption.name), session.Description(place), &first->looks[place],
                   error))
      return false;
  }
  return true;
}

std::string PageAddress(const std::string& address, int port, const std::string& token) {
  const std::string host = address.find(':') == std::string::npos ? address : "[" + address + "]";
  return "http://" + host + ":" + std::to_string(port) + "/" + token + "/";
}

// Draws the newest settings whenever they change, until Ctrl-C or SIGTERM.
void RenderUntilInterrupted(const SettingsMailbox& mailbox, PreviewRenderer* renderer, FrameBoard* board,
                            long long seen) {
  PreviewSettings latest;
  while (!WasInterrupted()) {
    if (!mailbox.WaitNewer(seen, kInterruptionCheck, &latest)) continue;
    seen = latest.version;
    board->Publish(renderer->Render(latest));
  }
}

// Everything the preview holds, opened in order and released in the opposite order.
struct Preview {
  RenderSession session;
  PreviewInput input;
  CommandFacts facts;
  PreviewRenderer renderer;
  FrameBoard board;
  PreviewServer server;
};

bool Open(const CommandOptions& options, const PreviewArguments& arguments, Preview* preview,
          PreviewSettings* first, std::string* note, std::string* error) {
  preview->facts =
      CommandFacts{options.PluginPaths(), arguments.inPath, arguments.sizeText, arguments.memoryText};
  // Without --in, the test picture is the input of a plugin that takes one, and a source's size.
  preview->facts.source = preview->facts.inPath.empty() && MostInputs(preview->session.Description()) == 0;
  if (!CheckChainInputs(preview->session, preview->facts.source ? 0 : 1,
                        "--in, or the test picture without it", error) ||
      !OpenInput(preview->session, preview->facts.inPath, arguments, &preview->input, note, error) ||
      !FirstSettings(preview->session, options, first, error)) {
    return false;
  }
  preview->facts.clip = preview->input.IsClip();
  const int width = OutputSide(arguments.width, preview->input.Width());
  const int height = OutputSide(arguments.height, preview->input.Height());
  return preview->session.CheckSize("an output", width, height, error) &&
         preview->renderer.Open(preview->session, preview->input, preview->facts, width, height, error) &&
         preview->server.Bind(arguments.address, arguments.port, error);
}

void Close(Preview* preview) {
  preview->board.Close();
  preview->server.Stop();
  preview->renderer.Release();
  preview->input.Close();
  preview->session.Close();
}

PageFacts FactsOfPage(const PreviewInput& input, const PreviewArguments& arguments) {
  return PageFacts{input.Width(), input.Height(), input.IsClip(), OutputSide(arguments.width, input.Width()),
                   OutputSide(arguments.height, input.Height())};
}

// What the plugin prints to standard output while it loads and draws its first frame goes to
// standard error instead, so that the page's address is the first line on standard output.
int SetStandardOutputAside() {
  std::fflush(stdout);
  const int kept = dup(STDOUT_FILENO);
  dup2(STDERR_FILENO, STDOUT_FILENO);
  return kept;
}

void PutStandardOutputBack(int kept) {
  std::fflush(stdout);
  if (kept < 0) return;
  dup2(kept, STDOUT_FILENO);
  close(kept);
}

// The session, the input, the first settings, the renderer with the first frame drawn, and the
// server bound; what fxhost says about them goes to `said`. Answers the exit status; the caller
// closes the preview either way.
int OpenPreview(const CommandOptions& options, const PreviewArguments& arguments, Preview* preview,
                PreviewSettings* first, std::ostream& said) {
  // The settings are read here for their checks and notes; the page keeps them as the texts given.
  std::vector<ParamSettings> settings;
  const int status = OpenRenderSession(PreviewCommand(), options, &preview->session, &settings, said);
  if (status != kExitSuccess) return status;
  std::string note;
  std::string error;
  if (!Open(options, arguments, preview, first, &note, &error)) {
    said << Prefix(PreviewCommand()) << error << "\n";
    return WasInterrupted() ? kExitInterrupted : kExitFailure;
  }
  if (!note.empty()) said << Prefix(PreviewCommand()) << note << "\n";
  preview->board.Publish(preview->renderer.Render(*first));
  return kExitSuccess;
}

// Serves the page and draws the settings it sends until Ctrl-C or SIGTERM.
void Serve(const PreviewArguments& arguments, const PreviewSettings& first, const std::string& said,
           Preview* preview, std::ostream& out, std::ostream& err) {
  SettingsMailbox mailbox(first);
  std::vector<const PluginDescription*> chain;
  for (size_t place = 0; place < preview->session.ChainLength(); ++place)
    chain.push_back(&preview->session.Description(place));
  const PreviewContext context{RequestGuard{MakeToken(), arguments.address.text},
                               chain,
                               &preview->input,
                               FactsOfPage(preview->input, arguments),
                               &mailbox,
                               &preview->board};
  preview->server.Start(&context);
  out << PageAddress(arguments.address.text, preview->server.Port(), context.guard.token) << std::endl;
  err << said;
  if (!arguments.address.loopback) {
    err << Prefix(PreviewCommand()) << "serving on " << arguments.address.text
        << ", which other machines may reach: whoever has the address above can see the frames and change "
           "the settings\n";
  }
  RenderUntilInterrupted(mailbox, &preview->renderer, &preview->board, first.version);
  Close(preview);
}

}  // namespace

int ServePreview(const CommandOptions& options, const PreviewArguments& arguments, std::ostream& out,
                 std::ostream& err) {
  // A frame or a request that holds the preview a second past the signal ends it without waiting.
  CatchInterruptions();
  Preview preview;
  PreviewSettings first;
  std::ostringstream said;
  const int kept = SetStandardOutputAside();
  int status = OpenPreview(options, arguments, &preview, &first, said);
  PutStandardOutputBack(kept);
  if (status == kExitSuccess && WasInterrupted()) {
    said << Prefix(PreviewCommand()) << "interrupted before the page was served\n";
    status = kExitInterrupted;
  }
  if (status != kExitSuccess) Close(&preview);
  if (status == kExitSuccess) Serve(arguments, first, said.str(), &preview, out, err);
  err << (status == kExitSuccess ? Prefix(PreviewCommand()) + "stopped\n" : said.str());
  return status;
}

}  // namespace fxhost
