/*
 * Checks what goes into a render before drawing: input counts along the plugin chain, then picture
 * size, memory need and decoding. ReadInputPicture fills a PngFile without decoding it, the text
 * and byte functions work from that, and DecodeInputPicture finally turns it into premultiplied
 * pixels. Failures are told through *error, while remarks that do not stop the render go to
 * *notes.
 */
#include "fxhost/rendering/render_inputs.h"

#include <algorithm>

#include "fxhost/ffgl/chain_place.h"
#include "fxhost/ffgl/frame_runner.h"
#include "fxhost/options/render_options.h"
#include "fxhost/pictures/memory_budget.h"
#include "fxhost/pictures/picture_alpha.h"
#include "fxhost/pictures/png_io.h"

namespace fxhost {

namespace {

// "a source", "a mixer", "an effect".
std::string PluginKindText(const PluginDescription& description) {
  const std::string name = PluginTypeName(description.type);
  return (name == "effect" ? "an " : "a ") + name;
}

}  // namespace

FFUInt32 MostInputs(const PluginDescription& description) {
  // A plugin that reports a minimum of 1 and a maximum of 0 is taken to accept exactly 1, so the
  // range is never empty.
  return std::max(description.capabilities.maximumInputs, description.capabilities.minimumInputs);
}

bool CheckInputCount(const PluginDescription& description, size_t given, const std::string& giving,
                     std::string* error) {
  const FFUInt32 minimum = description.capabilities.minimumInputs;
  const FFUInt32 maximum = MostInputs(description);
  if (given >= minimum && given <= maximum) return true;
  *error = "'" + description.name + "' is " + PluginKindText(description) + ": it takes at least " +
           std::to_string(minimum) + " and at most " + std::to_string(maximum) + " inputs, and " +
           std::to_string(given) + " " + (given == 1 ? "is" : "are") + " given (" + giving + ")";
  return false;
}

bool CheckChainInputs(const RenderSession& session, size_t given, const std::string& giving,
                      std::string* error) {
  if (!CheckInputCount(session.Description(), given, giving, error)) {
    *error = InChain(0, session.ChainLength()) + *error;
    return false;
  }
  // Starts at 1 because the first plugin was checked above against the given inputs. Exactly one
  // input is tested, so a plugin that takes none, or needs two, is refused after another plugin.
  for (size_t place = 1; place < session.ChainLength(); ++place) {
    if (!CheckInputCount(session.Description(place), 1, "what the plugin before it drew", error)) {
      *error = InChain(place, session.ChainLength()) + *error;
      return false;
    }
  }
  return true;
}

bool ReadInputPicture(const std::string& path, int maxSide, PngFile* file, std::string* error) {
  // The size check needs the fields that ReadPngFile fills, and runs only if reading succeeded.
  return ReadPngFile(path, file, error) && CheckPngSize(*file, maxSide, error);
}

std::string SizeText(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

std::string InputPictureText(const PngFile& file) {
  return "the " + SizeText(static_cast<int>(file.width), static_cast<int>(file.height)) + " PNG '" +
         file.path + "' (" + PngFormText(file) + ")";
}

std::uint64_t InputPictureBytes(const PngFile& file, std::uint64_t drawing) {
  // Takes the larger of the two needs, not their sum. The width is widened before multiplying:
  // 70000 x 70000 is 4.9 billion, more than 32 bits hold.
  return std::max(DecodingBytes(std::uint64_t{file.width} * file.height, StoredBytesPerPixel(file)), drawing);
}

std::uint64_t DrawingBytesFor(int inputWidth, int inputHeight, int outputWidth, int outputHeight) {
  // Passes pixel counts for the input, its padded texture and the output. A 1280 x 720 input
  // counts 921,600 pixels, and 2,097,152 in its 2048 x 1024 texture.
  return DrawingBytes(std::uint64_t(inputWidth) * inputHeight,
                      std::uint64_t(PaddedSide(inputWidth)) * PaddedSide(inputHeight),
                      std::uint64_t(outputWidth) * outputHeight);
}

std::string AnimationNote(const PngFile& file) {
  if (file.frames <= 1) return "";
  return "'" + file.path + "' is an animated PNG of " + std::to_string(file.frames) +
         " frames; fxhost takes the still picture that programs without animation show";
}

bool DecodeInputPicture(const PngFile& file, DamagedPicture damaged, Picture* input,
                        std::vector<std::string>* notes, std::string* error) {
  std::string damage;
  const bool decoded = DecodePng(file, input, &damage, error);
  // Damage is separate from failure: DecodePng can succeed and still describe damage, and only
  // kKeepGoing accepts such a picture.
  if (decoded && (damage.empty() || damaged == DamagedPicture::kKeepGoing)) {
    if (!damage.empty())
      notes->push_back("warning: '" + file.path + "' is damaged: " + damage +
                       "; it is rendered as far as it decodes");
    const std::string animation = AnimationNote(file);
    if (!animation.empty()) notes->push_back(animation);
    Premultiply(input);
    return true;
  }
  // *error already holds the decoder's message, which the text for damage below must not replace.
  if (!decoded) return false;
  *error = "'" + file.path + "' is damaged: " + damage;
  // Only this case names the option; with kFail the message ends at the damage.
  if (damaged == DamagedPicture::kFailUnlessKeptGoing)
    *error +=
        "\nNothing was written; " + std::string(kRenderKeepGoingOption.name) + " renders what it decodes.";
  return false;
}

}  // namespace fxhost
