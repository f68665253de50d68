// Child processes as fxhost runs ffmpeg: output read to its end, input written until the child
// stops reading (without SIGPIPE ending the test), how a child ended, its standard error kept for
// messages, and neither a child left unwaited nor a descriptor left open, whichever way it ends.
#include "fxhost/platform/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "tests/support/child_census.h"

namespace {

using fxhost::ChildPipe;
using fxhost::ChildProcess;
using vmtest::NoChildren;
using vmtest::OpenDescriptors;

std::string ReadAll(ChildProcess* child) {
  std::string text(1000, '\0');
  text.resize(child->Read(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
  return text;
}

TEST(ChildProcess, OutputIsReadToItsEnd) {
  ChildProcess child;
  std::string error;
  ASSERT_TRUE(child.Start({"sh", "-c", "printf 'abc'; printf 'def'"}, ChildPipe::kFromChild, &error))
      << error;
  EXPECT_EQ(ReadAll(&child), "abcdef");
  std::string failure;
  EXPECT_TRUE(child.Finish(&failure)) << failure;
  EXPECT_TRUE(NoChildren());
}

TEST(ChildProcess, HowAChildEndedAndWhatItSaid) {
  struct Case {
    std::string script;
    std::string failure;
    std::string said;
  };
  const std::vector<Case> cases = {
      {"echo one >&2; echo two >&2; exit 3", "exited with status 3", "one\ntwo"},
      {"echo bye >&2; kill -9 $$", "was killed by signal 9 (Killed)", "bye"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ChildProcess child;
    std::string error;
    ASSERT_TRUE(child.Start({"sh", "-c", c.script}, ChildPipe::kFromChild, &error)) << error;
    EXPECT_EQ(ReadAll(&child), "");
    std::string failure;
    EXPECT_FALSE(child.Finish(&failure));
    EXPECT_EQ(failure, c.failure);
    EXPECT_EQ(child.ErrorOutput(), c.said);
    EXPECT_TRUE(NoChildren());
  }
}

// A caller that gives a child only so long to say something: quiet while it says nothing, what it
// said once it did, the end once its output ended.
TEST(ChildProcess, OutputReadWithATimeLimit) {
  ChildProcess child;
  std::string error;
  ASSERT_TRUE(child.Start({"sh", "-c", "sleep 0.3; printf x"}, ChildPipe::kFromChild, &error)) << error;
  std::uint8_t data[8];
  size_t count = 99;
  EXPECT_EQ(child.ReadSome(data, sizeof data, std::chrono::milliseconds(20), &count), fxhost::ChildOutput::kQuiet);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(child.ReadSome(data, sizeof data, std::chrono::seconds(10), &count), fxhost::ChildOutput::kArrived);
  EXPECT_EQ(std::string(data, data + count), "x");
  EXPECT_EQ(child.ReadSome(data, sizeof data, std::chrono::seconds(10), &count), fxhost::ChildOutput::kEnded);
  std::string failure;
  EXPECT_TRUE(child.Finish(&failure)) << failure;
  EXPECT_TRUE(NoChildren());
}

TEST(ChildProcess, WritesToAChildThatStoppedReadingFail) {
  ChildProcess child;
  std::string error;
  ASSERT_TRUE(child.Start({"sh", "-c", "head -c 10 >/dev/null; exit 0"}, ChildPipe::kToChild, &error))
      << error;
  const std::vector<std::uint8_t> block(1 << 16, 7);
  bool written = true;
  for (int i = 0; i < 64 && written; ++i) written = child.Write(block.data(), block.size());
  EXPECT_FALSE(written);  // and the test process is still here: SIGPIPE did not end it
  std::string failure;
  EXPECT_TRUE(child.Finish(&failure)) << failure;
  EXPECT_TRUE(NoChildren());
}

TEST(ChildProcess, StoppingOrRestartingARunningChildWaitsForIt) {
  ChildProcess child;
  std::string error;
  ASSERT_TRUE(child.Start({"sleep", "30"}, ChildPipe::kFromChild, &error)) << error;
  EXPECT_TRUE(child.IsRunning());
  child.Stop();
  EXPECT_FALSE(child.IsRunning());
  EXPECT_TRUE(NoChildren());
  ASSERT_TRUE(child.Start({"sleep", "30"}, ChildPipe::kToChild, &error)) << error;
  ASSERT_TRUE(child.Start({"sleep", "30"}, ChildPipe::kFromChild, &error)) << error;
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), 0) << "the first sleep is waited for, the second runs";
  child.Stop();
  EXPECT_TRUE(NoChildren());
}

// ffmpeg stalled in a system call, or a program that traps SIGTERM, does not end when asked: the
// kill after the grace ends it.
TEST(ChildProcess, AChildThatIgnoresSigtermIsKilledAfterTheGrace) {
  ChildProcess child;
  std::string error;
  // Exec keeps an ignored signal ignored, so sleep itself ignores SIGTERM.
  ASSERT_TRUE(
      child.Start({"sh", "-c", "trap '' TERM; echo $$; exec sleep 30"}, ChildPipe::kFromChild, &error))
      << error;
  std::string line;
  std::uint8_t byte = 0;
  while (child.Read(&byte, 1) == 1 && byte != '\n') line += static_cast<char>(byte);
  const pid_t id = static_cast<pid_t>(std::atoi(line.c_str()));
  ASSERT_GT(id, 0);
  const auto start = std::chrono::steady_clock::now();
  std::future<void> stopped = std::async(std::launch::async, [&child] { child.Stop(); });
  const bool ended = stopped.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  if (!ended) kill(id, SIGKILL);  // so that the test ends and says why
  stopped.wait();
  EXPECT_TRUE(ended) << "Stop waited for a child that ignores SIGTERM";
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150))
      << "the child had its grace first";
  EXPECT_FALSE(child.IsRunning());
  EXPECT_TRUE(NoChildren());
}

TEST(ChildProcess, AnEndedChildHoldsNoDescriptor) {
  const long before = OpenDescriptors();
  for (const bool stopped : {false, true}) {
    SCOPED_TRACE(stopped ? "stopped" : "finished");
    ChildProcess child;
    std::string error;
    ASSERT_TRUE(child.Start({"sh", "-c", "echo said >&2"}, ChildPipe::kFromChild, &error)) << error;
    EXPECT_GT(OpenDescriptors(), before);
    EXPECT_EQ(ReadAll(&child), "");
    std::string failure;
    if (stopped) {
      child.Stop();
    } else {
      EXPECT_TRUE(child.Finish(&failure)) << failure;
      EXPECT_EQ(child.ErrorOutput(), "said");
    }
    EXPECT_EQ(OpenDescriptors(), before);
  }
}

TEST(ChildProcess, AProgramThatIsNotThereIsNamed) {
  ChildProcess child;
  std::string error;
  EXPECT_FALSE(child.Start({"fxhost-no-such-program"}, ChildPipe::kFromChild, &error));
  EXPECT_EQ(error, "cannot run 'fxhost-no-such-program': No such file or directory");
  EXPECT_FALSE(child.IsRunning());
  EXPECT_TRUE(NoChildren());
}

}  // namespace
