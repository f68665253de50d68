/*
 * Renders one frame for each value of a chosen parameter and writes the frames as a labelled
 * sheet. Option values and paths are checked before the plugin session opens. Inside the session
 * the pictures are first only opened, so that cells, sizes and memory can be settled from their
 * dimensions before they are decoded. The cells are then drawn one after another through a shared
 * frame chain, and the file is written only when all of them succeeded. RunGallery closes the
 * session whatever the outcome.
 */
#include "fxhost/command_line/gallery_command.h"

#include <algorithm>
#include <cmath>

#include "fxhost/command_line/command_help.h"
#include "fxhost/command_line/session_options.h"
#include "fxhost/ffgl/frame_chain.h"
#include "fxhost/ffgl/render_job.h"
#include "fxhost/gallery/contact_sheet.h"
#include "fxhost/gallery/gallery_cells.h"
#include "fxhost/gallery/label_font.h"
#include "fxhost/pictures/file_kind.h"
#include "fxhost/pictures/memory_budget.h"
#include "fxhost/pictures/png_io.h"
#include "fxhost/pictures/test_picture.h"
#include "fxhost/platform/output_path.h"

namespace fxhost {
namespace {

const OptionDescription kInOption{
    "--in", "PICTURE.png",
    "the picture: any PNG, sides up to the OpenGL context's largest texture; given once per input the "
    "plugin takes: once for an effect, not at all for a source, twice for a mixer",
    false, true};

const OptionDescription kOutOption{
    "--out", "SHEET.png", "where the sheet goes, a name ending in .png; it appears whole or not at all",
    true};

const OptionDescription kVaryOption{
    "--vary", "\"Name\"",
    "the parameter that changes from cell to cell: every option of an option parameter, off and on of a "
    "boolean, evenly spaced values from minimum to maximum of a number; a colour group by its first name "
    "goes round its hue at full saturation and brightness",
    true};

const OptionDescription kStepsOption{"--steps", "N",
                                     "how many values of a number parameter, 2 to 100 (default 5)"};

const OptionDescription kColumnsOption{"--columns", "N",
                                       "cells per row, 1 to 100 (default: about as many as rows)"};

const OptionDescription kCellOption{
    "--cell", "WxH",
    "the size of each cell, sides 1 to 2048 (default 320 wide at the frame's aspect); frames keep their "
    "aspect inside it"};

const OptionDescription kSizeOption{
    "--size", "WxH",
    "the size each frame is rendered at (default: the first picture's size; for a source 1280x720)"};

// The help texts above state these numbers in words, so change both together.
constexpr int kDefaultSteps = 5;
constexpr int kDefaultCellWidth = 320;
constexpr int kMaxColumns = 100;
constexpr int kMaxCellSide = 2048;

// Zero marks a column count or side that was not given. The readers accept nothing below 1, so it
// cannot be mistaken for a user's value; PlanGallery puts the defaults in its place.
struct GalleryArguments {
  int steps = kDefaultSteps;
  int columns = 0;  // 0: about as many columns as rows
  int cellWidth = 0;
  int cellHeight = 0;  // 0: the default cell
  int renderWidth = 0;
  int renderHeight = 0;  // 0: the picture's size
  std::uint64_t memoryBudget = 0;
};

bool ReadGalleryArguments(const CommandOptions& options, GalleryArguments* arguments, std::string* error) {
  // The chain stops at the first reader that fails, so error describes the first bad option in
  // this order. Fields whose option is absent keep their initial values.
  return ReadCountOption(options, kStepsOption.name, kMinGallerySteps, kMaxGallerySteps, &arguments->steps,
                         error) &&
         ReadCountOption(options, kColumnsOption.name, 1, kMaxColumns, &arguments->columns, error) &&
         ReadSizeOption(options, kSizeOption.name, &arguments->renderWidth, &arguments->renderHeight,
                        error) &&
         ReadSizeOption(options, kCellOption.name, kMaxCellSide, &arguments->cellWidth,
                        &arguments->cellHeight, error) &&
         ReadMemoryOption(options, &arguments->memoryBudget, error) &&
         CheckPngName(options.Value(kOutOption.name), "a sheet", error);
}

// Everything the rendering loop needs, ready: cells, font, layout, the render size.
struct GalleryPlan {
  // A cell's index here is also its index on the sheet, for both the frame and the label.
  std::vector<GalleryCell> cells;
  int renderWidth = 0;
  int renderHeight = 0;
  SheetLayout layout;
  std::string title;
};

std::string Title(const std::string& varied, const std::vector<std::string>& sets) {
  std::string title = varied;
  // Varying "Blur Type" with the sets "A=1" and "B=2" gives "Blur Type, with A=1, B=2".
  for (size_t i = 0; i < sets.size(); ++i) title += (i == 0 ? ", with " : ", ") + sets[i];
  return title;
}

bool PlanGallery(const RenderSession& session, const CommandOptions& options,
                 const GalleryArguments& arguments, int inputWidth, int inputHeight, GalleryPlan* plan,
                 std::string* error) {
  // The steps below build on each other: the number of cells decides the columns, the render size
  // decides the default cell height, and all of these decide the sheet's size.
  const std::vector<ParamDescription>& params = session.Description().params;
  const ParamDescription* varied = FindParam(params, options.Value(kVaryOption.name), error);
  // FindParam has to answer a pointer into params itself, because its distance from the start is
  // used as the parameter's index.
  if (varied == nullptr || !MakeGalleryCells(params, static_cast<size_t>(varied - params.data()),
                                             arguments.steps, &plan->cells, error))
    return false;
  plan->renderWidth = arguments.renderWidth > 0 ? arguments.renderWidth : inputWidth;
  plan->renderHeight = arguments.renderHeight > 0 ? arguments.renderHeight : inputHeight;
  if (!session.CheckSize("a frame", plan->renderWidth, plan->renderHeight, error)) return false;
  const int cellWidth = arguments.cellWidth > 0 ? arguments.cellWidth : kDefaultCellWidth;
  // Keeps the frame's aspect: 1920 x 1080 in a cell 320 wide gives 320 * 1080 / 1920 = 180. A very
  // flat frame, say 4000 x 1, would round to 0, so the height is held at 1 or more.
  const int cellHeight =
      arguments.cellHeight > 0
          ? arguments.cellHeight
          : std::max(1, static_cast<int>(std::lround(static_cast<double>(cellWidth) * plan->renderHeight /
                                                     plan->renderWidth)));
  const int count = static_cast<int>(plan->cells.size());
  // The rounded-up square root gives a grid close to square: 7 cells have a root of about 2.65 and
  // get 3 columns, 12 cells get 4 columns in 3 rows.
  const int columns = arguments.columns > 0
                          ? arguments.columns
                          : static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
  plan->layout = LayOutSheet(count, columns, cellWidth, cellHeight);
  plan->title = Title(varied->name, options.Values(kSetOption.name));
  // A frame that passed its own check can still add up to a sheet that is too large, so the
  // finished layout is checked as well.
  return session.CheckSize("the sheet", plan->layout.width, plan->layout.height, error);
}

// Each picture's decoding, or the drawing of a frame and the sheet, whichever takes more.
bool CheckGalleryMemory(const std::vector<PngFile>& inputs, const GalleryPlan& plan, std::uint64_t budget,
                        std::string* error) {
  // The conversion comes before the multiplication so that the product is formed in 64 bits; the
  // same holds for the frame below.
  const std::uint64_t sheet = SheetBytes(std::uint64_t(plan.layout.width) * plan.layout.height);
  const std::uint64_t frame = std::uint64_t(plan.renderWidth) * plan.renderHeight;
  const std::string frames = "frames of " + std::to_string(plan.renderWidth) + " x " +
                             std::to_string(plan.renderHeight) + " on a sheet of " +
                             std::to_string(plan.layout.width) + " x " + std::to_string(plan.layout.height);
  // A source has no pictures, so the loop below would check nothing; the frame and the sheet are
  // checked here instead.
  if (inputs.empty())
    return CheckBudget(DrawingBytes(0, 0, frame) + sheet, budget, "a gallery of " + frames, error);
  // The first picture that does not fit ends the check, and its description goes into the error
  // text.
  for (const PngFile& input : inputs) {
    const std::uint64_t drawing = DrawingBytes(std::uint64_t{input.width} * input.height,
                                               std::uint64_t(PaddedSide(static_cast<int>(input.width))) *
                                                   PaddedSide(static_cast<int>(input.height)),
                                               frame) +
                                  sheet;
    if (!CheckBudget(InputPictureBytes(input, drawing), budget,
                     "a gallery of " + InputPictureText(input) + " with " + frames, error))
      return false;
  }
  return true;
}

// Settings given with --set for what the cells set have no effect; say so once.
void NoteOverriddenSettings(const ParamSettings& settings, const GalleryPlan& plan, std::ostream& err) {
  // The first cell stands for all of them, so the plan must hold at least one. A cell may set
  // several parameters, so each user setting is compared with all of the cell's settings, by index
  // rather than by name.
  const std::vector<ParamSetting>& cell = plan.cells.front().settings;
  const bool overridden =
      std::any_of(settings.values.begin(), settings.values.end(), [&](const ParamSetting& s) {
        return std::any_of(cell.begin(), cell.end(),
                           [&](const ParamSetting& set) { return set.index == s.index; });
      });
  // This is only a note: the gallery is still rendered.
  if (overridden)
    err << Prefix(GalleryCommand()) << "the " << kSetOption.name << " of the varied parameter has no effect; "
        << kVaryOption.name << " sets it in every cell\n";
}

bool RenderSheet(const RenderSession& session, const std::vector<Picture>& inputs,
                 const ParamSettings& settings, const GalleryPlan& plan, LabelFont* font, ContactSheet* sheet,
                 std::string* error) {
  FrameChain chain;
  if (!chain.Create(inputs, 1, plan.renderWidth, plan.renderHeight, error)) return false;
  // A failure ends the loop through this flag rather than by a return, so that the chain is still
  // released below.
  bool rendered = true;
  for (size_t i = 0; i < plan.cells.size() && rendered; ++i) {
    // The stage is built anew for each cell, so no value of an earlier cell is carried over. The
    // cell's settings are added last, after any --set of the same parameter, which matches the
    // note that such a --set has no effect.
    RenderStage stage{&session.Plugin(), settings.values, settings.tracks};
    stage.settings.insert(stage.settings.end(), plan.cells[i].settings.begin(), plan.cells[i].settings.end());
    const RenderJob job{{stage}};  // one frame at host time 0
    Picture frame;
    rendered = RenderFrames(job, &chain, &frame, error);
    if (rendered) {
      sheet->PlaceFrame(static_cast<int>(i), frame);
      sheet->Label(static_cast<int>(i), plan.cells[i].label, font);
    }
  }
  chain.Release();
  // The title is drawn even after a failed cell; that does no harm to the output, since the caller
  // then skips writing the sheet.
  sheet->Title(plan.title, font);
  return rendered;
}

// Everything after the session is opened; the caller closes it.
int GalleryInSession(const CommandOptions& options, const GalleryArguments& arguments, RenderSession* session,
                     std::ostream& err) {
  ParamSettings settings;
  int status = OpenRenderSession(GalleryCommand(), options, session, &settings, err);
  if (status != kExitSuccess) return status;
  const std::vector<std::string> paths = options.Values(kInOption.name);
  std::string error;
  // How many pictures are right depends on the plugin, so this waits until the session is open. A
  // wrong number is still reported as a usage error.
  if (!CheckChainInputs(*session, paths.size(), kInOption.name, &error)) {
    WriteUsageError(GalleryCommand(), error, err);
    return kExitUsage;
  }
  // The files are opened here but not decoded: the plan and the memory check need only their
  // dimensions, and a gallery over the budget ends before the pictures are decoded.
  std::vector<PngFile> files(paths.size());
  for (size_t i = 0; i < paths.size() && status == kExitSuccess; ++i)
    status = OpenInputPicture(GalleryCommand(), paths[i], *session, &files[i], err);
  if (status != kExitSuccess) return status;
  GalleryPlan plan;
  // The first picture alone gives the default render size, also when the plugin takes two. Without
  // pictures the test picture's dimensions are used.
  const int inputWidth = files.empty() ? kTestPictureWidth : static_cast<int>(files.front().width);
  const int inputHeight = files.empty() ? kTestPictureHeight : static_cast<int>(files.front().height);
  // The plan must come first, since the memory check reads the render size and the layout from it.
  if (!PlanGallery(*session, options, arguments, inputWidth, inputHeight, &plan, &error) ||
      !CheckGalleryMemory(files, plan, arguments.memoryBudget, &error)) {
    err << Prefix(GalleryCommand()) << error << "\n";
    return kExitFailure;
  }
  std::vector<Picture> inputs(files.size());
  for (size_t i = 0; i < files.size() && status == kExitSuccess; ++i)
    status = DecodeInputPicture(GalleryCommand(), files[i], DamagedPicture::kFail, &inputs[i], err);
  if (status != kExitSuccess) return status;
  LabelFont font;
  // The label size follows from the cell height, so the font can be opened only after the plan is
  // made.
  bool made = font.Open(LabelPixels(plan.layout.cellHeight), &error);
  if (made) {
    NoteOverriddenSettings(settings, plan, err);
    ContactSheet sheet(plan.layout);
    // WritePng is reached only when RenderSheet succeeded, so a sheet with missing cells never
    // gets to the output path.
    made = RenderSheet(*session, inputs, settings, plan, &font, &sheet, &error) &&
           WritePng(options.Value(kOutOption.name), sheet.Sheet(), &error);
  }
  if (made) return kExitSuccess;
  err << Prefix(GalleryCommand()) << error << "\n";
  return kExitFailure;
}

// Checks the option values, then the input files, then the output path, all before the session
// opens, so that a mistyped name is reported before any rendering. A bad option value exits as a
// usage error, a bad path as a failure.
int RunGallery(const CommandOptions& options, std::ostream& /*out*/, std::ostream& err) {
  GalleryArguments arguments;
  std::string error;
  if (!ReadGalleryArguments(options, &arguments, &error)) {
    WriteUsageError(GalleryCommand(), error, err);
    return kExitUsage;
  }
  for (const std::string& in : options.Values(kInOption.name)) {
    if (!CheckInputFile(in, &error)) {
      err << Prefix(GalleryCommand()) << error << "\n";
      return kExitFailure;
    }
  }
  if (!CheckWritablePath(options.Value(kOutOption.name), &error)) {
    err << Prefix(GalleryCommand()) << error << "\n";
    return kExitFailure;
  }
  RenderSession session;
  const int status = GalleryInSession(options, arguments, &session, err);
  // GalleryInSession has many returns; closing here covers them all, including a session that
  // failed to open.
  session.Close();
  return status;
}

}  // namespace

const Command& GalleryCommand() {
  // Built on the first call and kept, so the reference stays valid for the messages that use it.
  // An option the code above asks for must also be in this table, because the parser rejects words
  // it does not find there.
  static const Command command{
      "gallery",
      {"PLUGIN"},
      "render a picture once per value of one parameter into a labelled contact sheet",
      {kInOption, kOutOption, kVaryOption, kPresetOption, kSetOption, kStepsOption, kColumnsOption,
       kCellOption, kSizeOption, kMemoryOption},
      "Each cell is one new instance of the plugin with the --set settings and then the cell's value, one "
      "frame at host time 0. Transparent parts of a frame show a checkerboard. The sheet is written without "
      "alpha. The labels are in DejaVu Sans, built into fxhost, so a sheet is the same file on every "
      "platform.",
      "fxhost gallery \"build/Olvanworks Veilmark4.so\" --in test_picture.png --out blur_types.png \\\n"
      "    --vary \"Blur Type\" --set \"Blur Area=Everywhere\" --columns 5 --cell 240x135",
      RunGallery};
  return command;
}

}  // namespace fxhost
