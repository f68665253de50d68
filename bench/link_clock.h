// The shader builds the loaded plugin makes, counted and timed: while a LinkClock lives, GLEW's
// glCompileShader and glLinkProgram, which the plugin calls through the same pointers as the
// benchmark, are wrapped to count the links and add up the time spent in both calls. (llvmpipe
// compiles a program's machine code later still, at its first draw: that time shows in the
// frame, not here.) Only one clock lives at a time, after the plugin's GL loader has run.
#pragma once

namespace vmbench {

class LinkClock {
 public:
  LinkClock();
  ~LinkClock();
  LinkClock(const LinkClock&) = delete;
  LinkClock& operator=(const LinkClock&) = delete;

  // Since the clock began or was last reset.
  int Links() const;
  double Milliseconds() const;
  void Reset();
};

}  // namespace vmbench
