// The crop-and-blur effect: one instance per use of the effect in the host.
#pragma once

#include <cstddef>

#include "effect/blur_prepass.h"
#include "effect/composite_key.h"
#include "effect/frame_uniforms.h"
#include "effect/input_blit.h"
#include "effect/param_indices.h"
#include "fx/base.h"
#include "fx/gl_context.h"
#include "fx/pass_state_scope.h"
#include "fx/program_cache.h"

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

  veilmark::FrameSize CurrentFrameSize() const;
  // The uniforms of a frame of the current parameter values, the blur phase already advanced.
  veilmark::CompositeUniforms CurrentUniforms(veilmark::FrameSize size, std::array<float, 2> maxUV,
                                              const veilmark::BlurControls& blur) const;
  // Runs the pre-pass when the treatment shows and needs it and answers its texture (0 when
  // none); releases the pre-pass targets when it does not run.
  GLuint PrepareBlur(fx::PassStateScope& passes, const veilmark::InputTexture& input,
                     veilmark::FrameSize size, const veilmark::BlurControls& blur, bool treated);
  void AdvanceBlurPhase(double frameDelta);

  fx::GlContextIdentity context_;  // the host's context at InitGL: the only one the GL objects live on
  fx::ProgramCache composites_;
  veilmark::BlurPrepass prepass_;
  veilmark::InputBlit inputBlit_;
  veilmark::ParamIndices indices_;
  double blurPhase_ = 0.0;  // animation phase of the moving treatments, wraps at 10000
};
