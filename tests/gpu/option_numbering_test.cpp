// The option numbering lives in one table per option list; every place that numbers options agrees
// with it: the host's option lists, the constants the shaders compare with (named by the rows, and
// present in the texts that select by them), the pre-pass each treatment plans, the cell rule of
// the uniform formulas, and the shader texts, which compare their selectors with named constants
// only.
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "effect/composite_key.h"
#include "effect/frame_plan.h"
#include "effect/option_ids.h"
#include "effect/option_lists.h"
#include "effect/treatments.h"
#include "effect/veilmark4.h"
#include "shaders/effect_bodies.h"
#include "shaders/framework_texts.h"
#include "tests/support/composite_uniforms.h"
#include "tests/support/prelude_eval.h"

namespace vmtest {
namespace {

using veilmark::IdOf;

template <class Row, std::size_t N>
void ExpectHostOptions(const Veilmark4& effect, std::int32_t index, const std::array<Row, N>& table) {
  const auto param = static_cast<FFUInt32>(index);
  SCOPED_TRACE(effect.ParamName(param));
  ASSERT_EQ(effect.ElementCount(param), N);
  for (const Row& row : table) {
    const auto element = static_cast<FFUInt32>(IdOf(row.id));
    EXPECT_STREQ(effect.ElementName(param, element), row.name);
    EXPECT_EQ(MixedToFloat(FFMixed{effect.ElementValue(param, element)}), static_cast<float>(IdOf(row.id)));
  }
}

struct Constant {
  std::string name;
  int value;
};

std::vector<Constant> GeneratedConstants() {
  std::vector<Constant> constants;
  std::istringstream lines(veilmark::OptionIdDefinitions());
  std::string define;
  Constant c;
  while (lines >> define >> c.name >> c.value) constants.push_back(c);
  return constants;
}

// Each row's constant is generated once, with the row's id.
template <class Row, std::size_t N>
void ExpectConstants(const std::vector<Constant>& constants, const std::array<Row, N>& table) {
  for (const Row& row : table) {
    int found = 0;
    for (const Constant& c : constants) {
      if (c.name != row.constant) continue;
      ++found;
      EXPECT_EQ(c.value, IdOf(row.id)) << row.constant;
    }
    EXPECT_EQ(found, 1) << row.constant;
  }
}

// The text that selects by a table's ids compares with the constant of every row it has a branch
// for; a row whose constant the text does not know would fall through to another branch.
template <class Row, std::size_t N, class Branched>
void ExpectComparedWith(const char* text, const std::array<Row, N>& table, Branched hasBranch) {
  const std::string source = text;
  for (const Row& row : table) {
    if (!hasBranch(row)) continue;
    EXPECT_TRUE(std::regex_search(source, std::regex(std::string("\\b") + row.constant + "\\b")))
        << row.constant;
  }
}

// The first comparison of a selector with a bare number in the text, or "".
std::string BareSelectorNumber(const std::string& text) {
  static const std::regex kBare(
      R"(\b(t|s|kernel|path|SEL_(TREATMENT|AREA|SHAPE|OUTSIDE|KERNEL|MASK)|uBlurType|uBlurArea|uShape|uOutside|uType)\s*(==|!=)\s*-?[0-9])"
      R"(|\b(t|SEL_TREATMENT|uBlurType)\s*(<=|>=|<|>)\s*-?[0-9])");
  std::smatch match;
  return std::regex_search(text, match, kBare) ? match.str() : "";
}

class OptionNumberingTest : public GlTest {};

TEST_F(OptionNumberingTest, EveryPlaceNumbersTheOptionsAlike) {
  Veilmark4 effect;
  const veilmark::ParamIndices& at = effect.Indices();
  ExpectHostOptions(effect, at.blurType, veilmark::kTreatments);
  ExpectHostOptions(effect, at.shape, veilmark::kShapes);
  ExpectHostOptions(effect, at.shapeFit, veilmark::kShapeFits);
  ExpectHostOptions(effect, at.blurArea, veilmark::kBlurAreas);
  ExpectHostOptions(effect, at.blurQuality, veilmark::kBlurQualities);
  ExpectHostOptions(effect, at.outside, veilmark::kOutsides);

  // The shaders' constants, as generated and as the GPU reads them.
  const std::vector<Constant> constants = GeneratedConstants();
  ExpectConstants(constants, veilmark::kTreatments);
  ExpectConstants(constants, veilmark::kShapes);
  ExpectConstants(constants, veilmark::kBlurAreas);
  ExpectConstants(constants, veilmark::kOutsides);
  ExpectConstants(constants, veilmark::kKernels);
  ExpectConstants(constants, veilmark::kMaskPaths);
  std::set<std::string> names;
  for (const Constant& c : constants) EXPECT_TRUE(names.insert(c.name).second) << c.name << " twice";
  std::string ids;
  std::vector<EvalInput> inputs;
  for (const Constant& c : constants) {
    ids += (ids.empty() ? "" : ", ") + c.name;
    inputs.push_back({{static_cast<float>(inputs.size()), 0, 0, 0}});
  }
  const std::vector<Rgba> read =
      EvaluateOnGpu("const int kIds[" + std::to_string(constants.size()) + "] = int[](" + ids +
                        ");\nvec4 evaluate(vec4 a, vec4 b, vec4 c) { return vec4(float(kIds[int(a.x)])); }",
                    inputs);
  ASSERT_EQ(read.size(), constants.size());
  for (size_t i = 0; i < constants.size(); ++i) EXPECT_EQ(read[i].r, constants[i].value) << constants[i].name;

  // Every branch the texts have is selected by a row's constant; the last branch of each is taken
  // by elimination (the treatments that show the pre-blurred picture as it is, frosted glass).
  ExpectComparedWith(shaders::kCompositeFragment, veilmark::kTreatments,
                     [](const veilmark::Treatment& t) { return !t.showsBlurAsIs; });
  ExpectComparedWith(shaders::kPrelude, veilmark::kShapes, [](const auto&) { return true; });
  ExpectComparedWith(shaders::kBlurKernelFragment, veilmark::kKernels, [](const auto& k) {
    return k.id != veilmark::Kernel::kDualFilter && k.id != veilmark::Kernel::kFrostedGlass;
  });
  ExpectComparedWith(shaders::kCompositeFragment, veilmark::kMaskPaths, [](const auto&) { return true; });

  // The pre-pass a treatment plans, and the cell rule, follow its row.
  std::vector<float> values = ParameterValues(effect);
  values[static_cast<size_t>(at.blurArea)] = static_cast<float>(IdOf(veilmark::BlurArea::kEverywhere));
  const veilmark::FrameSize size{640, 360};
  const veilmark::ParamView params{values, at};
  const float plainCell = veilmark::PlanFrame(params, size, {1, 1}, 0.0).composite.cell;
  for (const veilmark::Treatment& t : veilmark::kTreatments) {
    SCOPED_TRACE(t.name);
    values[static_cast<size_t>(at.blurType)] = static_cast<float>(IdOf(t.id));
    const veilmark::FramePlan frame = veilmark::PlanFrame(params, size, {1, 1}, 0.0);
    const std::optional<veilmark::PrepassPlan>& plan = frame.prepass;
    EXPECT_EQ(plan ? plan->kernel : veilmark::Kernel::kNone, t.kernel);
    const float radius = std::max(frame.composite.blurRadius * t.radiusFactor, 1.0f);
    const veilmark::Reduction reduction = veilmark::PlanReduction(t.kernel, radius, size.width, 1.0f, 1);
    if (plan && t.kernel == veilmark::Kernel::kDualFilter) {
      EXPECT_EQ(plan->pyramidLevels, veilmark::PyramidLevelCount(reduction.radius, reduction.factor));
    } else if (plan) {
      EXPECT_FLOAT_EQ(plan->kernelPass.radius, radius * t.kernelScale);
    }
    EXPECT_EQ(frame.composite.cell != plainCell, t.cellRule == veilmark::CellRule::kScaleAndRadius);
  }

  // No shader text numbers its selectors itself.
  for (const char* text : {shaders::kCompositeFragment, shaders::kBlurKernelFragment,
                           shaders::kDualFilterFragment, shaders::kDownsampleFragment, shaders::kPrelude}) {
    EXPECT_EQ(BareSelectorNumber(text), "");
  }
}

}  // namespace
}  // namespace vmtest
