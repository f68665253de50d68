/*
 * Counts program links and times shader compiles and links by putting its own functions into
 * GLEW's pointers while a LinkClock exists. The wrappers call the saved originals and add to one
 * global tally, because a GL function has no argument to carry an object. Only one LinkClock may
 * exist at a time: a second would save the wrappers as originals, and they would call themselves
 * without end.
 */
#include "bench/link_clock.h"

#include <chrono>

#include "gl/gl.h"

namespace vmbench {
namespace {

using Clock = std::chrono::steady_clock;

struct Tally {
  int links = 0;
  double milliseconds = 0.0;
};

Tally g_tally;
PFNGLCOMPILESHADERPROC g_compileShader = nullptr;
PFNGLLINKPROGRAMPROC g_linkProgram = nullptr;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void GLAPIENTRY TimedCompileShader(GLuint shader) {
  const Clock::time_point start = Clock::now();
  g_compileShader(shader);
  // Compiling adds to the time but not to the number of links.
  g_tally.milliseconds += MillisecondsSince(start);
}

void GLAPIENTRY TimedLinkProgram(GLuint program) {
  const Clock::time_point start = Clock::now();
  g_linkProgram(program);
  g_tally.milliseconds += MillisecondsSince(start);
  ++g_tally.links;
}

}  // namespace

LinkClock::LinkClock() {
  g_tally = {};
  // The originals are saved before the pointers are replaced, so GLEW must have loaded them by
  // now.
  g_compileShader = __glewCompileShader;
  g_linkProgram = __glewLinkProgram;
  __glewCompileShader = &TimedCompileShader;
  __glewLinkProgram = &TimedLinkProgram;
}

LinkClock::~LinkClock() {
  __glewCompileShader = g_compileShader;
  __glewLinkProgram = g_linkProgram;
}

int LinkClock::Links() const { return g_tally.links; }
double LinkClock::Milliseconds() const { return g_tally.milliseconds; }
void LinkClock::Reset() { g_tally = {}; }

}  // namespace vmbench
