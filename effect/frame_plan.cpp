#include "effect/frame_plan.h"

namespace veilmark {

FramePlan PlanFrame(const ParamView& params, FrameSize size, std::array<float, 2> inputCoverage,
                    double blurPhase) {
  const FrameSettings frame = ReadFrameSettings(params, size);
  FramePlan plan{CompositeUniformsOf(frame, inputCoverage, blurPhase), KeyOf(frame), std::nullopt};
  // A treatment that shows nowhere needs no pre-blurred picture.
  if (plan.program.treated) plan.prepass = PlanPrepass(frame.blur, size);
  return plan;
}

}  // namespace veilmark
