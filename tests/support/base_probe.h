// fx::Base with its effect-facing operations opened up, so tests can declare parameters and
// look at the state an effect would see.
#pragma once

#include "fx/base.h"

namespace vmtest {

class BaseProbe : public fx::Base {
 public:
  using fx::Base::AddBoolParam;
  using fx::Base::AddColorParam;
  using fx::Base::AddOptionParam;
  using fx::Base::AddStandardParam;
  using fx::Base::AddTextParam;
  using fx::Base::AddTypedParam;
  using fx::Base::Clock;
  using fx::Base::EventCount;
  using fx::Base::Quad;
  using fx::Base::SetGroupLabel;
  using fx::Base::Value;
};

}  // namespace vmtest
