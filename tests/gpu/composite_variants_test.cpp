// Every specialised composite program draws the pixels of the full program. A table of frames,
// their uniforms computed from parameter values as a frame computes them, each drawn by the full
// program (every branch chosen by the uniforms) and by the program specialised for its key, into
// 8-bit targets that must agree byte for byte.
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "effect/frame_plan.h"
#include "effect/option_lists.h"
#include "effect/treatments.h"
#include "shaders/effect_bodies.h"
#include "tests/support/composite_rig.h"

namespace vmtest {
namespace {

using veilmark::BlurArea;
using veilmark::BlurType;
using veilmark::IdOf;
using veilmark::Outside;
using veilmark::ParamIndices;
using veilmark::ShapeFit;

// Both sizes are even, so the halved and doubled textures come out exact: the blurred picture is
// 32 by 24 and the padded one 128 by 96, where a maximum UV of 0.5 covers exactly 64 by 48.
constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Parameter values by the index the effect stored for them; a colour group by its hue index plus
// an offset (1 saturation, 2 brightness, 3 alpha).
struct Setting {
  // Names the member of ParamIndices that holds the index, not the index itself, so the case
  // tables can be built without an effect; Plan resolves it against the indices of the effect it
  // creates.
  std::int32_t ParamIndices::*param;
  float value;
  // Added to the resolved index, so {&ParamIndices::fillColor, 0.9f, 2} writes the brightness two
  // slots after the fill's hue.
  std::int32_t offset = 0;
};

// Filled by position in the tables below: a case that sets padded has to spell out blurPhase
// first, as in {"defaults on a padded input", {}, 0.0, true}.
struct SpecialisationCase {
  std::string name;
  std::vector<Setting> settings;
  // Handed to PlanFrame unchanged; a non-zero value draws the treatment at a later point of its
  // movement.
  double blurPhase = 0.0;
  bool padded = false;  // the picture in the lower left of a texture twice its size
};

// A crop that leaves a border on every side, so that inside and outside both show.
const std::vector<Setting> kCrop = {{&ParamIndices::leftCrop, 0.2f},
                                    {&ParamIndices::rightCrop, 0.85f},
                                    {&ParamIndices::topCrop, 0.15f},
                                    {&ParamIndices::botCrop, 0.75f}};

// Takes the first list by value and appends to that copy, so shared lists such as kCrop stay as
// they are. Plan writes settings in list order, so where both lists set the same slot the one from
// the second list wins.
std::vector<Setting> With(std::vector<Setting> settings, const std::vector<Setting>& more) {
  settings.insert(settings.end(), more.begin(), more.end());
  return settings;
}

// Parameters are stored as floats, so the area and the type go in as their ids converted to float.
// The look parameters are left at the effect's own values, and callers add them through With.
std::vector<Setting> Treated(BlurType type, BlurArea area, float amount) {
  return {{&ParamIndices::blurArea, static_cast<float>(IdOf(area))},
          {&ParamIndices::blurType, static_cast<float>(IdOf(type))},
          {&ParamIndices::blurAmount, amount}};
}

// Yields three cases for each entry of kTreatments: amounts 0.3 and 1.0 over the whole frame, then
// 0.6 outside a crop. It walks the table itself, so a treatment added there is tested without a
// change here.
std::vector<SpecialisationCase> TreatmentCases() {
  std::vector<SpecialisationCase> cases;
  for (const veilmark::Treatment& t : veilmark::kTreatments) {
    for (const float amount : {0.3f, 1.0f}) {
      cases.push_back({std::string(t.name) + " everywhere at " + std::to_string(amount),
                       Treated(t.id, BlurArea::kEverywhere, amount)});
    }
    // The outside has to be kept here. With a cut-out outside only the fill shows there, the
    // treatment drops out of the program's definitions, and the case would no longer exercise it.
    cases.push_back({std::string(t.name) + " outside a crop, kept",
                     With(With(kCrop, Treated(t.id, BlurArea::kOutsideCrop, 0.6f)),
                          {{&ParamIndices::outside, static_cast<float>(IdOf(Outside::kKeep))}}),
                     1.7});
  }
  return cases;
}

// Crosses every shape with every fit over the same crop. No treatment is set, so the differences
// between cases come from the mask edge and the coloured fill behind it.
std::vector<SpecialisationCase> ShapeCases() {
  std::vector<SpecialisationCase> cases;
  for (const auto& shape : veilmark::kShapes) {
    for (const auto& fit : veilmark::kShapeFits) {
      // Ties Pixel Exact to the fit instead of crossing the two, which keeps it to one case per
      // shape and fit: keep-ratio draws with it on, any other fit with it off.
      const bool keepRatio = fit.id == ShapeFit::kKeepRatio;
      cases.push_back({std::string(shape.name) + ", " + fit.name,
                       With(kCrop, {{&ParamIndices::shape, static_cast<float>(IdOf(shape.id))},
                                    {&ParamIndices::shapeFit, static_cast<float>(IdOf(fit.id))},
                                    // Without "Pixel Exact" every other one, so that both edges show.
                                    {&ParamIndices::pixelExact, keepRatio ? 1.0f : 0.0f},
                                    {&ParamIndices::fillOpacity, 0.8f},
                                    {&ParamIndices::fillColor, 0.3f},
                                    {&ParamIndices::fillColor, 1.0f, 1},
                                    {&ParamIndices::fillColor, 0.9f, 2}})});
    }
  }
  return cases;
}

// Combinations picked by hand, for what the two generated tables do not reach: inversion,
// feathers, rotation, rounding, the look parameters and padded inputs, alone and together with a
// treatment.
std::vector<SpecialisationCase> MaskAndLookCases() {
  const float everywhere = static_cast<float>(IdOf(BlurArea::kEverywhere));
  const float inside = static_cast<float>(IdOf(BlurArea::kInsideCrop));
  const float keep = static_cast<float>(IdOf(Outside::kKeep));
  const float circle = static_cast<float>(IdOf(veilmark::Shape::kCircle));
  // Each entry is name, settings, then optionally phase and padding. Those ending in "5.5, true"
  // or "0.0, true" read from the corner of the double-size texture.
  return {
      {"defaults: the input unchanged", {}},
      {"defaults on a padded input", {}, 0.0, true},
      {"whole frame inverted, cut out to a fill",
       {{&ParamIndices::invertMask, 1.0f},
        {&ParamIndices::fillOpacity, 0.5f},
        {&ParamIndices::fillColor, 0.6f, 2}}},
      {"whole frame inverted, treated outside",
       With(Treated(BlurType::kGlow, BlurArea::kEverywhere, 0.5f), {{&ParamIndices::invertMask, 1.0f}})},
      {"whole frame, treated outside only: nothing shows",
       Treated(BlurType::kBox, BlurArea::kOutsideCrop, 0.5f)},
      {"rectangle, cut out", kCrop},
      {"rectangle, kept and tinted by the fill", With(kCrop, {{&ParamIndices::outside, keep},
                                                              {&ParamIndices::fillOpacity, 0.4f},
                                                              {&ParamIndices::fillColor, 0.7f, 2}})},
      {"rectangle inverted",
       With(kCrop, {{&ParamIndices::invertMask, 1.0f}, {&ParamIndices::outside, keep}})},
      {"per-side feathers", With(kCrop, {{&ParamIndices::leftFeather, 0.2f},
                                         {&ParamIndices::rightFeather, 0.1f},
                                         {&ParamIndices::topFeather, 0.3f},
                                         {&ParamIndices::botFeather, 0.05f},
                                         {&ParamIndices::blurArea, inside}})},
      {"feathers on the whole frame",
       {{&ParamIndices::leftFeather, 0.3f}, {&ParamIndices::topFeather, 0.1f}}},
      {"rotated rectangle", With(kCrop, {{&ParamIndices::rotation, 17.0f}, {&ParamIndices::outside, keep}})},
      {"rounded rectangle with a shape feather",
       With(kCrop, {{&ParamIndices::cornerRound, 0.4f}, {&ParamIndices::shapeFeather, 0.05f}})},
      {"rotated circle, inverted, without Pixel Exact", With(kCrop, {{&ParamIndices::shape, circle},
                                                                     {&ParamIndices::rotation, -40.0f},
                                                                     {&ParamIndices::invertMask, 1.0f},
                                                                     {&ParamIndices::pixelExact, 0.0f}})},
      {"circle crop, Gaussian outside, cut out: only the fill shows there",
       With(With(kCrop, Treated(BlurType::kGaussian, BlurArea::kOutsideCrop, 0.5f)),
            {{&ParamIndices::shape, circle}, {&ParamIndices::fillOpacity, 0.7f}})},
      {"circle crop, Glow everywhere, cut out",
       With(With(kCrop, Treated(BlurType::kGlow, BlurArea::kEverywhere, 0.5f)),
            {{&ParamIndices::shape, circle}})},
      {"circle crop, Gaussian outside",
       With(With(kCrop, Treated(BlurType::kGaussian, BlurArea::kOutsideCrop, 0.5f)),
            {{&ParamIndices::shape, circle}, {&ParamIndices::shapeFit, 1.0f}})},
      {"look: brightness, saturation, tint, grain and mix",
       With(Treated(BlurType::kGaussian, BlurArea::kEverywhere, 0.4f), {{&ParamIndices::blurBrightness, 0.7f},
                                                                        {&ParamIndices::blurSaturation, 0.2f},
                                                                        {&ParamIndices::blurGrain, 0.6f},
                                                                        {&ParamIndices::blurMix, 0.6f},
                                                                        {&ParamIndices::blurTint, 0.55f},
                                                                        {&ParamIndices::blurTint, 0.8f, 1},
                                                                        {&ParamIndices::blurTint, 0.4f, 3}}),
       3.25},
      {"look on a cell treatment inside a crop",
       With(With(kCrop, Treated(BlurType::kTiles, BlurArea::kInsideCrop, 0.5f)),
            {{&ParamIndices::blurSaturation, 0.9f}, {&ParamIndices::blurMix, 0.8f}})},
      {"glass moving, angled, on a padded input",
       With(Treated(BlurType::kFlutedGlass, BlurArea::kEverywhere, 0.7f),
            {{&ParamIndices::blurAngle, 33.0f}, {&ParamIndices::blurCenterX, 0.3f}}),
       5.5, true},
      {"crystallize outside an inverted star on a padded input",
       With(With(kCrop, Treated(BlurType::kCrystallize, BlurArea::kOutsideCrop, 0.4f)),
            {{&ParamIndices::shape, static_cast<float>(IdOf(veilmark::Shape::kStar5))},
             {&ParamIndices::invertMask, 1.0f},
             {&ParamIndices::outside, keep}}),
       0.0, true},
      {"progressive around a rotated rectangle, everywhere",
       With(With(kCrop, Treated(BlurType::kProgressive, BlurArea::kEverywhere, 0.8f)),
            {{&ParamIndices::rotation, 5.0f},
             {&ParamIndices::outside, keep},
             {&ParamIndices::blurFalloff, 0.1f}})},
      {"treatment on with the whole frame treated and the look at neutral",
       {{&ParamIndices::blurArea, everywhere},
        {&ParamIndices::blurType, static_cast<float>(IdOf(BlurType::kGhost))}}},
  };
}

// GoogleTest makes a new fixture object for each test, so the specialised programs are kept in a
// static map and outlive the single test. Plan and Specialised are static too, which lets the
// captureless lambdas below call Plan.
class CompositeVariantsTest : public CompositeTest {
 protected:
  // Runs once after the last test of the suite. Each program is released while the map still owns
  // it, because clearing destroys the objects; pointers handed out by Specialised are dead from
  // here on.
  static void TearDownTestSuite() {
    for (auto& [definitions, program] : programs_) fx::ReleaseTabledProgram(*program);
    programs_.clear();
  }

