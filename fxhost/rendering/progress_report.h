// How far a render of many frames is, on standard error in ffmpeg's manner:
//   frame=  120/300 (40%) fps= 45.2 left=00:00:04
// On a terminal one line is rewritten in place a few times a second; otherwise (a log, a pipe)
// a plain line is written at each tenth of the frames. The rate is the frames done over the time
// until the last of them was done. The closing line gives the frames done, that rate and the time
// the whole render took.
#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace fxhost {

class ProgressReport {
 public:
  using Clock = std::function<double()>;  // seconds, steady

  // total: the frames expected, 0 when not known. terminal: rewrite one line in place.
  ProgressReport(std::ostream& out, long long total, bool terminal, Clock clock = SteadySeconds);

  // After each frame is done (drawn, not only asked for), with the number of frames done.
  void Frame(long long done);
  // After the last frame: the closing line.
  void Finish(long long done);
  // Before a message after a failure: ends a line left open on the terminal.
  void Abandon();

  static double SteadySeconds();

 private:
  std::string Line(long long done, double now, bool closing) const;
  void Show(const std::string& line, bool closing);

  std::ostream& out_;
  long long total_;
  bool terminal_;
  Clock clock_;
  double start_;
  double lastShown_;
  double lastFrame_;  // when the last frame was done
  long long lastTenth_ = 0;
  size_t shownLength_ = 0;  // of the line open on the terminal, 0 when none is
};

// "00:01:05" for 65.2 seconds.
std::string ClockText(double seconds);

}  // namespace fxhost
