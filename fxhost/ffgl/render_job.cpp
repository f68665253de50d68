/*
 * Drives a chain of plugins through a run of frames. RenderSequence has MakeInstances build one
 * instance per stage, then for each frame lets the feed fill the first runner, has RunFrame take
 * the stages in order, and hands the last runner to the feed. The list of instances is what these
 * steps share: every frame walks it, and so does the clean-up at the end. RenderFrames is the same
 * loop with a feed that changes no input and keeps a single picture.
 */
#include "fxhost/ffgl/render_job.h"

#include "fxhost/ffgl/chain_place.h"

namespace fxhost {
namespace {

bool SetParameters(const PluginLibrary& plugin, FFInstanceID instance,
                   const std::vector<ParamSetting>& settings, std::string* error) {
  // Settings go out in list order and stop at the first refusal; those already accepted stay set
  // on the instance.
  for (const ParamSetting& setting : settings) {
    if (plugin.SetFloatParam(instance, setting.index, setting.value) != FF_SUCCESS) {
      *error = "the plugin refused the value " + std::to_string(setting.value) + " for parameter " +
               std::to_string(setting.index);
      return false;
    }
  }
  return true;
}

bool SetTrackValues(const PluginLibrary& plugin, FFInstanceID instance,
                    const std::vector<KeyframeTrack>& tracks, double time, std::string* error) {
  for (const KeyframeTrack& track : tracks) {
    // A track becomes ordinary settings for this moment, so a refused track value is reported just
    // like a refused fixed setting.
    if (!SetParameters(plugin, instance, TrackSettings(track, time), error)) return false;
  }
  return true;
}

// Where stage i's frames are drawn.
struct StageInstance {
  const RenderStage* stage;
  FrameRunner* runner;
  FFInstanceID instance;
};

bool RunFrame(const std::vector<StageInstance>& instances, const RenderJob& job, int frame,
              std::string* error) {
  const double time = FrameTime(frame, job.framesPerSecond);
  for (size_t place = 0; place < instances.size(); ++place) {
    const StageInstance& made = instances[place];
    const PluginLibrary& plugin = *made.stage->plugin;
    if (!SetTrackValues(plugin, made.instance, made.stage->tracks, time, error)) return false;
    // The time must go first, since Process draws with what the instance holds by then; a refused
    // time skips the drawing. The message counts frames from one, so index 0 is reported as frame
    // 1.
    if (plugin.SetTime(made.instance, time) != FF_SUCCESS ||
        made.runner->Process(plugin, made.instance) != FF_SUCCESS) {
      *error = PluginNamed(place, instances.size()) + " failed frame " + std::to_string(frame + 1);
      return false;
    }
  }
  return true;
}

// An instance of each stage's plugin with its settings sent, or none and *error set.
bool MakeInstances(const RenderJob& job, FrameChain* chain, std::vector<StageInstance>* instances,
                   std::string* error) {
  for (size_t i = 0; i < job.stages.size(); ++i) {
    const RenderStage& stage = job.stages[i];
    FrameRunner& runner = chain->At(i);
    const FFInstanceID instance = stage.plugin->Instantiate(runner.Viewport());
    if (instance == nullptr) {
      *error = PluginNamed(i, job.stages.size()) + " failed to make an instance";
      return false;
    }
    // Listed before its settings are sent: if one is refused, RenderSequence still finds this
    // instance in the list and deinstantiates it.
    instances->push_back(StageInstance{&stage, &runner, instance});
    if (!SetParameters(*stage.plugin, instance, stage.settings, error)) return false;
  }
  return true;
}

// The runner's one input for every frame, and the output of the last.
class StillFeed : public FrameFeed {
 public:
  StillFeed(int frames, Picture* output) : frames_(frames), output_(output) {}
  bool Input(int /*index*/, FrameRunner* /*runner*/, std::string* /*error*/) override { return true; }
  bool Output(int index, const FrameRunner& runner, std::string* /*error*/) override {
    // Only the last frame is read back: with 3 frames that is index 2. With no frames *output
    // stays as it was.
    if (index + 1 == frames_) *output_ = runner.ReadOutput();
    return true;
  }

 private:
  int frames_;
  Picture* output_;
};

}  // namespace

// Computed from the index rather than summed up, so rounding errors do not pile up over a long
// render. Frame 90 at 60 frames per second is at 1.5.
double FrameTime(int index, double framesPerSecond) { return index / framesPerSecond; }

bool RenderSequence(const RenderJob& job, FrameChain* chain, FrameFeed* feed, int* rendered,
                    std::string* error) {
  *rendered = 0;
  // Must be empty before the loop, because an Input that answers false is told apart as end or
  // failure by this text alone.
  error->clear();
  std::vector<StageInstance> instances;
  bool ok = MakeInstances(job, chain, &instances, error);
  for (int frame = 0; ok && frame < job.frames; ++frame) {
    if (!feed->Input(frame, &chain->First(), error)) {
      ok = error->empty();
      break;
    }
    // The feed sees a frame only when all stages succeeded, and the count grows only once the feed
    // has taken it.
    ok = RunFrame(instances, job, frame, error) && feed->Output(frame, chain->Last(), error);
    if (ok) ++*rendered;
  }
  // Reached from success, early end and failure alike, so there is no return above it. After a
  // failed MakeInstances the list holds just the instances that were made.
  for (const StageInstance& made : instances) made.stage->plugin->Deinstantiate(made.instance);
  return ok;
}

bool RenderFrames(const RenderJob& job, FrameChain* chain, Picture* output, std::string* error) {
  StillFeed feed(job.frames, output);
  int rendered = 0;
  return RenderSequence(job, chain, &feed, &rendered, error);
}

}  // namespace fxhost
