/*
 * Keeps a small fixed registry of running children, temporary files and the plugin call in
 * progress, and cleans up from it when fxhost ends abruptly. Ordinary code fills it through the
 * Note and Forget functions and InsidePlugin; EndInterrupted, OnUnexpectedExit and OnCrash kill
 * and remove what is noted, then print one line. Those three can run in a signal handler at an
 * arbitrary moment, so the shared state is atomics and fixed arrays, and the line is built on the
 * stack. WatchCommand must come before a command's work and EndCommandWatch after it, because the
 * exit and crash paths do nothing while watching is false.
 */
#include "fxhost/platform/abrupt_end.h"

#include <atomic>
#include <cstring>

#include "fxhost/platform/abrupt_end_system.h"
#include "fxhost/platform/interruption.h"

namespace fxhost {
namespace {

// Far more than one command holds at once: a decoder, an encoder and ffprobe; a clip's file.
constexpr std::size_t kChildSlots = 8;
constexpr std::size_t kFileSlots = 4;
constexpr std::size_t kPathBytes = 4096;
constexpr std::size_t kPrefixBytes = 64;
constexpr std::size_t kLineBytes = 512;
constexpr long long kOutsidePlugin = -1;
constexpr const char* kNothingWritten = "; nothing was written";

// A file's slot is taken, then filled, then noted, so that a handler reads only whole paths.
enum SlotState : int { kFree, kFilling, kNoted };

struct FileSlot {
  std::atomic<int> state{kFree};
  char path[kPathBytes];
};

// 0 marks a free slot.
std::atomic<long long> children[kChildSlots];
FileSlot files[kFileSlots];
// Wider than the unsigned code it holds, so kOutsidePlugin, -1, cannot equal a real code.
std::atomic<long long> insideCode{kOutsidePlugin};
std::atomic<bool> watching{false};
std::atomic<int> failure{1};
std::atomic<bool> writing{true};
char prefix[kPrefixBytes] = "fxhost: ";

// One line put together without taking memory, as a signal handler must.
class Line {
 public:
  Line() { *this << prefix; }
  // Text that does not fit is cut at the end of the buffer. text_ has no terminator; size_ alone
  // says how much is used.
  Line& operator<<(const char* text) {
    const std::size_t length = std::strlen(text);
    const std::size_t room = sizeof text_ - size_;
    const std::size_t copied = length < room ? length : room;
    std::memcpy(text_ + size_, text, copied);
    size_ += copied;
    return *this;
  }
  Line& operator<<(long long number) {
    char digits[24];
    std::size_t count = 0;
    // Negating as unsigned keeps the lowest long long correct, which has no positive counterpart.
    // Digits come out last first, so -17 is collected as "71", then written as "-" and "17".
    unsigned long long magnitude =
        number < 0 ? 0ull - static_cast<unsigned long long>(number) : static_cast<unsigned long long>(number);
    do {
      digits[count++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (number < 0) *this << "-";
    char text[24];
    for (std::size_t i = 0; i < count; ++i) text[i] = digits[count - 1 - i];
    text[count] = '\0';
    return *this << text;
  }
  // "in its plugMain call with code 17", or nothing outside the plugin.
  Line& InPlugin(long long code) {
    if (code == kOutsidePlugin) return *this;
    return *this << " in its plugMain call with code " << code;
  }
  // The line, with what it means for the command's result, and its end.
  void Say() {
    if (writing) *this << kNothingWritten;
    *this << "\n";
    WriteAtOnce(text_, size_);
  }

 private:
  char text_[kLineBytes];
  std::size_t size_ = 0;
};

// The children killed, the files removed.
void UndoLeftovers() {
  for (std::atomic<long long>& child : children) {
    // Emptying the slot in the same step as reading it means that two ends running at once cannot
    // both kill and wait for the same child.
    const long long id = child.exchange(0);
    if (id != 0) KillAndReap(id);
  }
  for (FileSlot& slot : files) {
    // A slot still being filled is skipped because its path may be half copied; its file is not
    // made until the note is complete.
    if (slot.state.load(std::memory_order_acquire) != kNoted) continue;
    RemoveFileAtOnce(slot.path);
    slot.state.store(kFree, std::memory_order_release);
  }
}

}  // namespace

void WatchCommand(const std::string& commandPrefix, int failureStatus, bool writes) {
  // Cut to 63 characters, which leaves room for the terminator.
  const std::size_t length =
      commandPrefix.size() < kPrefixBytes - 1 ? commandPrefix.size() : kPrefixBytes - 1;
  std::memcpy(prefix, commandPrefix.data(), length);
  prefix[length] = '\0';
  failure = failureStatus;
  writing = writes;
  InstallExitHandler();
  InstallCrashHandlers();
  // Set last, so an exit or crash that gets past this flag finds the prefix, status and writing of
  // this command.
  watching = true;
}

void EndCommandWatch() {
  // The exit handler stays registered for the whole process, so this flag is what lets fxhost's
  // own later exit() through untouched.
  watching = false;
  RestoreCrashHandlers();
}

void NoteChild(long long id) {
  for (std::atomic<long long>& child : children) {
    // Declared anew for each slot, because a failed exchange overwrites it with the value it
    // found. With every slot taken, the child goes unnoted.
    long long free = 0;
    if (child.compare_exchange_strong(free, id)) return;
  }
}

void ForgetChild(long long id) {
  for (std::atomic<long long>& child : children) {
    long long noted = id;
    if (child.compare_exchange_strong(noted, 0)) return;
  }
}

void NoteTemporaryFile(const std::string& path) {
  if (path.size() >= kPathBytes) return;
  for (FileSlot& slot : files) {
    int free = kFree;
    if (!slot.state.compare_exchange_strong(free, kFilling)) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    // Pairs with the acquire loads in UndoLeftovers and ForgetTemporaryFile: whoever sees kNoted
    // also sees the whole path.
    slot.state.store(kNoted, std::memory_order_release);
    return;
  }
}

void ForgetTemporaryFile(const std::string& path) {
  for (FileSlot& slot : files) {
    if (slot.state.load(std::memory_order_acquire) == kNoted && path == slot.path) {
      slot.state.store(kFree, std::memory_order_release);
      return;
    }
  }
}

InsidePlugin::InsidePlugin(unsigned code) { insideCode = code; }

// Goes back to "outside" rather than to an earlier code, so these objects must not be nested.
InsidePlugin::~InsidePlugin() { insideCode = kOutsidePlugin; }

void EndInterrupted(Unanswered why) {
  UndoLeftovers();
  Line line;
  line << "interrupted";
  if (why == Unanswered::kSecondSignal) {
    line << " a second time, so fxhost ended at once";
  } else if (insideCode != kOutsidePlugin) {
    line << "; the plugin did not return from its plugMain call with code " << insideCode.load()
         << " within a second, so fxhost ended without waiting for it";
  } else {
    line << "; the command did not stop within a second, so fxhost ended at once";
  }
  line.Say();
  ExitAtOnce(kExitInterrupted);
}

// A plugin that calls exit(3) during code 17 of a writing "fxhost render: " command gives "fxhost
// render: the plugin called exit(3) in its plugMain call with code 17; nothing was written". A
// status of -1 leaves the parentheses empty.
void OnUnexpectedExit(int status) {
  if (!watching) return;
  UndoLeftovers();
  const long long code = insideCode;
  Line line;
  line << (code != kOutsidePlugin ? "the plugin called exit(" : "exit(");
  if (status >= 0) line << static_cast<long long>(status);
  line << ")";
  if (code == kOutsidePlugin) line << " was called before the command ended";
  line.InPlugin(code).Say();
  ExitAtOnce(failure);
}

// Returns instead of exiting, so that the handler can raise the signal again and the process still
// ends by it.
void OnCrash(int signal, const char* name) {
  if (!watching) return;
  UndoLeftovers();
  const long long code = insideCode;
  Line line;
  line << (code != kOutsidePlugin ? "the plugin crashed (" : "fxhost crashed (") << name << ", signal "
       << static_cast<long long>(signal) << ")";
  line.InPlugin(code).Say();
}

}  // namespace fxhost
