/*
 * Turns the command's words into a path and a size, draws the test picture at that size and writes
 * it as a PNG. Parsing finishes before anything is drawn or written, so a bad command line leaves
 * no file. Both steps report through the same error string, and the exit code tells a usage
 * mistake from a failed write.
 */
#include "fxhost/testpicture_command.h"

#include "fxhost/command_options.h"
#include "fxhost/png_io.h"
#include "fxhost/test_picture.h"

namespace fxhost {
namespace {

struct TestPictureArguments {
  std::string out;
  int width = kTestPictureWidth;
  int height = kTestPictureHeight;
};

bool ParseTestPictureArguments(const std::vector<std::string>& words, TestPictureArguments* arguments,
                               std::string* error) {
  CommandOptions options;
  if (!ParseCommandOptions(words, {{"--out", false}, {"--size", false}}, &options, error)) return false;
  // A stray word that belongs to no option gets the same answer as a missing --out.
  if (!options.positional.empty() || !options.Has("--out")) {
    *error = "give --out";
    return false;
  }
  // Without --size the default sides already in the struct stand.
  if (options.Has("--size") && !ParseSize(options.Value("--size"), &arguments->width, &arguments->height)) {
    *error = "--size '" + options.Value("--size") + "' is not WxH with sides 1 to " +
             std::to_string(kMaxPictureSide);
    return false;
  }
  arguments->out = options.Value("--out");
  return true;
}

}  // namespace

int RunTestPictureCommand(const std::vector<std::string>& words, std::ostream& /*out*/, std::ostream& err) {
  TestPictureArguments arguments;
  std::string error;
  if (!ParseTestPictureArguments(words, &arguments, &error)) {
    err << "fxhost testpicture: " << error << "\nusage: fxhost " << kTestPictureCommand.name << " "
        << kTestPictureCommand.arguments << "\n";
    return kExitUsage;
  }
  if (!WritePng(arguments.out, MakeTestPicture(arguments.width, arguments.height), &error)) {
    err << "fxhost testpicture: " << error << "\n";
    return kExitFailure;
  }
  return kExitSuccess;
}

}  // namespace fxhost
