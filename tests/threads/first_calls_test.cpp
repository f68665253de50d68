// A host's first calls from several render threads at once, each run in a fresh process (the
// program thread_first_calls), since what is tested happens only at the first calls: the
// prototype instance and the GL loader are made then.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/host_fixture.h"
#include "tests/support/process_run.h"

namespace vmtest {
namespace {

TEST(FirstCallsTest, FirstInstancesAndDescriptionsFromSeveralThreadsAtOnceAllSucceed) {
  struct Case {
    const char* what;
    int instantiating;
    int describing;
  };
  const Case cases[] = {
      {"four threads make their first instances", 4, 0},
      {"two make instances while two read descriptions", 2, 2},
      {"four threads read descriptions", 0, 4},
  };
  const int runs = RunLength("VM_THREAD_FIRST_CALL_RUNS", 3);
  for (const Case& c : cases) {
    for (int run = 0; run < runs; ++run) {
      const ProcessResult result = RunProcess(
          {VM_FIRST_CALLS_PATH, std::to_string(c.instantiating), std::to_string(c.describing)});
      EXPECT_EQ(result.exitCode, 0) << c.what << ", run " << run << ":\n" << result.err;
    }
  }
}

}  // namespace
}  // namespace vmtest
