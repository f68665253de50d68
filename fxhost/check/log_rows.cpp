#include "fxhost/check/log_rows.h"

#include <mutex>
#include <string>
#include <vector>

#include "fxhost/check/check_frames.h"
#include "fxhost/check/check_session.h"
#include "fxhost/check/identity_rules.h"

namespace fxhost {
namespace {

// What the callback received, by whether the host had taken it back; the plugin may log from
// any thread.
struct LogRecord {
  std::mutex mutex;
  bool takenBack = false;
  std::vector<std::string> texts;
  size_t afterTakenBack = 0;
};

LogRecord g_log;

void RecordLog(const char* text) {
  const std::lock_guard<std::mutex> lock(g_log.mutex);
  if (g_log.takenBack) {
    ++g_log.afterTakenBack;
  } else {
    g_log.texts.emplace_back(text != nullptr ? text : "");
  }
}

// An instance made, drawn at the defaults and with every parameter moved, and destroyed: what a
// plugin might log about.
void UseAnInstance(CheckSession& session, FrameRunner& runner) {
  const PluginLibrary& plugin = session.Plugin();
  const FFInstanceID instance = MakeInstance(plugin, kFrameSize);
  if (instance == nullptr) return;
  DrawFrame(plugin, instance, runner, FrameInputs(plugin));
  SendValues(plugin, instance, MovedValues(session.Params()));
  DrawFrame(plugin, instance, runner, FrameInputs(plugin));
  plugin.Deinstantiate(instance);
}

}  // namespace

Findings CheckLog(CheckSession& session) {
  const PluginLibrary& plugin = session.Plugin();
  Findings findings;
  FrameRunner runner;
  if (!MakeRunner(kFrameSize, kFrameSize, kFrameSize, &runner, &findings)) return findings;
  {
    const std::lock_guard<std::mutex> lock(g_log.mutex);
    g_log.takenBack = false;
    g_log.texts.clear();
    g_log.afterTakenBack = 0;
  }
  session.Step("an instance with a log callback registered (SetLogCallback)");
  plugin.SetLogCallback(RecordLog);
  UseAnInstance(session, runner);
  session.Step("an instance after the log callback was taken back (SetLogCallback with null)");
  plugin.SetLogCallback(nullptr);
  {
    const std::lock_guard<std::mutex> lock(g_log.mutex);
    g_log.takenBack = true;
  }
  UseAnInstance(session, runner);
  runner.Release();
  const std::lock_guard<std::mutex> lock(g_log.mutex);
  return JudgeLog(g_log.texts, g_log.afterTakenBack);
}

}  // namespace fxhost
