// What becomes of a clip's sound in each kind of result, by the table of containers: copied where
// the container takes the codec, encoded with its usual codec where not, left out with a note
// where no sound goes; and the arguments ffmpeg gets for each, --start included.
#include "fxhost/clips/sound_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fxhost/clips/clip_writer.h"

namespace {

using fxhost::SoundAction;
using fxhost::SoundChoice;

// Each row names the result, the codecs of the input's sound streams and the choice asked for,
// then the plan expected. With kAuto, one stream that the container does not take has them all
// encoded: "aac" with "vorbis" in .mp4 gives "aac" for both. kCopy is followed even where kAuto
// would encode, as for "aac" in .webm.
TEST(SoundPlan, EachContainerCopiesWhatItTakesAndEncodesTheRest) {
  struct Case {
    const char* out;
    std::vector<std::string> codecs;
    SoundChoice choice;
    SoundAction action;
    const char* encoder;
    // Only the start of the note, so a row may stop before the note's end.
    const char* note;  // "" for none
  };
  // A note appears only where sound is dropped without the user having asked for it. An input with
  // no streams, or the choice kNone, gives kNone and an empty note. "a.MP4" shows that the
  // extension's case does not matter.
  const std::vector<Case> cases = {
      {"a.mp4", {"aac"}, SoundChoice::kAuto, SoundAction::kCopy, "", ""},
      {"a.MP4", {"aac"}, SoundChoice::kAuto, SoundAction::kCopy, "", ""},
      {"a.webm", {"aac"}, SoundChoice::kAuto, SoundAction::kEncode, "libopus", ""},
      {"a.webm", {"opus"}, SoundChoice::kAuto, SoundAction::kCopy, "", ""},
      {"a.mp4", {"pcm_s16le"}, SoundChoice::kAuto, SoundAction::kEncode, "aac", ""},
      {"a.mov", {"pcm_s16le"}, SoundChoice::kAuto, SoundAction::kCopy, "", ""},
      {"a.mkv", {"pcm_s16le", "aac"}, SoundChoice::kAuto, SoundAction::kCopy, "", ""},
      {"a.mp4", {"aac", "vorbis"}, SoundChoice::kAuto, SoundAction::kEncode, "aac", ""},  // every stream
      {"a.avi", {"aac"}, SoundChoice::kAuto, SoundAction::kEncode, "libmp3lame", ""},
      {"a.nut", {"aac"}, SoundChoice::kAuto, SoundAction::kEncode, "", ""},  // unknown: ffmpeg's choice
      {"a.gif",
       {"aac"},
       SoundChoice::kAuto,
       SoundAction::kNone,
       "",
       "a .gif file carries no sound, so the input's sound is left out"},
      {"a.y4m", {"aac"}, SoundChoice::kAuto, SoundAction::kNone, "", "a .y4m file carries no sound"},
      {"a.png", {"aac"}, SoundChoice::kAuto, SoundAction::kNone, "", "a .png file carries no sound"},
      {"a.gif", {}, SoundChoice::kAuto, SoundAction::kNone, "", ""},
      {"a.gif", {"aac"}, SoundChoice::kNone, SoundAction::kNone, "", ""},
      {"a.mp4", {}, SoundChoice::kEncode, SoundAction::kNone, "", ""},
      {"a.mp4", {"aac"}, SoundChoice::kNone, SoundAction::kNone, "", ""},
      {"a.mp4", {"aac"}, SoundChoice::kEncode, SoundAction::kEncode, "aac", ""},
      {"a.webm", {"aac"}, SoundChoice::kCopy, SoundAction::kCopy, "", ""},  // as asked
  };
  for (const Case& c : cases) {
    // Several rows share a result name, so the trace adds the number of codecs and the choice to
    // tell them apart.
    SCOPED_TRACE(std::string(c.out) + " " + std::to_string(c.codecs.size()) + " " +
                 std::to_string(static_cast<int>(c.choice)));
    fxhost::SoundPlan plan;
    std::string note;
    std::string error;
    ASSERT_TRUE(fxhost::PlanSound(c.out, c.codecs, c.choice, &plan, &note, &error)) << error;
    EXPECT_EQ(plan.action, c.action);
    EXPECT_EQ(plan.encoder, c.encoder);
    // Cuts the note to the expected length before comparing. An expected "" would therefore match
    // whatever the note holds, which is why the next line also requires both to be empty or
    // neither.
    EXPECT_EQ(note.substr(0, std::string(c.note).size()), c.note);
    EXPECT_EQ(note.empty(), *c.note == '\0');
  }
}

// kAuto leaves the sound out of a .gif with a note, but an explicit request for sound fails, with
// an error that names the option to use instead.
TEST(SoundPlan, SoundAskedOfAResultWithoutSoundIsRefused) {
  for (const SoundChoice choice : {SoundChoice::kCopy, SoundChoice::kEncode}) {
    fxhost::SoundPlan plan;
    std::string note;
    std::string error;
    EXPECT_FALSE(fxhost::PlanSound("a.gif", {"aac"}, choice, &plan, &note, &error));
    EXPECT_NE(error.find("a .gif file carries no sound (--audio none leaves it out)"), std::string::npos)
        << error;
  }
  // Starts at a value other than the one parsed, so the check for kEncode shows that the call
  // wrote it.
  fxhost::SoundChoice choice = SoundChoice::kAuto;
  EXPECT_TRUE(fxhost::ParseSoundChoice("encode", &choice));
  EXPECT_EQ(choice, SoundChoice::kEncode);
  // The words are matched with their case: "Copy" with a capital is refused.
  EXPECT_FALSE(fxhost::ParseSoundChoice("Copy", &choice));
}

// The sound's input and codec arguments as ffmpeg gets them; copied sound after a start leaves
// out the packets before it, unless the container's edit lists cut it there.
TEST(SoundPlan, TheEncoderGetsTheSoundAsPlanned) {
  struct Case {
    const char* out;
    SoundAction action;
    const char* encoder;
    // True where the container's edit lists cut copied sound at the start.
    bool cuts;
    double start;
    std::vector<std::string> sound;  // the arguments after "pipe:0", up to the video's
  };
  // "-ss" appears only for a start above 0, and "-copypriorss 0" only for copied sound with such a
  // start and no edit lists: the first row has it, the second and third do not. An encode without
  // a named encoder passes no "-c:a", which leaves the choice to ffmpeg. In the maps, input 0 is
  // the pipe with the video and input 1 the file with the sound.
  const std::vector<Case> cases = {
      {"a.mkv",
       SoundAction::kCopy,
       "",
       false,
       1.5,
       {"-ss", "1.5", "-t", "2", "-i", "file:in.mp4", "-map", "0:v", "-map", "1:a", "-c:a", "copy",
        "-copypriorss", "0"}},
      {"a.mp4",
       SoundAction::kCopy,
       "",
       true,
       1.5,
       {"-ss", "1.5", "-t", "2", "-i", "file:in.mp4", "-map", "0:v", "-map", "1:a", "-c:a", "copy"}},
      {"a.mkv",
       SoundAction::kCopy,
       "",
       false,
       0.0,
       {"-t", "2", "-i", "file:in.mp4", "-map", "0:v", "-map", "1:a", "-c:a", "copy"}},
      {"a.webm",
       SoundAction::kEncode,
       "libopus",
       false,
       1.5,
       {"-ss", "1.5", "-t", "2", "-i", "file:in.mp4", "-map", "0:v", "-map", "1:a", "-c:a", "libopus"}},
      {"a.nut",
       SoundAction::kEncode,
       "",
       false,
       0.0,
       {"-t", "2", "-i", "file:in.mp4", "-map", "0:v", "-map", "1:a"}},
      {"a.gif", SoundAction::kNone, "", false, 1.5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    // The members are set by position, so this list must follow the order in which ClipOutput
    // declares them.
    fxhost::ClipOutput output{c.out,
                              8,
                              8,
                              {"30", 30.0},
                              "",
                              {"-crf", "18"},
                              "in.mp4",
                              {c.start, 2.0},
                              {c.action, c.encoder, c.cuts},
                              false,
                              ""};
    const std::vector<std::string> command = fxhost::EncodeCommand(output, "t.mkv");
    const auto afterPipe = std::find(command.begin(), command.end(), "pipe:0") + 1;
    // The search starts after the pipe, so the two iterators enclose just the sound's arguments.
    // Without sound they are equal, and the range is empty as the .gif row expects.
    const auto video = std::find(afterPipe, command.end(), "-pix_fmt");
    EXPECT_EQ(std::vector<std::string>(afterPipe, video), c.sound);
    // Compares through to the end of the command, so an extra argument after the video's would
    // fail too. The file written is the "t.mkv" passed to EncodeCommand, not the row's result
    // name. The outer parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(std::vector<std::string>(video, command.end()),
              (std::vector<std::string>{"-pix_fmt", "yuv420p", "-crf", "18", "-y", "file:t.mkv"}));
  }
}

}  // namespace