  // Turns a case into a frame plan in three steps: read the parameter values of a fresh effect,
  // overwrite those the case names, and let PlanFrame derive both the uniforms and the program key
  // from them. Uniforms and key therefore come from the same values. maxUV tells how far the
  // picture reaches into its texture.
  static veilmark::FramePlan Plan(const SpecialisationCase& c, std::array<float, 2> maxUV) {
    Veilmark4 effect;
    // A case lists only what it changes; everything else keeps the fresh effect's value, so an
    // empty list is the default frame.
    std::vector<float> values = ParameterValues(effect);
    for (const Setting& s : c.settings) {
      // The member pointer binds tighter than the plus, so the index is looked up first and the
      // offset added afterwards. The sum must lie inside values, since the subscript does not
      // check it.
      values[static_cast<size_t>(effect.Indices().*s.param + s.offset)] = s.value;
    }
    return veilmark::PlanFrame({values, effect.Indices()}, {kWidth, kHeight}, maxUV, c.blurPhase);
  }

  // The program specialised for the key, built once per key for the whole suite.
  static fx::TabledProgram* Specialised(const veilmark::CompositeKey& key) {
    // The cache is keyed by the definitions text, so two different keys that produce the same text
    // get one program.
    const std::string definitions = veilmark::Definitions(key);
    auto found = programs_.find(definitions);
    // The map keeps ownership. The returned pointer stays good as more programs are added, because
    // each one sits in its own heap object.
    if (found != programs_.end()) return found->second.get();
    auto program = std::make_unique<fx::TabledProgram>();
    // A failed build is not cached: the caller gets null and has to check it, and the next request
    // for the same key tries again.
    if (!fx::BuildTabledProgram(*program, definitions, shaders::kCompositeFragment,
                                veilmark::CompositeUniformLayout())) {
      return nullptr;
    }
    return programs_.emplace(definitions, std::move(program)).first->second.get();
  }

