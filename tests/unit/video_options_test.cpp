// Encoder options as --video-option KEY=VALUE: each becomes ffmpeg's "-KEY" and "VALUE", two
// arguments whatever the value holds; keys that are no option name, and the options that fxhost
// sets itself, are refused with what to use instead.
#include "fxhost/clips/video_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(VideoOptions, EachBecomesAKeyAndOneValue) {
  std::vector<std::string> arguments;
  std::string error;
  ASSERT_TRUE(
      fxhost::VideoOptionArguments({"crf=18", "preset=slow", "b:v=8M", "x264-params=keyint=60:bframes=2",
                                    "metadata=title=a; rm -rf ~", "crf:v:0=17", "movflags=+faststart"},
                                   &arguments, &error))
      << error;
  EXPECT_EQ(arguments,
            (std::vector<std::string>{"-crf", "18", "-preset", "slow", "-b:v", "8M", "-x264-params",
                                      "keyint=60:bframes=2", "-metadata", "title=a; rm -rf ~", "-crf:v:0",
                                      "17", "-movflags", "+faststart"}));
  ASSERT_TRUE(fxhost::VideoOptionArguments({}, &arguments, &error));
  EXPECT_TRUE(arguments.empty());
}

TEST(VideoOptions, WhatIsNoOptionOrIsFxhostsIsRefused) {
  struct Case {
    const char* text;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"crf", "--video-option 'crf': write KEY=VALUE"},
      {"crf=", "--video-option 'crf=': write KEY=VALUE"},
      {"=18", "--video-option '=18': write KEY=VALUE"},
      {"-crf=18", "'-crf' is not an option name"},
      {"c rf=18", "'c rf' is not an option name"},
      {"crf;ls=1", "'crf;ls' is not an option name"},
      {"i=other.mp4", "fxhost sets -i itself; the inputs and the output are fxhost's to choose"},
      {"map=1:v", "fxhost sets -map itself"},
      {"c:v=libx265", "fxhost sets -c:v itself; use --codec"},
      {"r=24", "use --fps"},
      {"s=64x64", "use --size"},
      {"t=3", "use --start and --duration"},
      {"c:a=aac", "fxhost sets -c:a itself; use --audio"},
      {"c:a:0=aac", "fxhost sets -c:a:0 itself; use --audio"},
      {"acodec=aac", "use --audio"},
      // Every spelling of fxhost's own options, with any stream specifier.
      {"r:v=2", "fxhost sets -r:v itself; use --fps"},
      {"s:v=8x8", "fxhost sets -s:v itself; use --size"},
      {"c:v:0=libx265", "fxhost sets -c:v:0 itself; use --codec"},
      {"codec:v:0=libx265", "fxhost sets -codec:v:0 itself; use --codec"},
      {"frames:v=6", "fxhost sets -frames:v itself; use --frames"},
      // Filters, and what they would open.
      {"vf=movie=/etc/passwd", "-vf is a filter"},
      {"filter:v=hflip", "-filter:v is a filter"},
      // Options of ffmpeg itself: a connection opened, files left behind, the cause hidden.
      {"progress=tcp://example.com:1", "-progress is an option of ffmpeg itself"},
      {"pass=1", "-pass is an option of ffmpeg itself"},
      {"loglevel=quiet", "-loglevel is an option of ffmpeg itself"},
      // Options of another stream than the video.
      {"b:a=128k", "'b:a' names a stream other than the video, the one fxhost encodes (write b or b:v)"},
      {"crf:1=18", "'crf:1' names a stream other than the video"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> arguments = {"kept"};
    std::string error;
    EXPECT_FALSE(fxhost::VideoOptionArguments({"crf=18", c.text}, &arguments, &error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(arguments, std::vector<std::string>{"kept"});
  }
}

}  // namespace
