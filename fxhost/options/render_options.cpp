/*
 * Defines the table rows of the render options. Each row is filled by position in the order name,
 * value, help, required, repeatable, flag, ofPlugin, and booleans left out are false, so a new
 * field in the middle of the struct would shift their meaning. The header has to be included here:
 * its extern declarations give these constants external linkage, which a const at namespace scope
 * lacks by itself.
 */
#include "fxhost/options/render_options.h"

namespace fxhost {

// Repeatable but not required, because the right number of inputs depends on the plugin and is
// zero for a source.
const OptionDescription kRenderInOption{
    "--in", "INPUT",
    "a PNG picture, or any clip ffmpeg reads; told apart by what the file holds, not by its name. A "
    "regular file: fxhost and ffmpeg read it more than once, so a FIFO or a device is refused. Given "
    "once per input the plugin takes: once for an effect, not at all for a source, twice for a mixer",
    false, true};

// The one row of this table marked required.
const OptionDescription kRenderOutOption{
    "--out", "RESULT",
    "RESULT.png: the last frame as a picture; another extension (.mp4, .mkv, .mov, .webm ...): a clip "
    "that ffmpeg writes, with the input clip's sound as --audio says. It appears whole or not at all, "
    "with the permissions of the file it replaces",
    true};

// A row has no field for a default, so the 1280x720 is help text only and has to be kept in step
// with the code that applies it.
const OptionDescription kRenderSizeOption{
    "--size", "WxH",
    "output and viewport size (default: the first input's size, the inputs stretched to it; for a source "
    "1280x720)"};

const OptionDescription kRenderStartOption{
    "--start", "T", "clips: the time to start at, seconds or [HH:]MM:SS[.ms] (default 0)"};

const OptionDescription kRenderDurationOption{
    "--duration", "D",
    "the time to render, seconds or [HH:]MM:SS[.ms], at least one frame: of a clip (default: to its "
    "end), or of a picture at --fps"};

// The limit of 100000 is likewise only described here; changing this text does not change the
// limit.
const OptionDescription kRenderFramesOption{
    "--frames", "N",
    "the most frames to render, up to 100000, the most any render makes (default: one for a picture, "
    "every frame of a clip)"};

// The N/D form writes rates that have no short decimal, such as 30000/1001 for about 29.97.
const OptionDescription kRenderFpsOption{
    "--fps", "F",
    "frame rate, a number or N/D from 0.001 to 1000 (default: the clip's, or 60 for a picture); a clip "
    "is resampled to it"};

const OptionDescription kRenderCodecOption{
    "--codec", "NAME",
    "the video encoder by ffmpeg's name, such as ffv1, libx264 or prores_ks (default: ffmpeg's choice "
    "for the file type, in 4:2:0 colour without alpha, transparent parts over black); with a codec, "
    "frames carry straight alpha, kept where the codec has it"};

// Repeatable, one pair each time. A value may itself hold '=': x264-params=keyint=60 means the key
// x264-params with the value keyint=60.
const OptionDescription kRenderVideoOption{
    "--video-option", "KEY=VALUE",
    "an option of ffmpeg's video encoder (or of the result's format, as movflags=+faststart) and its "
    "value, passed as -KEY VALUE: crf=18, preset=slow, b:v=8M, x264-params=keyint=60. Options that "
    "fxhost sets itself are refused in any spelling (c:v:0, r:v) with the option of fxhost that sets "
    "them, and so are filters (vf), options of ffmpeg itself (loglevel, progress, pass) and options of "
    "other streams (b:a)",
    false, true};

const OptionDescription kRenderAudioOption{
    "--audio", "copy|encode|none",
    "the input clip's sound: copied as it is, encoded anew with the container's usual codec (AAC for "
    ".mp4 and .mov, Opus for .mkv and .webm), or left out. Default: copy when the container takes the "
    "sound's codec, encode when it does not; a result that carries no sound (.gif, .y4m, .png) leaves "
    "it out with a note"};

// The two false values only fill the places of required and repeatable, so that true lands on
// flag; a flag's value text stays empty.
const OptionDescription kRenderKeepGoingOption{
    "--keep-going",
    "",
    "write the result of a damaged clip (decoding errors, or fewer frames than it says it holds) or PNG "
    "(wrong checksums, broken or missing data) as far as it decodes, and warn, instead of failing",
    false,
    false,
    true};

const OptionDescription kRenderQuietOption{"--quiet", "", "no progress line", false, false, true};

}  // namespace fxhost
