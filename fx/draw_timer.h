// Times draws on the GPU with GL_TIME_ELAPSED queries, and reads each result on a later frame, once
// GL says it is there: it never waits for the GPU. A few queries are in flight at most; a draw
// that finds them all in flight, or the host timing work of its own (a query of the kind cannot
// nest), goes untimed. The queries are made at the first Begin; Release is explicit and the
// destructor makes no GL call.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "gl/gl.h"

namespace fx {

class DrawTimer {
 public:
  DrawTimer() = default;
  DrawTimer(const DrawTimer&) = delete;
  DrawTimer& operator=(const DrawTimer&) = delete;

  // Starts timing what is drawn until End; false when it started nothing.
  bool Begin();
  void End();
  // The results that have arrived since the last call, in milliseconds, oldest first.
  std::vector<double> Collect();
  void Release();

 private:
  static constexpr std::size_t kQueries = 3;

  std::array<GLuint, kQueries> queries_{};
  std::array<bool, kQueries> inFlight_{};
  std::size_t next_ = 0;  // the query Begin uses; the oldest in flight when all are
};

}  // namespace fx
