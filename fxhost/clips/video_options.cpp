/*
 * Turns KEY=VALUE texts into pairs of ffmpeg arguments, or refuses them with a message that tells
 * the user what to write instead. VideoOptionArguments runs Check on each text in turn; Check
 * splits it, tests the key's spelling, looks its name up in the table of refused options and last
 * tests the stream specifier. That order decides which message a text with several mistakes gets.
 * Names that the table does not hold pass, so a new ffmpeg option works without a change here.
 */
#include "fxhost/clips/video_options.h"

#include <algorithm>
#include <cctype>

namespace fxhost {
namespace {

// ffmpeg's options that --video-option does not pass, and why: those fxhost sets itself (with
// what a user gives fxhost instead), filters, options of another stream, and options of ffmpeg
// itself or of its inputs rather than of the video encoder. The key's name counts, with any
// stream specifier after its first ':' ("c:v:0" is "c").
struct Refused {
  // Compared whole with the key's name, so an entry needs neither a leading '-' nor a stream
  // specifier, and every alias needs an entry of its own.
  std::vector<const char*> names;
  // Finishes the sentence that Check begins: after "fxhost sets -KEY itself; " it is advice, after
  // "-KEY " it starts with a verb.
  const char* why;
  bool fxhosts = false;  // "fxhost sets -KEY itself; WHY"
};

// Built once, on the first call, and never changed afterwards, so the pointers RefusalOf gives
// into it stay valid for later use.
const std::vector<Refused>& RefusedOptions() {
  static const std::vector<Refused> refused = {
      {{"i", "f", "y", "n", "map", "map_metadata", "map_chapters", "map_channel", "filter_complex",
        "filter_complex_script", "lavfi", "attach", "program", "stream_loop", "shortest"},
       "the inputs and the output are fxhost's to choose",
       true},
      {{"c", "codec", "vcodec"}, "use --codec", true},
      {{"r", "framerate", "fpsmax", "fps_mode", "vsync"}, "use --fps", true},
      {{"s", "aspect"}, "use --size (the input's pixel aspect is kept)", true},
      {{"ss", "t", "to", "sseof", "fs"}, "use --start and --duration", true},
      {{"frames", "vframes", "dframes", "aframes"}, "use --frames", true},
      {{"an", "acodec", "aq", "ar", "ac", "atag", "sample_fmt", "channel_layout", "ch_layout", "vn", "sn",
        "scodec", "stag", "dn", "dcodec"},
       "use --audio for the sound; fxhost writes one video stream",
       true},
      {{"vf", "filter", "filter_script", "af", "bsf", "absf", "vbsf", "reinit_filter"},
       "is a filter; --video-option passes options of the video encoder, and fxhost's frames are what the "
       "plugin drew"},
      {{"loglevel",
        "v",
        "report",
        "hide_banner",
        "nostdin",
        "stdin",
        "stats",
        "nostats",
        "stats_period",
        "progress",
        "pass",
        "passlogfile",
        "benchmark",
        "benchmark_all",
        "timelimit",
        "dump",
        "hex",
        "vstats",
        "vstats_file",
        "vstats_version",
        "debug_ts",
        "sdp_file",
        "max_error_rate",
        "filter_threads",
        "filter_complex_threads",
        "dump_attachment",
        "xerror",
        "abort_on",
        "max_alloc",
        "cpuflags",
        "cpucount",
        "init_hw_device",
        "filter_hw_device",
        "hwaccel",
        "hwaccel_device",
        "hwaccel_output_format",
        "vaapi_device",
        "qsv_device",
        "copyts",
        "start_at_zero",
        "copytb",
        "timestamp",
        "itsoffset",
        "itsscale",
        "re",
        "readrate",
        "accurate_seek",
        "seek_timestamp",
        "isync",
        "thread_queue_size",
        "find_stream_info",
        "autorotate",
        "autoscale",
        "muxdelay",
        "muxpreload",
        "copyinkf",
        "copypriorss",
        "dts_delta_threshold",
        "dts_error_threshold",
        "frame_drop_threshold",
        "async",
        "adrift_threshold",
        "ignore_unknown",
        "copy_unknown",
        "auto_conversion_filters",
        "max_muxing_queue_size",
        "muxing_queue_data_threshold",
        "disposition",
        "fix_sub_duration",
        "canvas_size",
        "guess_layout_max",
        "pre",
        "fpre",
        "psnr",
        "qphist",
        "enc_time_base",
        "time_base",
        "L",
        "h",
        "help",
        "version",
        "buildconf"},
       "is an option of ffmpeg itself or of its inputs, not of the video encoder"},
  };
  return refused;
}

// The stream specifiers that name the video stream, the only one fxhost's encoder writes.
constexpr const char* kVideoStreams[] = {"", "v", "V", "v:0", "V:0", "0"};

// The cast matters: std::isalnum is undefined for a negative value, which a plain char holding a
// non-ASCII byte can be.
bool IsNameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-' || c == ':' || c == '.';
}

// The first character has the stricter test: "-crf" would otherwise become "--crf", and ":v" would
// leave an empty name before the colon. The emptiness test must come before key[0] is read.
bool IsOptionName(const std::string& key) {
  return !key.empty() && std::isalnum(static_cast<unsigned char>(key[0])) != 0 &&
         std::all_of(key.begin(), key.end(), IsNameCharacter);
}

// Answers the first row that lists the name, or null when no row does and the option may pass.
const Refused* RefusalOf(const std::string& name) {
  const std::vector<Refused>& refused = RefusedOptions();
  const auto found = std::find_if(refused.begin(), refused.end(), [&](const Refused& row) {
    return std::any_of(row.names.begin(), row.names.end(), [&](const char* known) { return name == known; });
  });
  return found == refused.end() ? nullptr : &*found;
}

// Splits at the first '=' only, so "x264-params=keyint=60" gives the key "x264-params" and the
// value "keyint=60". *key and *value are written even when the answer is false, so the caller may
// use them only after true.
bool Check(const std::string& text, std::string* key, std::string* value, std::string* error) {
  const size_t equals = text.find('=');
  *key = text.substr(0, equals);
  *value = equals == std::string::npos ? "" : text.substr(equals + 1);
  const std::string prefix = "--video-option '" + text + "': ";
  if (equals == std::string::npos || key->empty() || value->empty()) {
    *error = prefix + "write KEY=VALUE, an encoder option of ffmpeg and its value, as crf=18";
    return false;
  }
  if (!IsOptionName(*key)) {
    *error = prefix + "'" + *key + "' is not an option name (letters, digits, _ - : and ., as b:v)";
    return false;
  }
  // "c:v:0" splits into the name "c" and the stream "v:0"; a key without a colon gets an empty
  // stream, which counts as the video.
  const size_t colon = key->find(':');
  const std::string name = key->substr(0, colon);
  const std::string stream = colon == std::string::npos ? "" : key->substr(colon + 1);
  // Looked up before the stream is tested, so "c:a" gets the advice about sound and not the
  // general message about other streams.
  if (const Refused* refused = RefusalOf(name)) {
    // For "c:a=aac" the row's own advice, --codec, would mislead, so a specifier starting with 'a'
    // turns it into --audio. Only rows that fxhost sets itself are treated so: "filter:a" is still
    // told that it is a filter.
    const bool sound = refused->fxhosts && stream.rfind('a', 0) == 0;
    *error = prefix + (refused->fxhosts ? "fxhost sets -" + *key + " itself; " : "-" + *key + " ") +
             (sound ? "use --audio" : refused->why);
    return false;
  }
  // The specifier must match one of the listed spellings exactly: "b", "b:v" and "b:v:0" pass,
  // while "b:a" and "b:v:1" do not.
  if (std::none_of(std::begin(kVideoStreams), std::end(kVideoStreams),
                   [&](const char* video) { return stream == video; })) {
    *error = prefix + "'" + *key + "' names a stream other than the video, the one fxhost encodes (write " +
             name + " or " + name + ":v)";
    return false;
  }
  return true;
}

}  // namespace

// Stops at the first text that fails and leaves *arguments as it was. On success the old contents
// are replaced, not added to, and no texts at all give an empty list. A key given twice is passed
// on twice, in order.
bool VideoOptionArguments(const std::vector<std::string>& texts, std::vector<std::string>* arguments,
                          std::string* error) {
  std::vector<std::string> read;
  for (const std::string& text : texts) {
    std::string key;
    std::string value;
    if (!Check(text, &key, &value, error)) return false;
    read.insert(read.end(), {"-" + key, value});
  }
  *arguments = read;
  return true;
}

}  // namespace fxhost
