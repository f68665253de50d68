// What fxhost check decides from the answers of the codes that need an instance, when the host
// names none (null) or one the plugin never handed out (foreign), apart from the plugin.
#pragma once

#include <string>
#include <vector>

#include "fxhost/check/check_row.h"
#include "host/ffgl_records.h"

namespace fxhost {

struct AnswerSeen {
  FFUInt32 code = 0;
  const char* label = "";    // "set time"
  bool answersText = false;  // a text pointer is the answer: null is a failure too
  FFMixed answer{0};
};

// instanceWords: "a null instance", "a foreign instance".
Findings JudgeInstanceAnswers(const std::vector<AnswerSeen>& answers, const std::string& instanceWords);

}  // namespace fxhost
