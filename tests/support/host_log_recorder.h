// The host log as a test sees it: a recording callback registered (or none) for the recorder's
// life, and the slot left empty afterwards.
#pragma once

#include <string>
#include <vector>

#include "host/log.h"

namespace vmtest {

class HostLogRecorder {
 public:
  explicit HostLogRecorder(bool registerCallback) {
    Lines().clear();
    SetLogCallback(registerCallback ? &Record : nullptr);
  }
  ~HostLogRecorder() { SetLogCallback(nullptr); }
  HostLogRecorder(const HostLogRecorder&) = delete;
  HostLogRecorder& operator=(const HostLogRecorder&) = delete;

  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }

 private:
  static void Record(const char* message) { Lines().emplace_back(message); }
};

}  // namespace vmtest