  // Draws each case twice with the same uniforms, source and blurred picture, so the program is
  // the only thing that can make the two images differ.
  void ExpectSamePixels(const std::vector<SpecialisationCase>& cases) {
    // An 8-bit host picture and a half-size pre-blurred one, both linearly filtered.
    const Image picture = NoisePicture(2 * kWidth, 2 * kHeight, 7u);
    // The whole texture holds noise, not just the corner in use, so a program that reads past the
    // picture's edge where the other does not picks up foreign pixels and the images differ.
    const OwnedTexture padded(MakeTexture(2 * kWidth, 2 * kHeight, picture.rgba, GL_RGBA8, GL_LINEAR));
    const Image noise = NoisePicture(kWidth, kHeight, 11u);
    const OwnedTexture input(MakeTexture(kWidth, kHeight, noise.rgba, GL_RGBA8, GL_LINEAR));
    const Image blurredNoise = NoisePicture(kWidth / 2, kHeight / 2, 13u);
    // This is unrelated noise, not a blur of the source, and padded cases use it as well. The
    // comparison needs only that both programs read the same texture, and taking a pixel from the
    // wrong one is plain to see.
    const OwnedTexture blurred(MakeTexture(kWidth / 2, kHeight / 2, blurredNoise.rgba, GL_RGBA8, GL_LINEAR));
    for (const SpecialisationCase& c : cases) {
      // Adds the case name to any failure in this round of the loop, since all cases of a table
      // share one test.
      SCOPED_TRACE(c.name);
      const veilmark::FramePlan plan =
          Plan(c, c.padded ? std::array<float, 2>{0.5f, 0.5f} : std::array<float, 2>{1.0f, 1.0f});
      const CompositeUniforms& u = plan.composite;
      const GLuint source = c.padded ? padded.id() : input.id();
      fx::TabledProgram* specialised = Specialised(plan.program);
      // A fatal assertion returns from this function, so a program that does not build ends the
      // table here instead of being dereferenced below; the message carries the definitions it was
      // built with.
      ASSERT_NE(specialised, nullptr) << veilmark::Definitions(plan.program);
      const Image full =
          CompositeRig::DrawWith(rig().full(), kWidth, kHeight, u, source, blurred.id(), GL_RGBA8);
      const Image fast =
          CompositeRig::DrawWith(*specialised, kWidth, kHeight, u, source, blurred.id(), GL_RGBA8);
      // A tolerance of zero demands equal bytes, so even a rounding difference of one step in 255
      // fails.
      ExpectImagesNear(fast, full, 0.0f);
    }
  }

