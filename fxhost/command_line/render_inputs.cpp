/*
 * Gathers what a render needs before its first frame and turns failures into messages, with an
 * exit status where a command is passed in. OpenRenderSession has to come first, since
 * OpenInputPicture takes the largest side from the open session; DecodeInputPicture then works on
 * the PngFile which that step filled. InputPictureBytes and DrawingBytesFor work from sizes alone,
 * so their estimates can go to CheckBudget before pixels are decoded. Once the session is open, a
 * failure in a function that holds it closes it before returning.
 */
#include "fxhost/command_line/render_inputs.h"

#include <algorithm>

#include "fxhost/command_line/command_help.h"
#include "fxhost/ffgl/render_job.h"
#include "fxhost/options/render_options.h"
#include "fxhost/ffgl/value_probe.h"
#include "fxhost/pictures/memory_budget.h"
#include "fxhost/pictures/picture_alpha.h"
#include "fxhost/pictures/png_io.h"
#include "fxhost/presets/preset_settings.h"

namespace fxhost {
bool ReadMemoryOption(const CommandOptions& options, std::uint64_t* budget, std::string* error) {
  *budget = kDefaultMemoryBudget;
  // The default set above stays when the option is absent, because the parser runs only when Has
  // is true.
  if (!options.Has(kMemoryOption.name) || ParseMemorySize(options.Value(kMemoryOption.name), budget))
    return true;
  *error = std::string(kMemoryOption.name) + " '" + options.Value(kMemoryOption.name) +
           "' is not a size: bytes, or a number with K, M, G or T, as 4G";
  return false;
}

bool CheckBudget(std::uint64_t estimate, std::uint64_t budget, const std::string& what, std::string* error) {
  if (CheckMemory(estimate, budget, what, error)) return true;
  *error += " (" + std::string(kMemoryOption.name) + " raises it)";
  return false;
}

int OpenRenderSession(const Command& command, const CommandOptions& options, RenderSession* session,
                      ParamSettings* settings, std::ostream& err) {
  std::string error;
  if (!session->Open(options.operands[0], &error)) {
    err << Prefix(command) << error << "\n";
    return kExitFailure;
  }
  ValueProbe probe;
  if (!probe.Open(session->Plugin(), &error)) {
    err << Prefix(command) << error << "\n";
    session->Close();
    return kExitFailure;
  }
  const bool read = ReadSettings(session->Description(), probe.Asker(), options.Value(kPresetOption.name),
                                 options.Values(kSetOption.name), settings, &error);
  // Released before the result is looked at, so that both outcomes drop the probe, and drop it
  // before Close ends the session whose plugin it was opened on.
  probe.Release();
  if (!read) {
    err << Prefix(command) << error << "\n";
    session->Close();
    return kExitUsage;
  }
  for (const std::string& note : settings->notes) err << Prefix(command) << note << "\n";
  return kExitSuccess;
}

int OpenInputPicture(const Command& command, const std::string& path, RenderSession* session, PngFile* file,
                     std::ostream& err) {
  std::string error;
  // The side check reads the picture's facts from file, so it runs only after ReadPngFile has
  // succeeded.
  if (ReadPngFile(path, file, &error) && CheckPngSize(*file, session->MaxSide(), &error)) return kExitSuccess;
  err << Prefix(command) << error << "\n";
  session->Close();
  return kExitFailure;
}

std::string SizeText(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

std::string InputPictureText(const PngFile& file) {
  return "the " + SizeText(static_cast<int>(file.width), static_cast<int>(file.height)) + " PNG '" +
         file.path + "' (" + PngFormText(file) + ")";
}

std::uint64_t InputPictureBytes(const PngFile& file, std::uint64_t drawing) {
  return std::max(DecodingBytes(std::uint64_t{file.width} * file.height, StoredBytesPerPixel(file)), drawing);
}

// Each product is widened before it is multiplied: 50000 x 50000 is 2500000000, past the
// 2147483647 that a 32-bit int holds. The input is counted at its own size and at its padded size.
std::uint64_t DrawingBytesFor(int inputWidth, int inputHeight, int outputWidth, int outputHeight) {
  return DrawingBytes(std::uint64_t(inputWidth) * inputHeight,
                      std::uint64_t(PaddedSide(inputWidth)) * PaddedSide(inputHeight),
                      std::uint64_t(outputWidth) * outputHeight);
}

std::string AnimationNote(const PngFile& file) {
  if (file.frames <= 1) return "";
  return "'" + file.path + "' is an animated PNG of " + std::to_string(file.frames) +
         " frames; fxhost takes the still picture that programs without animation show";
}

int DecodeInputPicture(const Command& command, const PngFile& file, DamagedPicture damaged,
                       RenderSession* session, Picture* input, std::ostream& err) {
  std::string damage;
  std::string error;
  const bool decoded = DecodePng(file, input, &damage, &error);
  // Damage passes only under kKeepGoing, with a warning; Premultiply runs on this path alone, so
  // after a failure the input is not premultiplied.
  if (decoded && (damage.empty() || damaged == DamagedPicture::kKeepGoing)) {
    if (!damage.empty())
      err << Prefix(command) << "warning: '" << file.path << "' is damaged: " << damage
          << "; it is rendered as far as it decodes\n";
    const std::string animation = AnimationNote(file);
    if (!animation.empty()) err << Prefix(command) << animation << "\n";
    Premultiply(input);
    return kExitSuccess;
  }
  // A picture that decoded in part reports its damage, one that did not decode reports error. Only
  // the first can get the hint below, since keeping going needs something decoded.
  err << Prefix(command) << (decoded ? "'" + file.path + "' is damaged: " + damage : error) << "\n";
  if (decoded && damaged == DamagedPicture::kFailUnlessKeptGoing)
    err << "Nothing was written; " << kRenderKeepGoingOption.name << " renders what it decodes.\n";
  session->Close();
  return kExitFailure;
}

std::string InputsNote(const PluginDescription& description) {
  const FFUInt32 needed = description.capabilities.minimumInputs;
  if (needed <= 1) return "";
  return "the plugin needs " + std::to_string(needed) +
         " inputs; fxhost has one, which it gives as each of them";
}

}  // namespace fxhost
