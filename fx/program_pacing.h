// When programs are built and which one draws a frame: the rules, apart from GL, like the frame
// plan. A program body has one full program (no definitions: every branch reads its uniforms),
// which draws any frame, and variants specialised for one frame's branches, which draw only those
// frames and draw them faster. A link on the host's thread stalls the host's picture, so a frame
// never waits for a variant: it draws with the full program until its variant is linked, and
// variants are built when the settings rest, and only where the full program is slow.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace fx {

// How the driver links: on the calling thread (a program is complete when glLinkProgram returns),
// or on threads of its own, where completion is polled without waiting.
enum class LinkMode { kOnCallingThread, kInParallel };

// Whether variants pay on this renderer. Undecided until the full program's draws are measured.
enum class Specialising { kUndecided, kYes, kNo };

struct LinkRules {
  LinkMode mode;
  // Frames, the frame of the change included, that the settings keep the programs they want
  // before those programs' variants are built: a run of changes (a performer scrolling through a
  // menu) builds only the variants of where it stops.
  int restFrames;
  // A change that follows a rest builds its variants in its own frame. Where links block, one
  // link at once costs a single change less than the full program's frames until the rest and
  // the link after them (on llvmpipe the full composite draws a 1080p frame in about 100 ms,
  // a variant in 10 to 40, and a variant links and compiles in about 100).
  bool buildChangeAfterRest;
  // The full programs are started with the instance (InitGL), so that no frame links one: where
  // links run in parallel this costs InitGL nothing, since it waits only for the program its
  // first frame draws with. Where links block, the full programs would more than double InitGL
  // (llvmpipe links the two in about 70 ms, against about 25 for all InitGL builds otherwise);
  // they are then built in the first frame of a run that needs each, once per instance.
  bool fullProgramsAhead;
};

inline constexpr std::array<LinkRules, 2> kLinkRules = {{
    // clang-format off
    //        mode                         rest    build a change  full programs
    //                                     frames  after a rest    ahead
    LinkRules{LinkMode::kOnCallingThread,  3,      true,           false},
    LinkRules{LinkMode::kInParallel,       3,      false,          true},
    // clang-format on
}};

// A row per link mode, in the order of the enum.
static_assert(kLinkRules[0].mode == LinkMode::kOnCallingThread &&
              kLinkRules[1].mode == LinkMode::kInParallel);

// The budget of the full program's draw, at the host's frame size: 1 ms. A host at 60 frames per
// second has 16.7 ms for all it draws, several layers and effects; a full program within a
// sixteenth of that costs the host little, and the part of it a variant could save never repays a
// link, which stalls the host's thread for tens to hundreds of milliseconds the first time a
// combination of settings is built.
inline constexpr double kFullDrawBudgetMilliseconds = 1.0;
// Measured draws the verdict takes the median of.
inline constexpr int kFullDrawsMeasured = 3;

// What the renderer is, read once per instance while its context is current.
struct RendererFacts {
  // It rasterises on the CPU: variants always pay there, and its timer queries may not time a
  // draw (llvmpipe's report about 1 ms for a composite that takes 120).
  bool softwareRasteriser = false;
  // It answers GL_COMPLETION_STATUS_KHR: a link's completion can be asked without waiting.
  bool pollsLinks = false;
};

// Where one program body's variant and full program stand.
enum class BuildState { kAbsent, kPending, kReady, kFailed };

enum class Drawn { kVariant, kFull };

struct ProgramChoice {
  Drawn draw;
  bool buildVariant;  // build the variant now (in parallel: start it)
};

// One instance's pacing of its program builds: what it has learnt of the renderer and the driver,
// and how long the frames have wanted the programs they want.
class ProgramPacing {
 public:
  // InitGL: the renderer, and the programs its settings want. Those settings count as rested, so
  // that whatever a host sets before the first frame is a single change.
  void Start(const RendererFacts& renderer, const std::string& wanted);
  // Each frame, before its programs are chosen: the programs the frame wants, as one text.
  void NextFrame(const std::string& wanted);

  ProgramChoice Choose(BuildState variant, BuildState full) const;

  // Whether a link was complete when glLinkProgram returned: one that was not shows the driver
  // links in parallel.
  void NoteLink(bool completeOnReturn);
  // The measured time of one draw of the full program.
  void NoteFullDraw(double milliseconds);

  const LinkRules& Rules() const;
  Specialising Verdict() const { return verdict_; }
  // Whether the full program's draws are measured: not on a software rasteriser, whose verdict
  // is known.
  bool MeasuresFullDraws() const { return !renderer_.softwareRasteriser; }
  bool PollsLinks() const { return renderer_.pollsLinks; }

 private:
  bool Timely() const;

  RendererFacts renderer_;
  LinkMode mode_ = LinkMode::kOnCallingThread;
  std::vector<double> fullDraws_;  // the latest measurements, oldest first
  Specialising verdict_ = Specialising::kUndecided;
  std::string wanted_;
  int steadyFrames_ = 0;          // frames, this one included, that wanted what this one wants
  int previousSteadyFrames_ = 0;  // how long the programs wanted before the last change were
};

}  // namespace fx
