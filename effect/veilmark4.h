// The crop-and-blur effect: one instance per use of the effect in the host.
#pragma once

#include "effect/param_indices.h"
#include "fx/base.h"

class Veilmark4 : public fx::Base {
 public:
  Veilmark4();
  ~Veilmark4() override;

  const veilmark::ParamIndices& Indices() const { return indices_; }

 private:
  void DeclareCropParams();
  void DeclareFeatherParams();
  void DeclareShapeParams();
  void DeclareBlurParams();
  void DeclareBlurLookParams();
  void DeclareOutsideParams();

  veilmark::ParamIndices indices_;
  double blurPhase_ = 0.0;  // animation phase of the moving treatments, wraps at 10000
};
