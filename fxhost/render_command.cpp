#include "fxhost/render_command.h"

#include "fxhost/command_options.h"
#include "fxhost/param_assignment.h"
#include "fxhost/picture_alpha.h"
#include "fxhost/plugin_description.h"
#include "fxhost/plugin_library.h"
#include "fxhost/png_io.h"
#include "fxhost/render_job.h"

namespace fxhost {
namespace {

constexpr int kMaxFrames = 100000;
const std::vector<OptionRule> kOptions = {{"--in", false}, {"--out", false},    {"--size", false},
                                          {"--set", true}, {"--frames", false}, {"--fps", false}};

struct RenderArguments {
  std::string plugin;
  std::string in;
  std::string out;
  bool hasSize = false;
  int width = 0;
  int height = 0;
  std::vector<std::string> assignments;
  int frames = 1;
  double framesPerSecond = 60.0;
};

bool ParseRenderArguments(const std::vector<std::string>& words, RenderArguments* arguments,
                          std::string* error) {
  CommandOptions options;
  if (!ParseCommandOptions(words, kOptions, &options, error)) return false;
  if (options.positional.size() != 1) {
    *error = "give one PLUGIN, not " + std::to_string(options.positional.size());
    return false;
  }
  for (const char* required : {"--in", "--out"}) {
    if (!options.Has(required)) {
      *error = std::string("option '") + required + "' is missing";
      return false;
    }
  }
  arguments->plugin = options.positional[0];
  arguments->in = options.Value("--in");
  arguments->out = options.Value("--out");
  arguments->hasSize = options.Has("--size");
  if (arguments->hasSize && !ParseSize(options.Value("--size"), &arguments->width, &arguments->height)) {
    *error = "--size '" + options.Value("--size") + "' is not WxH with sides 1 to " +
             std::to_string(kMaxPictureSide);
    return false;
  }
  if (options.Has("--frames") && !ParseCount(options.Value("--frames"), kMaxFrames, &arguments->frames)) {
    *error = "--frames '" + options.Value("--frames") + "' is not a count 1 to " + std::to_string(kMaxFrames);
    return false;
  }
  if (options.Has("--fps") && !ParsePositiveNumber(options.Value("--fps"), &arguments->framesPerSecond)) {
    *error = "--fps '" + options.Value("--fps") + "' is not a number above 0";
    return false;
  }
  if (options.Has("--set")) arguments->assignments = options.values.at("--set");
  return true;
}

bool ParseSettings(const std::vector<std::string>& assignments, const std::vector<ParamDescription>& params,
                   std::vector<ParamSetting>* settings, std::string* error) {
  for (const std::string& assignment : assignments) {
    if (!ParseParamAssignment(assignment, params, settings, error)) return false;
  }
  return true;
}

// Everything between reading the picture and writing the result, with the plugin loaded.
bool Render(const RenderArguments& arguments, const Picture& input, Picture* output, std::string* error) {
  PluginLibrary plugin;
  PluginDescription description;
  RenderJob job;
  job.outputWidth = arguments.hasSize ? arguments.width : input.width;
  job.outputHeight = arguments.hasSize ? arguments.height : input.height;
  job.frames = arguments.frames;
  job.framesPerSecond = arguments.framesPerSecond;
  const bool rendered = plugin.Open(arguments.plugin, error) && DescribePlugin(plugin, &description, error) &&
                        ParseSettings(arguments.assignments, description.params, &job.settings, error) &&
                        RunRenderJob(plugin, input, job, output, error);
  if (plugin.IsOpen()) plugin.Deinitialise();
  plugin.Close();
  return rendered;
}

}  // namespace

int RunRenderCommand(const std::vector<std::string>& words, std::ostream& /*out*/, std::ostream& err) {
  RenderArguments arguments;
  std::string error;
  if (!ParseRenderArguments(words, &arguments, &error)) {
    err << "fxhost render: " << error << "\nusage: fxhost " << kRenderCommand.name << " "
        << kRenderCommand.arguments << "\n";
    return kExitUsage;
  }
  Picture input;
  Picture output;
  if (!ReadPng(arguments.in, &input, &error)) {
    err << "fxhost render: " << error << "\n";
    return kExitFailure;
  }
  Premultiply(&input);
  if (!Render(arguments, input, &output, &error)) {
    err << "fxhost render: " << error << "\n";
    return kExitFailure;
  }
  Unpremultiply(&output);
  if (!WritePng(arguments.out, output, &error)) {
    err << "fxhost render: " << error << "\n";
    return kExitFailure;
  }
  return kExitSuccess;
}

}  // namespace fxhost
