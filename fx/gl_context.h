// Which OpenGL context is current, as the platform's context API names it. On Linux the EGL
// and GLX queries are looked up at run time, so the plugin links against neither library; an
// API the host has not loaded answers no context.
#pragma once

#include <array>

namespace fx {

class GlContextIdentity {
 public:
  // Notes the context current now (and looks up the queries).
  void Remember();
  // True when the noted context is current, and also when nothing was noted or no query could
  // tell one context from another.
  bool IsCurrent() const;

 private:
  using ContextQuery = void* (*)();
  // EGL and GLX on Linux; WGL or CGL alone elsewhere.
  using Handles = std::array<void*, 2>;

  Handles Current() const;

  std::array<ContextQuery, 2> queries_{};
  Handles remembered_{};
};

}  // namespace fx
