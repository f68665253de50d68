// The parameters a Veilmark4 declares, group by group, in the order hosts index them.
#include "effect/option_lists.h"
#include "effect/treatments.h"
#include "effect/veilmark4.h"

using veilmark::IdOf;
using veilmark::OptionNames;

namespace {

// Rotation and Blur Angle share this limit, so each spans a full turn from -180 to 180 degrees.
constexpr float kMaxAngleDegrees = 180.0f;

}  // namespace

// Every declaration appends to the value store, so the order of these lines, and of the Declare
// calls in the constructor, fixes the host's indices. Crop takes 0 to 5, Feather 6 to 9, Shape 10
// to 14, Blur 15 to 24, Blur Look 25 to 32 and Outside 33 to 38. A declaration inserted in the
// middle shifts all the later ones.
void Veilmark4::DeclareCropParams() {
  SetGroupLabel("Crop");
  indices_.topCrop = AddStandardParam("Top.Crop", 0.0f, 0.0f, 1.0f);
  indices_.botCrop = AddStandardParam("Bot.Crop", 1.0f, 0.0f, 1.0f);
  indices_.leftCrop = AddStandardParam("Left.Crop", 0.0f, 0.0f, 1.0f);
  indices_.rightCrop = AddStandardParam("Right.Crop", 1.0f, 0.0f, 1.0f);
  indices_.pixelExact = AddBoolParam("Pixel Exact", true);
  indices_.invertMask = AddBoolParam("Invert.Mask", false);
}

// The label stays in force until the next SetGroupLabel, so each group must set its own before its
// first declaration.
void Veilmark4::DeclareFeatherParams() {
  SetGroupLabel("Feather");
  indices_.topFeather = AddStandardParam("Top.Feather", 0.0f, 0.0f, 1.0f);
  indices_.botFeather = AddStandardParam("Bot.Feather", 0.0f, 0.0f, 1.0f);
  indices_.leftFeather = AddStandardParam("Left.Feather", 0.0f, 0.0f, 1.0f);
  indices_.rightFeather = AddStandardParam("Right.Feather", 0.0f, 0.0f, 1.0f);
}

void Veilmark4::DeclareShapeParams() {
  SetGroupLabel("Shape");
  // The default is stored as a position in the option list, so IdOf must answer the place of that
  // entry in the names.
  indices_.shape = AddOptionParam("Shape", OptionNames(veilmark::kShapes), IdOf(veilmark::Shape::kRectangle));
  indices_.shapeFit = AddOptionParam("Shape Fit", OptionNames(veilmark::kShapeFits),
                                     IdOf(veilmark::ShapeFit::kStretchToCrop));
  // Values outside the range are clamped, not wrapped: 270 is stored as 180, not as -90.
  indices_.rotation = AddStandardParam("Rotation", 0.0f, -kMaxAngleDegrees, kMaxAngleDegrees);
  indices_.cornerRound = AddStandardParam("Corner Round", 0.0f, 0.0f, 1.0f);
  indices_.shapeFeather = AddStandardParam("Shape Feather", 0.0f, 0.0f, 1.0f);
}

void Veilmark4::DeclareBlurParams() {
  SetGroupLabel("Blur");
  indices_.blurArea =
      AddOptionParam("Blur Area", OptionNames(veilmark::kBlurAreas), IdOf(veilmark::BlurArea::kNone));
  indices_.blurType =
      AddOptionParam("Blur Type", OptionNames(veilmark::kTreatments), IdOf(veilmark::BlurType::kGaussian));
  indices_.blurAmount = AddStandardParam("Blur Amount", 0.3f, 0.0f, 1.0f);
  indices_.blurAngle = AddStandardParam("Blur Angle", 0.0f, -kMaxAngleDegrees, kMaxAngleDegrees);
  indices_.blurCenterX = AddStandardParam("Blur Center X", 0.5f, 0.0f, 1.0f);
  indices_.blurCenterY = AddStandardParam("Blur Center Y", 0.5f, 0.0f, 1.0f);
  indices_.blurFalloff = AddStandardParam("Blur Falloff", 0.3f, 0.0f, 1.0f);
  indices_.blurScale = AddStandardParam("Blur Scale", 0.5f, 0.0f, 1.0f);
  indices_.blurMotion = AddStandardParam("Blur Motion", 0.0f, 0.0f, 1.0f);
  indices_.blurQuality = AddOptionParam("Blur Quality", OptionNames(veilmark::kBlurQualities),
                                        IdOf(veilmark::BlurQuality::kBalanced));
}

void Veilmark4::DeclareBlurLookParams() {
  SetGroupLabel("Blur Look");
  indices_.blurMix = AddStandardParam("Blur Mix", 1.0f, 0.0f, 1.0f);
  indices_.blurBrightness = AddStandardParam("Blur Brightness", 0.5f, 0.0f, 1.0f);
  indices_.blurSaturation = AddStandardParam("Blur Saturation", 0.5f, 0.0f, 1.0f);
  // The tint declared after this one takes four indices, 29 to 32, and blurTint holds only the
  // first, the hue.
  indices_.blurGrain = AddStandardParam("Blur Grain", 0.0f, 0.0f, 1.0f);
  // White, with the alpha as the tint amount: no tint by default.
  indices_.blurTint = AddColorParam("Blur Tint", 1.0f, 1.0f, 1.0f, 0.0f);
}

void Veilmark4::DeclareOutsideParams() {
  SetGroupLabel("Outside");
  indices_.outside =
      AddOptionParam("Outside", OptionNames(veilmark::kOutsides), IdOf(veilmark::Outside::kCutOut));
  indices_.fillOpacity = AddStandardParam("Fill Opacity", 0.0f, 0.0f, 1.0f);
  // Black at full alpha. The hue is at 35 and the alpha at 38, the last index of the effect.
  indices_.fillColor = AddColorParam("Fill Color", 0.0f, 0.0f, 0.0f, 1.0f);
}
