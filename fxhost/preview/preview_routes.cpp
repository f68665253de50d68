/*
 * Turns a parsed request into an answer. Admit checks the source, finds the route in kRoutes and
 * checks the declared body, and the route's function then builds the answer. AdmitPreviewRequest
 * does this before the body is read; HandlePreviewRequest does it again and adds the checks that
 * need the body. Frames and presets come from the board, while changes go through the mailbox as
 * functions applied to the settings. Answers leaving these two functions carry the common headers.
 */
#include "fxhost/preview/preview_routes.h"

#include <cstdint>
#include <functional>
#include <memory>

#include "fxhost/ffgl/chain_place.h"
#include "fxhost/pictures/png_io.h"
#include "fxhost/preview/page_assets.h"
#include "fxhost/preview/preview_json.h"
#include "fxhost/text/number_text.h"

namespace fxhost {
namespace {

using Json = PreviewJson;

// Settings, resets and times are a few texts.
constexpr size_t kChangeBodyLimit = 64 * 1024;
constexpr const char* kDefaultPresetName = "preset.json";
constexpr const char* kPresetDownload = "attachment; filename=\"preset.json\"";
constexpr int kLengthBytes = 4;
constexpr unsigned kByteBits = 8;

// The page may load its own files and read and draw the frames it fetched (as blob: URLs it made
// itself), and nothing else.
constexpr const char* kContentSecurity =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' blob:; connect-src 'self' "
    "blob:; "
    "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

using Answer = PreviewResponse (*)(const PreviewRequest&, const PreviewContext&, const std::string& route);

// One row of the table. bodyLimit is in bytes, and answer is also given the route's text, so that
// one function can serve several paths.
struct Route {
  const char* method;
  const char* path;
  size_t bodyLimit;
  Answer answer;
};

PreviewResponse JsonResponse(const Json& json) {
  PreviewResponse response;
  response.contentType = "application/json";
  response.body = DumpJson(json);
  return response;
}

PreviewResponse PngResponse(const std::vector<std::uint8_t>& png) {
  PreviewResponse response;
  response.contentType = "image/png";
  response.body.assign(png.begin(), png.end());
  return response;
}

// The body as JSON, or null when it is not.
Json BodyJson(const PreviewRequest& request) { return Json::parse(request.body, nullptr, false); }

// A change to the mailbox: {"version": N} when it took, its message (fxhost's own) when not.
PreviewResponse ChangeResponse(const PreviewContext& context, const SettingsChange& change) {
  long long version = 0;
  std::string error;
  if (!context.mailbox->Change(change, &version, &error)) return TextResponse(kHttpBadRequest, error);
  // The version lets the page tell which frame shows the change, since FrameJson carries the
  // version a frame was drawn from.
  return JsonResponse({{"version", version}});
}

PreviewResponse AnswerAsset(const PreviewRequest& /*request*/, const PreviewContext& /*context*/,
                            const std::string& route) {
  for (const PageAsset& asset : PageAssets()) {
    if (route != asset.name) continue;
    PreviewResponse response;
    response.contentType = asset.contentType;
    response.body = asset.text;
    return response;
  }
  return TextResponse(kHttpNotFound, "no page '" + route + "'");
}

PreviewResponse AnswerPlugin(const PreviewRequest& /*request*/, const PreviewContext& context,
                             const std::string& /*route*/) {
  PreviewResponse response;
  response.contentType = "application/json";
  response.body = PageDescriptionJson(context.chain, context.page);
  return response;
}

Json FrameJson(const PublishedFrame& frame) {
  Json chain = Json::array();
  // Entries keep the order of the stages, so an entry's index is the place a change names as
  // "plugin".
  for (const DrawnValues& drawn : frame.chain) {
    Json values = Json::array();
    for (const float value : drawn.values) values.push_back(FloatJson(value));
    chain.push_back({{"values", values}, {"displays", drawn.displays}});
  }
  return {{"serial", frame.serial},
          {"version", frame.version},
          {"frame", frame.frame},
          {"frames", frame.timelineFrames},
          {"rate", frame.rate},
          {"time", frame.hostTime},
          {"drawMilliseconds", frame.drawMilliseconds},
          {"encodeMilliseconds", frame.encodeMilliseconds},
          {"error", frame.error},
          {"chain", chain},
          {"command", frame.command},
          {"notes", frame.notes}};
}

// The first frame after serial `after`: the length of its description (4 bytes, most significant
// first), the description as JSON, then the PNG, so that the page gets both in one answer.
PreviewResponse AnswerFrame(const PreviewRequest& request, const PreviewContext& context,
                            const std::string& /*route*/) {
  long long after = 0;
  const auto given = request.query.find("after");
  if (given != request.query.end() && !ParseNumberText(given->second, &after))
    return TextResponse(kHttpBadRequest, "after='" + given->second + "' is not a frame serial");
  PublishedFrame frame;
  // Holds the request thread for up to frameWait. That no newer frame came is an ordinary outcome,
  // answered without a body, and the page can ask again with the same serial.
  if (!context.board->WaitNewer(after, context.frameWait, &frame)) {
    PreviewResponse none;
    none.status = kHttpNoContent;
    return none;
  }
  const std::string description = DumpJson(FrameJson(frame));
  PreviewResponse response;
  response.contentType = "application/octet-stream";
  // Shifts by 24, 16, 8 and 0 bits: a description of 300 bytes is announced as 00 00 01 2c in hex,
  // since 300 is 256 + 44.
  for (int i = kLengthBytes - 1; i >= 0; --i)
    response.body += static_cast<char>((description.size() >> (kByteBits * static_cast<unsigned>(i))) & 0xff);
  response.body += description;
  // A frame that failed has no PNG; the answer then ends after the description, whose "error" says
  // why.
  if (frame.png) response.body.append(frame.png->begin(), frame.png->end());
  return response;
}

PreviewResponse AnswerInput(const PreviewRequest& request, const PreviewContext& context,
                            const std::string& /*route*/) {
  int index = 0;
  const auto given = request.query.find("frame");
  Picture picture;
  // Without "frame" the index stays 0. A text that is not a number and an index that cannot be
  // read end in the same 404; when the input is a picture, any number gives that picture.
  if ((given != request.query.end() && !ParseNumberText(given->second, &index)) ||
      !context.input->Frame(index, &picture)) {
    return TextResponse(kHttpNotFound, "the input has no frame '" +
                                           (given != request.query.end() ? given->second : "") + "'");
  }
  std::vector<std::uint8_t> png;
  std::string error;
  if (!EncodePng(picture, &png, &error)) return TextResponse(kHttpServiceUnavailable, error);
  return PngResponse(png);
}

// The preset fxhost preset writes for the latest settings, once their frame is drawn.
PreviewResponse AnswerPresetDownload(const PreviewRequest& /*request*/, const PreviewContext& context,
                                     const std::string& /*route*/) {
  PublishedFrame frame;
  // The latest version is read once, before the wait, so changes made by other requests meanwhile
  // do not move the target.
  if (!context.board->WaitForVersion(context.mailbox->Latest().version, context.frameWait, &frame))
    return TextResponse(kHttpServiceUnavailable, "the frame of the latest settings is not drawn yet");
  // Render fills presetText only when the frame was drawn, so an empty one means a failure, with
  // its reason in frame.error.
  if (frame.presetText.empty()) return TextResponse(kHttpServiceUnavailable, frame.error);
  if (frame.presetText.size() > kPresetBytes) {
    return TextResponse(kHttpConflict, "the preset would be " + std::to_string(frame.presetText.size()) +
                                           " bytes, more than the " + std::to_string(kPresetBytes) +
                                           " that Load preset takes; write it with fxhost preset instead");
  }
  PreviewResponse response;
  response.contentType = "application/json";
  response.body = frame.presetText;
  response.headers.emplace_back("Content-Disposition", kPresetDownload);
  return response;
}

// The plugin a change is for: "plugin", its place in the chain from 0, or the first when not
// given. False, with the refusal, for a place the chain does not have.
bool ReadPlace(const Json& place, const PreviewContext& context, size_t* read, PreviewResponse* refusal) {
  *read = 0;
  // AnswerSet and AnswerReset pass null when "plugin" is missing, so leaving it out and sending
  // null both mean the first plugin.
  if (place.is_null()) return true;
  // The parser stores whole numbers without a minus sign as unsigned, so -1, 1.5 and a quoted "0"
  // all fail the first test. In a chain of two, 0 and 1 pass and 2 is refused. The comparison is
  // made in 64 bits, before the value is narrowed to size_t.
  if (place.is_number_unsigned() && place.get<std::uint64_t>() < context.chain.size()) {
    *read = static_cast<size_t>(place.get<std::uint64_t>());
    return true;
  }
  *refusal = TextResponse(kHttpBadRequest, "\"plugin\" is not a place in the chain of " +
                                               std::to_string(context.chain.size()) + ", 0 to " +
                                               std::to_string(context.chain.size() - 1));
  return false;
}

// The change to plugin `place`'s look, with what is said of it naming the plugin in a chain.
PreviewResponse LookChange(
    const PreviewContext& context, size_t place,
    const std::function<bool(const PluginDescription&, PluginLook*, std::string*)>& change) {
  // The function captures this call's locals by reference, so it may be used only while Change
  // runs and must not be kept.
  return ChangeResponse(context, [&](PreviewSettings* settings, std::string* error) {
    if (change(*context.chain[place], &settings->looks[place], error)) return true;
    *error = InChain(place, context.chain.size()) + *error;
    return false;
  });
}

PreviewResponse AnswerSet(const PreviewRequest& request, const PreviewContext& context,
                          const std::string& /*route*/) {
  const Json body = BodyJson(request);
  std::vector<std::string> texts;
  // A body that does not parse is a discarded value, for which is_object is false. The order of
  // the tests matters: on a const object, operator[] with a missing key is undefined.
  const bool read = body.is_object() && body.contains("set") && body["set"].is_array();
  // A body of the wrong shape gives an empty array here, so the loop does nothing and the refusal
  // below answers.
  for (const Json& text : read ? body["set"] : Json::array()) {
    if (!text.is_string()) return TextResponse(kHttpBadRequest, "each setting is a text \"Name=value\"");
    texts.push_back(text.get<std::string>());
  }
  if (!read) return TextResponse(kHttpBadRequest, "the body is not {\"set\": [\"Name=value\", ...]}");
  size_t place = 0;
  PreviewResponse refusal;
  // value() throws on anything but an object, so this must stay after the shape check.
  if (!ReadPlace(body.value("plugin", Json()), context, &place, &refusal)) return refusal;
  // All the texts go into one change, so a request with several settings gets one version.
  return LookChange(context, place,
                    [&](const PluginDescription& description, PluginLook* look, std::string* error) {
                      return ApplySets(texts, description, look, error);
                    });
}

PreviewResponse AnswerReset(const PreviewRequest& request, const PreviewContext& context,
                            const std::string& /*route*/) {
  const Json body = BodyJson(request);
  // Only the JSON value true counts: 1 or "true" falls through to the name check. A "plugin" sent
  // beside it is not read, since the reset covers the whole settings.
  if (body.is_object() && body.contains("all") && body["all"] == true) {
    return ChangeResponse(context, [](PreviewSettings* settings, std::string* /*error*/) {
      ResetAll(settings);
      return true;
    });
  }
  if (!body.is_object() || !body.contains("name") || !body["name"].is_string())
    return TextResponse(kHttpBadRequest, "the body is not {\"name\": \"Name\"} or {\"all\": true}");
  const std::string name = body["name"].get<std::string>();
  size_t place = 0;
  PreviewResponse refusal;
  if (!ReadPlace(body.value("plugin", Json()), context, &place, &refusal)) return refusal;
  return LookChange(context, place,
                    [&](const PluginDescription& description, PluginLook* look, std::string* error) {
                      return ResetParam(name, description, look, error);
                    });
}

PreviewResponse AnswerTime(const PreviewRequest& request, const PreviewContext& context,
                           const std::string& /*route*/) {
  const Json body = BodyJson(request);
  if (!body.is_object() || !body.contains("frame") || !body["frame"].is_number_integer())
    return TextResponse(kHttpBadRequest, "the body is not {\"frame\": N}");
  // Read as 64 bits and narrowed only after the range check, so 4294967296 is refused rather than
  // becoming frame 0.
  const long long frame = body["frame"].get<long long>();
  return ChangeResponse(context, [&](PreviewSettings* settings, std::string* error) {
    // Worked out inside the change, from the settings it is given, because another request's keys
    // may have moved the end of the timeline. Render still clamps the frame, for keys that change
    // afterwards.
    const Timeline timeline = context.input->TimelineFor(ChainTracks(*settings, context.chain));
    if (frame < 0 || frame >= timeline.frames) {
      *error = "frame " + std::to_string(frame) + " is not on the timeline, which has frames 0 to " +
               std::to_string(timeline.frames - 1);
      return false;
    }
    settings->frame = static_cast<int>(frame);
    return true;
  });
}

// The file's name as the page gives it, with any folders taken off: a name for messages, never a
// path that is opened.
std::string PresetName(const PreviewRequest& request) {
  const auto given = request.query.find("name");
  if (given == request.query.end()) return kDefaultPresetName;
  // Both separators count, whatever system the page runs on: "looks\warm.json" and
  // "looks/warm.json" give "warm.json". A name that ends in a separator leaves nothing and gets
  // the default.
  const size_t slash = given->second.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? given->second : given->second.substr(slash + 1);
  return name.empty() ? kDefaultPresetName : name;
}

PreviewResponse AnswerPresetUpload(const PreviewRequest& request, const PreviewContext& context,
                                   const std::string& /*route*/) {
  const std::string name = PresetName(request);
  size_t place = 0;
  PreviewResponse refusal;
  const auto given = request.query.find("plugin");
  // The query's text is parsed as JSON so that ReadPlace serves both forms: 1 becomes a number,
  // while text that does not parse becomes a discarded value, neither null nor a number, and is
  // refused.
  if (given != request.query.end() &&
      !ReadPlace(Json::parse(given->second, nullptr, false), context, &place, &refusal))
    return refusal;
  std::vector<std::shared_ptr<const Preset>> presets;
  std::string error;
  // Read before the settings are taken, so that other changes go on while a large preset is read.
  if (!ReadPreviewPreset(request.body, name, place, context.chain, &presets, &error))
    return TextResponse(kHttpBadRequest, error);
  return ChangeResponse(context, [&](PreviewSettings* settings, std::string* refused) {
    return UsePresets(presets, name, place, settings, refused);
  });
}

// Paths match exactly. A GET row also serves HEAD, and the two "preset" rows are told apart by
// method. A limit of 0 is for routes that take no body bytes.
const Route kRoutes[] = {
    {"GET", "", 0, AnswerAsset},
    {"GET", "page.js", 0, AnswerAsset},
    {"GET", "page.css", 0, AnswerAsset},
    {"GET", "icon.svg", 0, AnswerAsset},
    {"GET", "plugin", 0, AnswerPlugin},
    {"GET", "frame", 0, AnswerFrame},
    {"GET", "input", 0, AnswerInput},
    {"GET", "preset", 0, AnswerPresetDownload},
    {"POST", "set", kChangeBodyLimit, AnswerSet},
    {"POST", "reset", kChangeBodyLimit, AnswerReset},
    {"POST", "time", kChangeBodyLimit, AnswerTime},
    {"POST", "preset", kPresetBytes, AnswerPresetUpload},
};

// Any other method counts as a change in Admit, so PUT goes through the same source check as POST
// before FindRoute turns it away.
bool IsReading(const std::string& method) { return method == "GET" || method == "HEAD"; }

// The route for the path, or null with *refusal saying why: no such path (404) or not this method (405).
const Route* FindRoute(const PreviewRequest& request, const std::string& path, PreviewResponse* refusal) {
  // Remembers that the path exists under another method while the search goes on. POST "preset"
  // passes the GET row and stops at the later POST row; POST "plugin" finds no second row and gets
  // 405 instead of 404.
  const Route* named = nullptr;
  for (const Route& route : kRoutes) {
    if (path != route.path) continue;
    named = &route;
    if (route.method == request.method || (request.method == "HEAD" && IsReading(route.method)))
      return &route;
  }
  *refusal = named == nullptr
                 ? TextResponse(kHttpNotFound, "no page '" + path + "'")
                 : TextResponse(kHttpMethodNotAllowed, request.method + " is not for '" + path + "'");
  return nullptr;
}

// The order is fixed by what each step needs: the source check comes first, so that only accepted
// requests reach the lookup, and the body check comes last, because its limit belongs to the route
// found. *path is set only once the source check has passed.
const Route* Admit(const PreviewRequest& request, const PreviewContext& context, std::string* path,
                   PreviewResponse* refusal) {
  const bool changes = !IsReading(request.method);
  if (!CheckRequestSource(request, context.guard, changes, refusal)) return nullptr;
  RoutePath(request, context.guard, path);
  const Route* route = FindRoute(request, *path, refusal);
  if (route == nullptr || !CheckDeclaredBody(request, changes, route->bodyLimit, refusal)) return nullptr;
  return route;
}

}  // namespace

// Call it once per answer: emplace_back adds without replacing, so a second call would repeat each
// header. Admit therefore hands back its refusals without them.
PreviewResponse WithCommonHeaders(PreviewResponse response) {
  response.headers.emplace_back("Cache-Control", "no-store");
  response.headers.emplace_back("X-Content-Type-Options", "nosniff");
  response.headers.emplace_back("Referrer-Policy", "no-referrer");
  response.headers.emplace_back("Content-Security-Policy", kContentSecurity);
  return response;
}

bool AdmitPreviewRequest(const PreviewRequest& request, const PreviewContext& context, size_t* bodyLimit,
                         PreviewResponse* refusal) {
  std::string path;
  const Route* route = Admit(request, context, &path, refusal);
  if (route == nullptr) {
    *refusal = WithCommonHeaders(*refusal);
    return false;
  }
  *bodyLimit = route->bodyLimit;
  return true;
}

PreviewResponse HandlePreviewRequest(const PreviewRequest& request, const PreviewContext& context) {
  std::string path;
  PreviewResponse refusal;
  const Route* route = Admit(request, context, &path, &refusal);
  if (route == nullptr) return WithCommonHeaders(refusal);
  // The declared length may be absent and is only what was announced, so the size received is held
  // against the same limit before an answer function parses the body.
  if (!CheckBodyLength(static_cast<long long>(request.body.size()), route->bodyLimit, &refusal) ||
      !CheckBodyComplete(request, &refusal)) {
    return WithCommonHeaders(refusal);
  }
  return WithCommonHeaders(route->answer(request, context, path));
}

}  // namespace fxhost
