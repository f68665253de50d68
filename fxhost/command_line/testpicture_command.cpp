/*
 * Draws a test picture at the asked size and writes it as a PNG, once two rounds of checks have
 * passed. The first round reads the option texts and ends in a usage error; the second covers the
 * output path, the memory estimate and the write itself, and ends in a plain failure. The
 * command's record carries the runner with its help, and the runner asks for that record when it
 * has a message to print.
 */
#include "fxhost/command_line/testpicture_command.h"

#include "fxhost/command_line/command_help.h"
#include "fxhost/command_line/session_options.h"
#include "fxhost/options/testpicture_options.h"
#include "fxhost/pictures/file_kind.h"
#include "fxhost/pictures/memory_budget.h"
#include "fxhost/pictures/png_io.h"
#include "fxhost/pictures/test_picture.h"
#include "fxhost/platform/output_path.h"

namespace fxhost {
namespace {

int RunTestPicture(const CommandOptions& options, std::ostream& /*out*/, std::ostream& err) {
  int width = kTestPictureWidth;
  int height = kTestPictureHeight;
  std::uint64_t budget = 0;
  std::string error;
  if (!ReadSizeOption(options, kTestPictureSizeOption.name, &width, &height, &error) ||
      !CheckPngName(options.Value(kTestPictureOutOption.name), "the test picture", &error) ||
      !ReadMemoryOption(options, &budget, &error)) {
    WriteUsageError(TestPictureCommand(), error, err);
    return kExitUsage;
  }
  // Order matters here: the picture is drawn as an argument of WritePng, so nothing is allocated
  // for it until the path and the budget have passed.
  if (!CheckWritablePath(options.Value(kTestPictureOutOption.name), &error) ||
      !CheckBudget(DrawingBytes(0, 0, std::uint64_t(width) * height), budget,
                   "a test picture of " + std::to_string(width) + " x " + std::to_string(height), &error) ||
      !WritePng(options.Value(kTestPictureOutOption.name), MakeTestPicture(width, height), &error)) {
    err << Prefix(TestPictureCommand()) << error << "\n";
    return kExitFailure;
  }
  return kExitSuccess;
}

}  // namespace

const Command& TestPictureCommand() {
  // Built on the first call and then shared, so the returned reference stays good for later
  // callers.
  static const Command command{
      "testpicture",
      {},
      "write the project's test picture",
      {kTestPictureOutOption, kTestPictureSizeOption, kMemoryOption},
      "Colour bars, a grey ramp, a fine grid, sharp shapes, point highlights on a dark ground and a hue "
      "sweep, laid out in fractions of the size so that the picture reads the same at any size. Nothing in "
      "it is symmetric, so a flipped or mirrored result shows.",
      "fxhost testpicture --out test_picture.png --size 960x540",
      RunTestPicture};
  return command;
}

}  // namespace fxhost
