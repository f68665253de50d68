/*
 * Runs a ring of three GL timer queries, which Begin and End fill in turn and Collect empties from
 * the oldest on. A slot stays marked in inFlight_ until its result is read, and Begin refuses to
 * reuse it before then. Call End only after a Begin that answered true, since it ends a query and
 * moves the ring on unconditionally.
 */
#include "fx/draw_timer.h"

namespace fx {
namespace {

constexpr double kNanosecondsPerMillisecond = 1e6;

}  // namespace

bool DrawTimer::Begin() {
  if (inFlight_[next_]) return false;
  GLint hostQuery = 0;
  glGetQueryiv(GL_TIME_ELAPSED, GL_CURRENT_QUERY, &hostQuery);
  if (hostQuery != 0) return false;
  if (queries_[0] == 0) glGenQueries(static_cast<GLsizei>(kQueries), queries_.data());
  glBeginQuery(GL_TIME_ELAPSED, queries_[next_]);
  return true;
}

void DrawTimer::End() {
  glEndQuery(GL_TIME_ELAPSED);
  inFlight_[next_] = true;
  next_ = (next_ + 1) % kQueries;
}

std::vector<double> DrawTimer::Collect() {
  std::vector<double> milliseconds;
  // From the oldest in flight on; GL finishes queries in the order they were issued.
  for (std::size_t i = 0; i < kQueries; ++i) {
    // With next_ at 1, the slots are visited as 1, 2, 0.
    const std::size_t slot = (next_ + i) % kQueries;
    if (!inFlight_[slot]) continue;
    GLint available = GL_FALSE;
    glGetQueryObjectiv(queries_[slot], GL_QUERY_RESULT_AVAILABLE, &available);
    // Reading a result before it is available would block until the GPU had finished.
    if (available != GL_TRUE) break;
    GLuint64 nanoseconds = 0;
    glGetQueryObjectui64v(queries_[slot], GL_QUERY_RESULT, &nanoseconds);
    inFlight_[slot] = false;
    milliseconds.push_back(static_cast<double>(nanoseconds) / kNanosecondsPerMillisecond);
  }
  return milliseconds;
}

void DrawTimer::Release() {
  if (queries_[0] != 0) glDeleteQueries(static_cast<GLsizei>(kQueries), queries_.data());
  queries_ = {};
  inFlight_ = {};
  next_ = 0;
}

}  // namespace fx
