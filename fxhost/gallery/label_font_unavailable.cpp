// The Windows build has neither FreeType nor fontconfig, so it cannot draw the gallery's
// labels: finding or opening a font answers why, and fxhost gallery stops with that message.
#include "fxhost/gallery/label_font.h"

namespace fxhost {
namespace {

constexpr const char* kNoLabels =
    "not supported in the Windows build: the labels need FreeType and fontconfig, which it lacks "
    "(make galleries with the Linux build)";

}  // namespace

bool FindFontFile(const std::string& /*family*/, std::string* /*path*/, std::string* error) {
  *error = kNoLabels;
  return false;
}

bool LabelFont::Open(const std::string& /*path*/, int /*pixelHeight*/, std::string* error) {
  *error = kNoLabels;
  return false;
}

void LabelFont::Close() {}
int LabelFont::Ascent() const { return 0; }
int LabelFont::Descent() const { return 0; }
int LabelFont::TextWidth(const std::string& /*text*/) { return 0; }
std::string LabelFont::Fitted(const std::string& text, int /*width*/) { return text; }
void LabelFont::Draw(const std::string& /*text*/, int /*x*/, int /*baseline*/, TextColor /*color*/,
                     Picture* /*picture*/) {}

}  // namespace fxhost
