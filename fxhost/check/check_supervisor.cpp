/*
 * Runs the rows in worker processes and turns a crash, an exit or a hang into a broken row.
 * RunWorker starts a worker for the pending rows, feeds its output through TakeLines and Take into
 * the report and a WorkerState, and blames one row if the worker ends early. SuperviseRows repeats
 * this with the rows that still lack a result, then copies the results into the report.
 */
#include "fxhost/check/check_supervisor.h"

#include <algorithm>
#include <map>

#include "fxhost/check/check_worker.h"
#include "fxhost/platform/child_process.h"
#include "fxhost/platform/interruption.h"
#include "fxhost/text/number_text.h"

namespace fxhost {
namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kChunk = 4096;

enum class WorkerEnd { kEnded, kNotStarted, kInterrupted };

// What one worker did: results by row, and the row and step it was at when it ended.
struct WorkerState {
  std::map<std::string, RowResult> results;
  // Empty between rows, which RunWorker reads as "blame the first row without a result".
  std::string current;  // the row started and not finished
  std::string step;
};

void Take(const WorkerMessage& message, CheckReport* report, WorkerState* state) {
  switch (message.kind) {
    case WorkerMessage::Kind::kPlugin:
      report->plugin = message.plugin;
      break;
    case WorkerMessage::Kind::kStart:
      state->current = message.row;
      // Replaces the last step of the row before, so that a crash ahead of this row's first step
      // is not told with the wrong words.
      state->step = "the start of the row";
      break;
    case WorkerMessage::Kind::kStep:
      state->step = message.step;
      break;
    case WorkerMessage::Kind::kResult:
      state->results[message.row] = message.result;
      // From here on an end of the worker is no longer this row's doing.
      state->current.clear();
      break;
    case WorkerMessage::Kind::kNone:
      break;
  }
}

// Takes every whole line from the buffer; with `all`, the last unfinished one too.
void TakeLines(std::string* buffer, bool all, CheckReport* report, WorkerState* state) {
  // A read may stop in the middle of a line. From "ab\ncd" this takes "ab" and leaves "cd" in the
  // buffer, where the next read completes it.
  size_t start = 0;
  for (size_t end = buffer->find('\n'); end != std::string::npos; end = buffer->find('\n', start)) {
    Take(ParseWorkerLine(buffer->substr(start, end - start)), report, state);
    start = end + 1;
  }
  buffer->erase(0, start);
  if (all && !buffer->empty()) Take(ParseWorkerLine(*buffer), report, state);
}

std::string LastLine(const std::string& text) {
  const size_t lineBreak = text.rfind('\n');
  return lineBreak == std::string::npos ? text : text.substr(lineBreak + 1);
}

// Runs one worker for the rows, reading its messages until it ends, or stopping it once a step
// takes longer than the limit. A row it started and did not finish, or else the first row it
// did not reach, is broken by how it ended.
WorkerEnd RunWorker(const Supervision& supervision, const std::vector<const CheckRow*>& rows,
                    CheckReport* report, WorkerState* state, std::string* error) {
  std::vector<std::string> argv = {supervision.program, "check", supervision.pluginPath, "--worker"};
  for (const CheckRow* row : rows) {
    argv.push_back("--row");
    argv.push_back(row->name);
  }
  ChildProcess child;
  if (!child.Start(argv, ChildPipe::kFromChild, error)) return WorkerEnd::kNotStarted;
  std::string buffer;
  std::uint8_t chunk[kChunk];
  Clock::time_point deadline = Clock::now() + supervision.stepLimit;
  bool hung = false;
  for (;;) {
    size_t count = 0;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    const ChildOutput output = child.ReadSome(chunk, sizeof chunk, left, &count);
    // Looked at before the output, since an interruption may also have ended the worker, and that
    // must not be blamed on the plugin.
    if (WasInterrupted()) {
      child.Stop();
      return WorkerEnd::kInterrupted;
    }
    if (output == ChildOutput::kEnded) break;
    if (output == ChildOutput::kArrived) {
      buffer.append(reinterpret_cast<const char*>(chunk), count);
      TakeLines(&buffer, false, report, state);
      // Bytes of any kind renew the limit, the plugin's own prints included; it measures silence
      // and not the length of a row.
      deadline = Clock::now() + supervision.stepLimit;
    } else if (Clock::now() >= deadline) {
      hung = true;
      break;
    }
  }
  std::string ending;
  if (hung) {
    child.Stop();
  } else if (!child.Finish(&ending) && WasInterrupted()) {
    return WorkerEnd::kInterrupted;
  }
  // Done before a row is blamed, because the last result may have come without its line break.
  TakeLines(&buffer, true, report, state);
  // With rows a, b and c, where a has its result: if b had started, only b matches; if nothing had
  // started since, b is the first without a result. If all three have theirs, no row is blamed,
  // however the worker ended.
  const auto unfinished = std::find_if(rows.begin(), rows.end(), [&](const CheckRow* row) {
    return state->results.count(row->name) == 0 && (state->current.empty() || state->current == row->name);
  });
  if (unfinished != rows.end()) {
    state->results[(*unfinished)->name] = {
        Verdict::kBroken,
        {hung ? HungFinding(supervision.stepLimit, state->step)
              : EndedFinding(ending.empty() ? "ended" : ending, state->step, LastLine(child.ErrorOutput()))}};
  }
  return WorkerEnd::kEnded;
}

}  // namespace

bool SuperviseRows(const Supervision& supervision, const std::vector<const CheckRow*>& rows,
                   CheckReport* report, std::string* error) {
  WorkerState state;
  std::vector<const CheckRow*> pending = rows;
  while (!pending.empty()) {
    state.current.clear();
    // A worker loads the plugin before it starts a row, so an end during loading is told with this
    // step and falls on the first pending row.
    state.step = "loading the plugin";
    if (RunWorker(supervision, pending, report, &state, error) != WorkerEnd::kEnded) return false;
    // The blamed row has a result too and leaves the list, so the next worker begins after it.
    pending.erase(std::remove_if(pending.begin(), pending.end(),
                                 [&](const CheckRow* row) { return state.results.count(row->name) != 0; }),
                  pending.end());
  }
  // In the order asked for, whichever worker brought the result.
  for (const CheckRow* row : rows) report->rows.push_back({row, state.results[row->name]});
  return true;
}

std::string EndedFinding(const std::string& ending, const std::string& step, const std::string& said) {
  return "the plugin ended the host's process (it " + ending + ") during " + step +
         (said.empty() ? "" : "; it said: " + said) + "; a plugin must never exit or crash its host";
}

std::string HungFinding(std::chrono::milliseconds limit, const std::string& step) {
  // A limit of 2500 ms is told as 2.5 s.
  return "no answer within " + NumberText(static_cast<double>(limit.count()) / 1000.0) + " s during " + step +
         "; the check stopped the plugin there. A host freezes for as long as a call takes: return from "
         "every call in far less than a frame's time";
}

}  // namespace fxhost
