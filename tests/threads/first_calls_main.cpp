// A host's first plugMain calls, made from several render threads at the same moment in a
// process that has not called the plugin before: some threads make their first instance and
// draw frames with it (the defaults first, then treatments with each kind of pre-pass, whose
// programs are built then), the others read the plugin's identity and parameter descriptions
// (codes 0, 4, 5, 15). Every instantiation must succeed, every frame must equal the frame drawn
// afterwards on the main thread alone, and every description must come from one prototype
// instance. Prints each failure and exits with 1; exits with 0 when there is none.
//   thread_first_calls INSTANTIATING_THREADS DESCRIBING_THREADS
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fxhost/check/render_threads.h"
#include "fxhost/ffgl/frame_runner.h"
#include "fxhost/ffgl/plugin_library.h"
#include "fxhost/platform/headless_context.h"
#include "gl/gl.h"
#include "tests/support/host_fixture.h"

namespace vmtest {
namespace {

using fxhost::Failures;
using fxhost::RunOnRenderThreads;

constexpr int kWidth = 64;
constexpr int kHeight = 48;
// Description rounds per describing thread; the first one races the instantiations.
constexpr int kDescriptionRounds = 20;
constexpr float kEverywhere = 3.0f;

using Settings = std::vector<std::pair<const char*, float>>;

// Set after the first frame, each in turn, so that a thread's first calls are codes 18 and 17:
// the dual-filter pyramid, then one blur-kernel pass.
const std::vector<Settings> kPrepassTreatments = {
    {{"Blur Area", kEverywhere}, {"Blur Type", 0.0f}, {"Blur Amount", 1.0f}},
    {{"Blur Area", kEverywhere}, {"Blur Type", 1.0f}, {"Blur Amount", 1.0f}},
};

// What one thread saw: its frames, or the name pointers its description rounds answered.
struct ThreadRecord {
  std::vector<fxhost::Picture> frames;
  std::vector<const char*> names;
};

std::string ThreadText(int thread) { return "thread " + std::to_string(thread) + ": "; }

// Sets each parameter by its name (codes 5 and 8); false, with a failure, when one is missing
// or refused.
bool Apply(const fxhost::PluginLibrary& plugin, FFInstanceID instance, const Settings& settings,
           const std::string& who, Failures& failures) {
  const FFUInt32 count = plugin.ParamCount();
  for (const auto& [name, value] : settings) {
    FFUInt32 index = 0;
    while (index < count &&
           (plugin.ParamName(index) == nullptr || std::strcmp(plugin.ParamName(index), name) != 0))
      ++index;
    if (index == count || plugin.SetFloatParam(instance, index, value) != FF_SUCCESS) {
      failures.Add(who + "cannot set \"" + name + "\"");
      return false;
    }
  }
  return true;
}

// The frame the instance draws now; empty, with a failure, when code 17 fails.
fxhost::Picture DrawFrame(const fxhost::PluginLibrary& plugin, FFInstanceID instance,
                          const fxhost::FrameRunner& runner, const std::string& who, Failures& failures) {
  if (runner.Process(plugin, instance) == FF_SUCCESS) return runner.ReadOutput();
  failures.Add(who + "code 17 answered the failure value");
  return {};
}

// Code 18, the frames (defaults, then each pre-pass treatment) and code 19 on the calling
// thread's context. Frames stop at the first failure.
std::vector<fxhost::Picture> DrawFirstFrames(const fxhost::PluginLibrary& plugin, const std::string& who,
                                             Failures& failures) {
  const FFInstanceID instance = plugin.Instantiate(FFGLViewportStruct{0, 0, kWidth, kHeight});
  if (instance == nullptr) {
    failures.Add(who + "code 18 answered the failure value");
    return {};
  }
  fxhost::FrameRunner runner;
  std::vector<fxhost::Picture> frames;
  std::string error;
  if (!runner.Create(DetailedPicture(kWidth, kHeight), kWidth, kHeight, kWidth, kHeight, &error)) {
    failures.Add(who + error);
  } else {
    frames.push_back(DrawFrame(plugin, instance, runner, who, failures));
    for (const Settings& treatment : kPrepassTreatments) {
      if (frames.back().rgba.empty() || !Apply(plugin, instance, treatment, who, failures)) break;
      frames.push_back(DrawFrame(plugin, instance, runner, who, failures));
    }
  }
  if (const GLenum glError = glGetError(); glError != GL_NO_ERROR) {
    failures.Add(who + "GL error " + std::to_string(glError));
  }
  plugin.Deinstantiate(instance);
  runner.Release();
  return frames;
}

// The name pointers of every parameter (code 4 first, as it makes the prototype); types and
// identity are checked on the way.
std::vector<const char*> Describe(const fxhost::PluginLibrary& plugin, const std::string& who,
                                  Failures& failures) {
  std::vector<const char*> names;
  const FFUInt32 count = plugin.ParamCount();
  if (count == 0 || count == FF_FAIL) failures.Add(who + "code 4 answered " + std::to_string(count));
  for (FFUInt32 index = 0; index < count && count != FF_FAIL; ++index) {
    names.push_back(plugin.ParamName(index));
    if (names.back() == nullptr)
      failures.Add(who + "code 5 answered null for index " + std::to_string(index));
    if (plugin.ParamType(index) == FF_FAIL) {
      failures.Add(who + "code 15 answered the failure value for index " + std::to_string(index));
    }
  }
  const PluginInfoStruct* info = plugin.Info();
  if (info == nullptr || std::memcmp(info->PluginUniqueID, "OV03", 4) != 0) {
    failures.Add(who + "code 0 answered no identity \"OV03\"");
  }
  return names;
}

std::vector<const char*> DescribeRepeatedly(const fxhost::PluginLibrary& plugin, const std::string& who,
                                            Failures& failures) {
  const std::vector<const char*> first = Describe(plugin, who, failures);
  for (int round = 1; round < kDescriptionRounds; ++round) {
    if (Describe(plugin, who, failures) != first) failures.Add(who + "the names moved between rounds");
  }
  return first;
}

// The frame drawn on the main thread with nothing else running, and the names it reads.
ThreadRecord Reference(const fxhost::PluginLibrary& plugin, Failures& failures) {
  ThreadRecord reference;
  fxhost::HeadlessContext context;
  std::string error;
  if (!context.Create(4, 1, &error)) {
    failures.Add("main thread: " + error);
    return reference;
  }
  reference.frames = DrawFirstFrames(plugin, "main thread: ", failures);
  // A treatment that left the picture as it was would prove nothing about its passes.
  for (size_t frame = 1; frame < reference.frames.size(); ++frame) {
    if (PictureDifference(reference.frames[frame], reference.frames[0]).empty()) {
      failures.Add("main thread: treatment " + std::to_string(frame) + " drew the unchanged picture");
    }
  }
  reference.names = Describe(plugin, "main thread: ", failures);
  context.Release();
  return reference;
}

void Compare(const std::vector<ThreadRecord>& records, int instantiating, const ThreadRecord& reference,
             Failures& failures) {
  for (int thread = 0; thread < static_cast<int>(records.size()); ++thread) {
    const ThreadRecord& record = records[static_cast<size_t>(thread)];
    if (thread < instantiating) {
      // A missing or empty frame's failure is already reported.
      for (size_t frame = 0; frame < record.frames.size() && frame < reference.frames.size(); ++frame) {
        if (record.frames[frame].rgba.empty()) continue;
        const std::string difference = PictureDifference(record.frames[frame], reference.frames[frame]);
        if (!difference.empty()) {
          failures.Add(ThreadText(thread) + "frame " + std::to_string(frame + 1) + " differs: " + difference);
        }
      }
    } else if (record.names != reference.names) {
      failures.Add(ThreadText(thread) + "names answered from another prototype");
    }
  }
}

int Run(int instantiating, int describing) {
  fxhost::PluginLibrary plugin;
  std::string error;
  if (!plugin.Open(VM_PLUGIN_PATH, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  Failures failures;
  std::vector<ThreadRecord> records(static_cast<size_t>(instantiating + describing));
  RunOnRenderThreads(instantiating + describing, failures, [&](int thread) {
    ThreadRecord& record = records[static_cast<size_t>(thread)];
    if (thread < instantiating) {
      record.frames = DrawFirstFrames(plugin, ThreadText(thread), failures);
    } else {
      record.names = DescribeRepeatedly(plugin, ThreadText(thread), failures);
    }
  });
  Compare(records, instantiating, Reference(plugin, failures), failures);
  plugin.Deinitialise();
  plugin.Close();
  std::fputs(failures.Text().c_str(), stderr);
  return failures.Empty() ? 0 : 1;
}

}  // namespace
}  // namespace vmtest

int main(int argc, char** argv) {
  const int instantiating = argc == 3 ? std::atoi(argv[1]) : 0;
  const int describing = argc == 3 ? std::atoi(argv[2]) : 0;
  if (instantiating < 0 || describing < 0 || instantiating + describing == 0) {
    std::fprintf(stderr, "usage: thread_first_calls INSTANTIATING_THREADS DESCRIBING_THREADS\n");
    return 2;
  }
  return vmtest::Run(instantiating, describing);
}
