#include "fxhost/command_line/render_inputs.h"

#include <algorithm>

#include "fxhost/ffgl/value_probe.h"
#include "fxhost/pictures/memory_budget.h"
#include "fxhost/pictures/picture_alpha.h"
#include "fxhost/pictures/png_io.h"
#include "fxhost/presets/preset_settings.h"

namespace fxhost {
namespace {

std::string Prefix(const Command& command) { return std::string("fxhost ") + command.name + ": "; }

}  // namespace

const OptionDescription kSetOption{
    "--set", "\"Name=value\"",
    "a parameter by its exact name as fxhost info lists it (a parameter without a name of its own is named "
    "by its index: 'Amount #3', '#3'): an option by name or index, a boolean as on or off, "
    "a colour group by its first name as #rrggbb or #rrggbbaa (alpha unchanged when not given), anything "
    "else as a number. A number outside the parameter's range is clamped as the plugin clamps it, with a "
    "note; when two settings name one parameter, the last wins",
    false, true};

const OptionDescription kPresetOption{
    "--preset", "FILE",
    "a preset written by fxhost preset (or by hand): its values and keyframes are set first, the --set "
    "settings after them, so they win"};

const OptionDescription kMemoryOption{
    "--max-memory", "SIZE",
    "the memory fxhost may take for pictures and frames, in bytes or with K, M, G or T (powers of 1024): "
    "1.5G (default 2G). A render that would take more is refused before anything is decoded or drawn; the "
    "estimate counts a PNG's stored samples twice and 8 bytes a pixel while it is decoded, then 8 bytes a "
    "pixel of the input (4 of its texture) and 16 of the output"};

bool ReadMemoryOption(const CommandOptions& options, std::uint64_t* budget, std::string* error) {
  *budget = kDefaultMemoryBudget;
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
  if (ReadPngFile(path, file, &error) && CheckPngSize(*file, session->MaxSide(), &error)) return kExitSuccess;
  err << Prefix(command) << error << "\n";
  session->Close();
  return kExitFailure;
}

std::string InputPictureText(const PngFile& file) {
  return "the " + std::to_string(file.width) + " x " + std::to_string(file.height) + " PNG '" + file.path +
         "' (" + PngFormText(file) + ")";
}

std::uint64_t InputPictureBytes(const PngFile& file, std::uint64_t drawing) {
  return std::max(DecodingBytes(std::uint64_t{file.width} * file.height, StoredBytesPerPixel(file)), drawing);
}

int DecodeInputPicture(const Command& command, const PngFile& file, DamagedPicture damaged,
                       RenderSession* session, Picture* input, std::ostream& err) {
  std::string damage;
  std::string error;
  const bool decoded = DecodePng(file, input, &damage, &error);
  if (decoded && (damage.empty() || damaged == DamagedPicture::kKeepGoing)) {
    if (!damage.empty())
      err << Prefix(command) << "warning: '" << file.path << "' is damaged: " << damage
          << "; it is rendered as far as it decodes\n";
    if (file.frames > 1)
      err << Prefix(command) << "'" << file.path << "' is an animated PNG of " << file.frames
          << " frames; fxhost takes the still picture that programs without animation show\n";
    Premultiply(input);
    return kExitSuccess;
  }
  err << Prefix(command) << (decoded ? "'" + file.path + "' is damaged: " + damage : error) << "\n";
  if (decoded && damaged == DamagedPicture::kFailUnlessKeptGoing)
    err << "Nothing was written; --keep-going renders what it decodes.\n";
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
