// What a render takes in besides its plugins: the count of inputs each plugin takes (none for a
// source, one for an effect, two for a mixer, as its minimum and maximum say), and the input
// pictures, looked over before they are decoded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fxhost/ffgl/plugin_description.h"
#include "fxhost/ffgl/render_session.h"
#include "fxhost/pictures/picture.h"
#include "fxhost/pictures/png_file.h"

namespace fxhost {

// The most inputs the plugin takes: its maximum, or its minimum when it says less.
FFUInt32 MostInputs(const PluginDescription& description);

// False, with *error naming the plugin's minimum and maximum, when `given` inputs are fewer or
// more; `giving` says how the inputs are given ("--in", "what the plugin before it drew").
bool CheckInputCount(const PluginDescription& description, size_t given, const std::string& giving,
                     std::string* error);

// The first plugin of the session's chain gets the `given` inputs, each plugin after it one, what
// the plugin before it drew. False, with *error naming the plugin, its place in a chain, its
// minimum and its maximum, when one of them takes another count.
bool CheckChainInputs(const RenderSession& session, size_t given, const std::string& giving,
                      std::string* error);

// The PNG at `path` read and looked over, not decoded; a side beyond maxSide is refused.
bool ReadInputPicture(const std::string& path, int maxSide, PngFile* file, std::string* error);

// "1280 x 720".
std::string SizeText(int width, int height);

// "the 1280 x 720 PNG 'in.png' (8-bit RGBA)".
std::string InputPictureText(const PngFile& file);

// The memory that decoding the picture takes, or `drawing` when that is more.
std::uint64_t InputPictureBytes(const PngFile& file, std::uint64_t drawing);

// What drawing frames takes for an input of the size, in its padded texture, at the output's.
std::uint64_t DrawingBytesFor(int inputWidth, int inputHeight, int outputWidth, int outputHeight);

// What a command says of an animated PNG, of which it takes the still picture; empty for one
// that is not animated.
std::string AnimationNote(const PngFile& file);

// What a command does with a damaged picture.
enum class DamagedPicture {
  kFail,
  kFailUnlessKeptGoing,  // the command has --keep-going, which was not given: the message says so
  kKeepGoing,            // what it decodes is rendered, with a warning
};

// Decodes the picture, premultiplied by its alpha as textures in a host's effect chain are; what
// a user should know (a damaged picture rendered all the same, an animated PNG's still picture)
// is added to *notes. False, with *error set, when it cannot be decoded or is damaged and
// `damaged` does not keep going.
bool DecodeInputPicture(const PngFile& file, DamagedPicture damaged, Picture* input,
                        std::vector<std::string>* notes, std::string* error);

}  // namespace fxhost
