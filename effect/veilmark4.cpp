#include "effect/veilmark4.h"

#include "effect/treatments.h"
#include "host/log.h"
#include "shaders/shaders.h"

using veilmark::IdOf;
using veilmark::OptionNames;

namespace {

constexpr float kMaxAngleDegrees = 180.0f;
constexpr const char* kForeignContextRelease =
    "Olvanworks: instance released on another GL context; its GL objects were not deleted";

}  // namespace

Veilmark4::Veilmark4()
    : composites_(shaders::kCompositeFragment, veilmark::CompositeUniformLayout(), kCompositeProgramsHeld) {
  DeclareCropParams();
  DeclareFeatherParams();
  DeclareShapeParams();
  DeclareBlurParams();
  DeclareBlurLookParams();
  DeclareOutsideParams();
  SetGroupLabel("");
}

Veilmark4::~Veilmark4() = default;

FFUInt32 Veilmark4::InitGL(const FFGLViewportStruct& viewport) {
  context_.Remember();
  StoreViewport(viewport);
  // The programs the current parameter values draw with; others are built when a frame needs them.
  const veilmark::FrameSize size = CurrentFrameSize();
  const veilmark::BlurControls blur =
      veilmark::ReadBlurControls(veilmark::ParamView{Values(), indices_}, size);
  const std::optional<veilmark::PrepassSettings> prepass = veilmark::PlanPrepass(blur, size);
  const std::string definitions =
      veilmark::Definitions(veilmark::KeyOf(CurrentUniforms(size, {1.0f, 1.0f}, blur)));
  const bool built = composites_.Find(definitions) != nullptr &&
                     prepass_.BuildPrograms(prepass ? prepass->kernel : veilmark::Kernel::kNone) &&
                     Quad().Create(false);
  if (!built) {
    DeInitGL();
    return FF_FAIL;
  }
  return FF_SUCCESS;
}

FFUInt32 Veilmark4::DeInitGL() {
  if (!context_.IsCurrent()) {
    // The names may belong to the current context's own objects; only deleting nothing is safe.
    LogMessage(kForeignContextRelease);
    return FF_SUCCESS;
  }
  composites_.Release();
  prepass_.ReleasePrograms();
  prepass_.ReleaseTargets();
  inputBlit_.Release();
  Quad().Release();
  return FF_SUCCESS;
}

void Veilmark4::DeclareCropParams() {
  SetGroupLabel("Crop");
  indices_.topCrop = AddStandardParam("Top.Crop", 0.0f, 0.0f, 1.0f);
  indices_.botCrop = AddStandardParam("Bot.Crop", 1.0f, 0.0f, 1.0f);
  indices_.leftCrop = AddStandardParam("Left.Crop", 0.0f, 0.0f, 1.0f);
  indices_.rightCrop = AddStandardParam("Right.Crop", 1.0f, 0.0f, 1.0f);
  indices_.pixelExact = AddBoolParam("Pixel Exact", true);
  indices_.invertMask = AddBoolParam("Invert.Mask", false);
}

void Veilmark4::DeclareFeatherParams() {
  SetGroupLabel("Feather");
  indices_.topFeather = AddStandardParam("Top.Feather", 0.0f, 0.0f, 1.0f);
  indices_.botFeather = AddStandardParam("Bot.Feather", 0.0f, 0.0f, 1.0f);
  indices_.leftFeather = AddStandardParam("Left.Feather", 0.0f, 0.0f, 1.0f);
  indices_.rightFeather = AddStandardParam("Right.Feather", 0.0f, 0.0f, 1.0f);
}

void Veilmark4::DeclareShapeParams() {
  SetGroupLabel("Shape");
  indices_.shape = AddOptionParam("Shape", OptionNames(veilmark::kShapes), IdOf(veilmark::Shape::kRectangle));
  indices_.shapeFit = AddOptionParam("Shape Fit", OptionNames(veilmark::kShapeFits),
                                     IdOf(veilmark::ShapeFit::kStretchToCrop));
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
  indices_.blurGrain = AddStandardParam("Blur Grain", 0.0f, 0.0f, 1.0f);
  // White, with the alpha as the tint amount: no tint by default.
  indices_.blurTint = AddColorParam("Blur Tint", 1.0f, 1.0f, 1.0f, 0.0f);
}

void Veilmark4::DeclareOutsideParams() {
  SetGroupLabel("Outside");
  indices_.outside =
      AddOptionParam("Outside", OptionNames(veilmark::kOutsides), IdOf(veilmark::Outside::kCutOut));
  indices_.fillOpacity = AddStandardParam("Fill Opacity", 0.0f, 0.0f, 1.0f);
  indices_.fillColor = AddColorParam("Fill Color", 0.0f, 0.0f, 0.0f, 1.0f);
}
