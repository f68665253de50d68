// The crop-and-blur effect: one instance per use of the effect in the host. Its methods live by
// part: veilmark4.cpp (construction, InitGL, DeInitGL and ProcessOpenGL, the operations the host
// calls) and veilmark4_parameters.cpp (the parameter declarations).
#pragma once

#include <cstddef>

#include "effect/blur_prepass.h"
#include "effect/frame_plan.h"
#include "effect/input_blit.h"
#include "effect/param_indices.h"
#include "effect/param_view.h"
#include "fx/base.h"
#include "fx/draw_timer.h"
#include "fx/gl_context.h"
#include "fx/pass_state_scope.h"
#include "fx/program_cache.h"
#include "fx/program_pacing.h"

class Veilmark4 : public fx::Base {
 public:
  Veilmark4();
  ~Veilmark4() override;

  FFUInt32 InitGL(const FFGLViewportStruct& viewport) override;
  FFUInt32 DeInitGL() override;
  FFUInt32 ProcessOpenGL(const ProcessOpenGLStruct* frame) override;

  const veilmark::ParamIndices& Indices() const { return indices_; }

  // Specialised composite programs held at most; the least recently used one goes first.
  static constexpr std::size_t kCompositeProgramsHeld = 8;

 private:
  void DeclareCropParams();
  void DeclareFeatherParams();
  void DeclareShapeParams();
  void DeclareBlurParams();
  void DeclareBlurLookParams();
  void DeclareOutsideParams();

  veilmark::ParamView Params() const { return {Values(), indices_}; }
  veilmark::FrameSize CurrentFrameSize() const;
  void AdvanceBlurPhase(double frameDelta);
  // The pre-blurred picture of the plan (0 when there is none, or on failure); releases the
  // pre-pass targets in a frame without one.
  GLuint RunPrepass(fx::PassStateScope& passes, const veilmark::InputTexture& input, veilmark::FrameSize size,
                    const veilmark::FramePlan& plan);
  // The composite's one draw; a draw with the full program is timed where the pacing asks.
  void DrawComposite(bool fullProgram);

  fx::GlContextIdentity context_;  // the host's context at InitGL: the only one the GL objects live on
  fx::ProgramPacing pacing_;       // when the programs below are built, and which one draws
  fx::ProgramCache composites_;
  fx::DrawTimer fullDrawTimer_;  // the full composite program's draws
  veilmark::BlurPrepass prepass_;
  veilmark::InputBlit inputBlit_;
  veilmark::ParamIndices indices_;
  double blurPhase_ = 0.0;  // animation phase of the moving treatments, wraps at 10000
};