  static std::map<std::string, std::unique_ptr<fx::TabledProgram>> programs_;
};

std::map<std::string, std::unique_ptr<fx::TabledProgram>> CompositeVariantsTest::programs_;

TEST_F(CompositeVariantsTest, EveryTreatmentDrawsTheFullProgramsPixels) {
  ExpectSamePixels(TreatmentCases());
}

TEST_F(CompositeVariantsTest, EveryShapeUnderBothFitsDrawsTheFullProgramsPixels) {
  ExpectSamePixels(ShapeCases());
}

TEST_F(CompositeVariantsTest, MasksFillsAndTheLookDrawTheFullProgramsPixels) {
  ExpectSamePixels(MaskAndLookCases());
}

// Draws nothing: it compares the definitions that plans lead to, and so checks which frames may
// share a program and which must not.
TEST_F(CompositeVariantsTest, FramesThatDrawAlikeShareAProgram) {
  // Frames share a program when its definitions are the same text.
  const auto program = [](const std::vector<Setting>& settings) {
    return veilmark::Definitions(Plan({"", settings}, {1.0f, 1.0f}).program);
  };
  // Asks whether the key stands for showing the input as it is; the checks below change one thing
  // at a time from the default frame.
  const auto unchanged = [](const std::vector<Setting>& settings) {
    return veilmark::ShowsInputUnchanged(Plan({"", settings}, {1.0f, 1.0f}).program);
  };
  // The blurs that show their pre-blurred picture as it is, at any amount.
  EXPECT_EQ(program(Treated(BlurType::kBox, BlurArea::kEverywhere, 0.3f)),
            program(Treated(BlurType::kHexBokeh, BlurArea::kEverywhere, 1.0f)));
  // Nothing outside the crop shows when the crop is the whole frame, and a cut-out outside shows
  // only the fill.
  EXPECT_EQ(program(Treated(BlurType::kTiles, BlurArea::kOutsideCrop, 0.5f)), program({}));
  // The same treatment in the same place is tested twice: cut out, it must vanish from the
  // definitions, and kept, it must change them.
  EXPECT_EQ(program(With(kCrop, Treated(BlurType::kTiles, BlurArea::kOutsideCrop, 0.5f))), program(kCrop));
  EXPECT_NE(program(With(kCrop, With(Treated(BlurType::kTiles, BlurArea::kOutsideCrop, 0.5f),
                                     {{&ParamIndices::outside, static_cast<float>(IdOf(Outside::kKeep))}}))),
            program(With(kCrop, {{&ParamIndices::outside, static_cast<float>(IdOf(Outside::kKeep))}})));
  EXPECT_TRUE(unchanged({}));
  // With no crop the whole frame counts as inside, so the box blur shows.
  EXPECT_FALSE(unchanged(Treated(BlurType::kBox, BlurArea::kInsideCrop, 0.5f)));
  EXPECT_FALSE(unchanged({{&ParamIndices::invertMask, 1.0f}}));
  EXPECT_FALSE(unchanged({{&ParamIndices::leftFeather, 0.1f}}));
  EXPECT_FALSE(unchanged({{&ParamIndices::rotation, 1.0f}}));
  // Even a crop of 0.01, which is 0.64 of a pixel at a width of 64, must stop the frame from
  // counting as unchanged.
  EXPECT_FALSE(unchanged({{&ParamIndices::leftCrop, 0.01f}}));
  // But the treatments that differ in the composite do not share.
  EXPECT_NE(program(Treated(BlurType::kGaussian, BlurArea::kEverywhere, 0.5f)),
            program(Treated(BlurType::kGlow, BlurArea::kEverywhere, 0.5f)));
}

// glGetUniformLocation gives -1 for a name that is not an active uniform, so the absence of a
// selector shows that the choice was settled when the program was built.
TEST_F(CompositeVariantsTest, SpecialisedProgramsHaveNoSelectorUniforms) {
  const veilmark::FramePlan plan =
      Plan({"", Treated(BlurType::kPixelate, BlurArea::kEverywhere, 0.5f)}, {1, 1});
  fx::TabledProgram* specialised = Specialised(plan.program);
  ASSERT_NE(specialised, nullptr);
  for (const char* selector : {"uBlurType", "uBlurArea", "uHasBlur", "uShape", "uInv", "uOutside", "uAdj"}) {
    EXPECT_EQ(glGetUniformLocation(specialised->program.GetProgramID(), selector), -1) << selector;
    // The full program must have every one of these names; otherwise a renamed or misspelt
    // selector would pass the check above without testing anything.
    EXPECT_GE(glGetUniformLocation(rig().full().program.GetProgramID(), selector), 0) << selector;
  }
  // The counterpart to the checks for absence: an ordinary uniform is still found, so the -1
  // results do not come from a program that answers -1 to everything. Location 0 is valid, hence
  // the comparison with zero.
  EXPECT_GE(glGetUniformLocation(specialised->program.GetProgramID(), "uPixel"), 0);
}

}  // namespace
}  // namespace vmtest
