/*
 * Turns each answer that is not a refusal into one finding, in the order the answers were seen.
 */
#include "fxhost/check/answer_rules.h"

#include <cstdio>

namespace fxhost {

Findings JudgeInstanceAnswers(const std::vector<AnswerSeen>& answers, const std::string& instanceWords) {
  Findings findings;
  for (const AnswerSeen& seen : answers) {
    // A zero passes only where text is expected; from any other code it is reported as "0x0".
    if (seen.answer.bits == FF_FAIL || (seen.answersText && seen.answer.bits == 0)) continue;
    char answer[32];
    std::snprintf(answer, sizeof answer, "0x%llX", static_cast<unsigned long long>(seen.answer.bits));
    findings.push_back("code " + std::to_string(seen.code) + " (" + seen.label + ") answered " + answer +
                       " for " + instanceWords + ": answer the failure value 0xFFFFFFFF and touch nothing");
  }
  return findings;
}

}  // namespace fxhost
