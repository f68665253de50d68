// The pacing of program builds, without GL: which program a frame draws with and whether it
// builds its variant, by how the driver links, what the renderer is and how long the settings have
// rested; the verdict on a renderer's full program from its measured draws; which renderers
// rasterise on the CPU.
#include "fx/program_pacing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fx/renderer_facts.h"

namespace fx {
namespace {

constexpr BuildState kAbsent = BuildState::kAbsent;
constexpr BuildState kPending = BuildState::kPending;
constexpr BuildState kReady = BuildState::kReady;
constexpr BuildState kFailed = BuildState::kFailed;
constexpr Drawn kVariant = Drawn::kVariant;
constexpr Drawn kFull = Drawn::kFull;

// The two differ in the first flag alone, which decides whether full draws are measured before
// variants are built.
constexpr RendererFacts kSoftware{true, true};
constexpr RendererFacts kHardware{false, true};

struct ChoiceCase {
  const char* name;
  // Turned round when passed to NoteLink, which takes whether the link had completed at once.
  bool linksInParallel;
  RendererFacts renderer;
  std::vector<double> fullDraws;  // milliseconds, measured on the frames before
  // The programs the frames after InitGL want, InitGL having wanted "a"; none: InitGL's own choice.
  std::vector<std::string> frames;
  BuildState variant;
  BuildState full;
  // Drawing and building are separate answers: with parallel links the third frame at rest starts
  // the variant while still drawing with the full program.
  Drawn draw;
  bool build;
};

TEST(ProgramPacingTest, ChoosesTheProgramAFrameDrawsWithAndWhetherItBuildsItsVariant) {
  // clang-format off
  const std::vector<ChoiceCase> cases = {
      //    parallel  renderer   full draws       frames                variant   full     draw      build
      {"a ready variant draws",
            false,    kSoftware, {},              {"b"},                kReady,   kAbsent, kVariant, false},
      {"a variant that failed leaves the frame to the full program",
            false,    kSoftware, {},              {"b", "b", "b"},      kFailed,  kAbsent, kFull,    false},
      {"InitGL builds the variant of its settings",
            false,    kSoftware, {},              {},                   kAbsent,  kAbsent, kVariant, true},
      {"linking on the calling thread, a change after a rest links at once",
            false,    kSoftware, {},              {"a", "a", "b"},      kAbsent,  kAbsent, kVariant, true},
      {"... whatever a host set between InitGL and the first frame",
            false,    kSoftware, {},              {"b"},                kAbsent,  kAbsent, kVariant, true},
      {"... a change that follows it draws with the full program",
            false,    kSoftware, {},              {"b", "c"},           kAbsent,  kReady,  kFull,    false},
      {"... and so do the frames until the settings rest",
            false,    kSoftware, {},              {"b", "c", "c"},      kAbsent,  kReady,  kFull,    false},
      {"... whose third frame links the variant",
            false,    kSoftware, {},              {"b", "c", "c", "c"}, kAbsent,  kReady,  kVariant, true},
      {"linking in parallel, a change after a rest draws with the full program",
            true,     kSoftware, {},              {"a", "b"},           kAbsent,  kReady,  kFull,    false},
      {"... the third frame at rest starts the variant",
            true,     kSoftware, {},              {"b", "b", "b"},      kAbsent,  kReady,  kFull,    true},
      {"... which the frames leave to the full program while it is pending",
            true,     kSoftware, {},              {"b", "b", "b", "b"}, kPending, kReady,  kFull,    false},
      {"without a full program the variant draws, built at once",
            true,     kSoftware, {},              {"b", "c"},           kAbsent,  kFailed, kVariant, true},
      {"... or waited for",
            true,     kSoftware, {},              {"b", "c"},           kPending, kFailed, kVariant, false},
      {"a hardware renderer not yet measured builds no variant",
            false,    kHardware, {1.5, 2.0},      {"b", "b", "b"},      kAbsent,  kReady,  kFull,    false},
      {"... nor one whose full program draws within the budget",
            false,    kHardware, {0.4, 5.0, 1.0}, {"b", "b", "b"},      kAbsent,  kReady,  kFull,    false},
      {"... but one whose full program does not",
            false,    kHardware, {0.4, 1.2, 5.0}, {"b", "b", "b"},      kAbsent,  kReady,  kVariant, true},
  };
  // clang-format on
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramPacing pacing;
    // Start has to come before the notes and frames, as it drops a link mode noted earlier and
    // sets "a" as the settings that later frames are compared with.
    pacing.Start(c.renderer, "a");
    pacing.NoteLink(!c.linksInParallel);
    for (const double milliseconds : c.fullDraws) pacing.NoteFullDraw(milliseconds);
    for (const std::string& wanted : c.frames) pacing.NextFrame(wanted);
    // The choice is asked for once, after the last frame, so the expected values describe that
    // frame and not the ones leading up to it.
    const ProgramChoice choice = pacing.Choose(c.variant, c.full);
    EXPECT_EQ(choice.draw, c.draw);
    EXPECT_EQ(choice.buildVariant, c.build);
  }
}

TEST(ProgramPacingTest, TheVerdictFollowsTheMedianOfTheLatestMeasuredDraws) {
  ProgramPacing pacing;
  pacing.Start(kHardware, "a");
  // A hardware renderer has no verdict until it is measured; in the table above, two draws are
  // still too few to build a variant.
  EXPECT_EQ(pacing.Verdict(), Specialising::kUndecided);
  for (const double milliseconds : {4.0, 3.0, 2.0}) pacing.NoteFullDraw(milliseconds);
  EXPECT_EQ(pacing.Verdict(), Specialising::kYes);
  // A smaller frame: the older draws drop out one by one.
  pacing.NoteFullDraw(0.3);
  // The latest three draws are 3.0, 2.0 and 0.3, and their median of 2.0 is still over the budget.
  EXPECT_EQ(pacing.Verdict(), Specialising::kYes);
  // Now the latest three are 2.0, 0.3 and the budget itself, which is the median; a draw that
  // takes exactly the budget counts as within it.
  pacing.NoteFullDraw(kFullDrawBudgetMilliseconds);
  EXPECT_EQ(pacing.Verdict(), Specialising::kNo);

  // Starting again with a software renderer replaces the hardware verdict: it is yes at once, with
  // no draws to wait for.
  pacing.Start(kSoftware, "a");
  EXPECT_FALSE(pacing.MeasuresFullDraws());
  EXPECT_EQ(pacing.Verdict(), Specialising::kYes);
}

TEST(ProgramPacingTest, TheLinkModeIsWhatTheDriverShowedSinceInitGL) {
  ProgramPacing pacing;
  pacing.Start(kSoftware, "a");
  EXPECT_EQ(pacing.Rules().mode, LinkMode::kOnCallingThread) << "until a link is seen pending";
  pacing.NoteLink(true);
  EXPECT_EQ(pacing.Rules().mode, LinkMode::kOnCallingThread);
  // One pending link settles the mode until the next Start, and the completed link after it must
  // not undo that.
  pacing.NoteLink(false);
  pacing.NoteLink(true);
  EXPECT_EQ(pacing.Rules().mode, LinkMode::kInParallel) << "a link that completed at once proves nothing";
  pacing.Start(kSoftware, "a");
  EXPECT_EQ(pacing.Rules().mode, LinkMode::kOnCallingThread) << "a new context may have another driver";
}

TEST(ProgramPacingTest, SoftwareRasterisersAreKnownByTheirRendererText) {
  // Some words occur on both sides: LLVM stands in the text of llvmpipe and of a Radeon card, and
  // Apple in that of a software and a hardware renderer, so a match on either word alone would
  // give a wrong answer.
  const std::vector<std::pair<const char*, bool>> renderers = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"SwiftShader Device (Subzero) (0x0000C0DE)", true},
      {"D3D12 (Microsoft Basic Render Driver)", true},
      {"Apple Software Renderer", true},
      {"AMD Radeon RX 6800 XT (radeonsi, navi21, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
      {"NVIDIA GeForce RTX 3070/PCIe/SSE2", false},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"Apple M1", false},
  };
  for (const auto& [renderer, software] : renderers) {
    EXPECT_EQ(IsSoftwareRasteriser(renderer), software) << renderer;
  }
}

}  // namespace
}  // namespace fx
