// Finding ffmpeg and ffprobe: a program named by the environment variable comes first and alone,
// then, where the platform looks there, fxhost's own folder, then PATH in order; a message says
// where to put a program that is nowhere.
#include "fxhost/platform/program_location.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using fxhost::LocateProgram;
using fxhost::ProgramPlaces;

// The separator, folder ending, extension and own folder keep their defaults, and the expected
// results below rest on those: PATH splits at colons and a name is joined to its folder with a
// slash.
ProgramPlaces LinuxPlaces() {
  ProgramPlaces places;
  places.variable = "FXHOST_FFMPEG";
  places.package = "ffmpeg";
  // The two colons in a row make an empty entry between the real folders, so a search that reaches
  // /usr/bin has to step over it.
  places.path = "/home/vj/bin::/usr/bin";
  return places;
}

ProgramPlaces WindowsPlaces() {
  ProgramPlaces places = LinuxPlaces();
  places.ownFolder = "C:\\Tools\\fxhost";
  // The second folder already ends in a backslash, so joining must not add another: the expected
  // path is C:\ffmpeg\bin\ffmpeg.exe. The closing semicolon leaves an empty last entry.
  places.path = "C:\\Windows\\system32;C:\\ffmpeg\\bin\\;";
  places.separator = ';';
  places.folderEnd = '\\';
  places.extension = ".exe";
  return places;
}

TEST(ProgramLocation, FirstPlaceThatHoldsTheProgram) {
  struct Case {
    std::string label;
    ProgramPlaces places;
    std::string name;
    std::set<std::string> programs;  // the files that are programs
    std::string found;
  };
  ProgramPlaces named = WindowsPlaces();
  named.named = "D:\\ff\\ffmpeg.exe";
  ProgramPlaces namedLinux = LinuxPlaces();
  namedLinux.named = "/opt/ff/ffmpeg";
  const std::vector<Case> cases = {
      {"PATH in order",
       LinuxPlaces(),
       "ffmpeg",
       {"/home/vj/bin/ffmpeg", "/usr/bin/ffmpeg"},
       "/home/vj/bin/ffmpeg"},
      {"a later folder of PATH", LinuxPlaces(), "ffmpeg", {"/usr/bin/ffmpeg"}, "/usr/bin/ffmpeg"},
      {"the variable first", namedLinux, "ffmpeg", {"/opt/ff/ffmpeg", "/usr/bin/ffmpeg"}, "/opt/ff/ffmpeg"},
      {"beside fxhost.exe before PATH",
       WindowsPlaces(),
       "ffmpeg",
       {"C:\\Tools\\fxhost\\ffmpeg.exe", "C:\\ffmpeg\\bin\\ffmpeg.exe"},
       "C:\\Tools\\fxhost\\ffmpeg.exe"},
      {"PATH's folder ending in a backslash",
       WindowsPlaces(),
       "ffmpeg",
       {"C:\\ffmpeg\\bin\\ffmpeg.exe"},
       "C:\\ffmpeg\\bin\\ffmpeg.exe"},
      {"a name with .exe keeps it",
       WindowsPlaces(),
       "ffprobe.exe",
       {"C:\\ffmpeg\\bin\\ffprobe.exe"},
       "C:\\ffmpeg\\bin\\ffprobe.exe"},
      {"the variable before fxhost's folder",
       named,
       "ffmpeg",
       {"D:\\ff\\ffmpeg.exe", "C:\\Tools\\fxhost\\ffmpeg.exe"},
       "D:\\ff\\ffmpeg.exe"},
      {"a path is taken as it is", LinuxPlaces(), "./tools/ffmpeg", {}, "./tools/ffmpeg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Keeps the paths the search asks about, since the result alone cannot show that a wrong place
    // was tried and passed over.
    std::vector<std::string> asked;
    // Stands in for the file system: a path is a program just when the case lists it, so the test
    // needs no such files on the machine.
    const auto isProgram = [&](const std::string& path) {
      asked.push_back(path);
      return c.programs.count(path) > 0;
    };
    std::string found;
    std::string error;
    // The last case lists no programs and still expects success, so a name that holds a folder
    // must be accepted even though the callback would answer false.
    EXPECT_TRUE(LocateProgram(c.name, c.places, isProgram, &found, &error)) << error;
    EXPECT_EQ(found, c.found);
    // The empty entry of PATH, which would mean the current folder, is never looked in.
    for (const std::string& path : asked) EXPECT_TRUE(path != "ffmpeg" && path != "/ffmpeg") << path;
  }
}

TEST(ProgramLocation, MissingProgramsSayWhereToPutThem) {
  struct Case {
    std::string label;
    ProgramPlaces places;
    std::string message;
  };
  // PATH stays filled in here, yet the expected message speaks of the variable and its value
  // alone.
  ProgramPlaces named = LinuxPlaces();
  named.named = "/opt/ff/ffmpeg";
  const std::vector<Case> cases = {
      {"Linux", LinuxPlaces(),
       "it is not on PATH: install the ffmpeg package, or name the program with the environment variable "
       "FXHOST_FFMPEG"},
      {"Windows", WindowsPlaces(),
       "it is neither beside fxhost.exe (in 'C:\\Tools\\fxhost') nor on PATH: put ffmpeg.exe beside "
       "fxhost.exe, "
       "or name the program with the environment variable FXHOST_FFMPEG"},
      // A program the user named is not passed over for another.
      {"a named program that is not there", named,
       "FXHOST_FFMPEG names '/opt/ff/ffmpeg', which is not a program"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string found;
    std::string error;
    // Answers no for whatever path is asked, so the lookup has to fail whichever places it tries.
    EXPECT_FALSE(LocateProgram(
        "ffmpeg", c.places, [](const std::string&) { return false; }, &found, &error));
    EXPECT_EQ(error, c.message);
  }
}

}  // namespace
