// Ends that pass a command's own clean-up by: a plugin that calls exit(), aborts or crashes, a
// second Ctrl-C or SIGTERM, or a first that the command does not answer within a second (a
// plugin that hangs in a frame; interruption.h). Whatever the end, the children fxhost started
// are killed and the temporary files it is writing are removed, so that nothing half done is
// left that looks like a result (an encoder left alone would finish its clip), and fxhost says
// what happened in the command's words.
#pragma once

#include <string>

namespace fxhost {

// While a command runs: an exit() that is not fxhost's own ends fxhost with `failureStatus`
// whatever status it asked for, and a crash ends it as it would, each after the clean-up and a
// line that starts with `prefix` ("fxhost render: ") and, for a command that `writes` a result,
// ends "; nothing was written". EndCommandWatch puts the crash handling back as it was.
void WatchCommand(const std::string& prefix, int failureStatus, bool writes);
void EndCommandWatch();

// A child is noted once it runs and forgotten once it was waited for; a temporary file is noted
// before it is made and forgotten once it was renamed or removed.
void NoteChild(long long id);
void ForgetChild(long long id);
void NoteTemporaryFile(const std::string& path);
void ForgetTemporaryFile(const std::string& path);

// While it lives, the plugin runs the plugMain call of this code, which what an abrupt end says
// names. It only marks; it releases nothing.
class InsidePlugin {
 public:
  explicit InsidePlugin(unsigned code);
  ~InsidePlugin();
  InsidePlugin(const InsidePlugin&) = delete;
  InsidePlugin& operator=(const InsidePlugin&) = delete;
};

// Why an interruption ends fxhost without the command's clean-up.
enum class Unanswered {
  kSecondSignal,  // a second signal came
  kTimeLimit,     // the command did not end within a second of the first
};

// Kills the noted children and waits for them, removes the noted files, says why and exits with
// kExitInterrupted. Safe in a signal handler and on any thread.
[[noreturn]] void EndInterrupted(Unanswered why);

}  // namespace fxhost
