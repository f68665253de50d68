// fxhost preview's requests decided without a socket: the token, the Host and the Origin every
// request must show, the limits on bodies, a change read as --set reads it with fxhost's own
// message for a mistake, presets uploaded as content, the timeline's bounds, and the frames and
// presets handed out from the board.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fxhost/presets/preset_settings.h"
#include "fxhost/preview/preview_routes.h"
#include "tests/support/clamping_store.h"
#include "tests/support/param_description_maker.h"

namespace {

using fxhost::PreviewRequest;
using fxhost::PreviewResponse;
using vmtest::MakeParam;

constexpr const char* kToken = "00112233445566778899aabbccddeeff";
constexpr const char* kHost = "127.0.0.1:8123";
constexpr const char* kOrigin = "http://127.0.0.1:8123";
constexpr const char* kPresetText =
    R"({"format": "fxhost preset", "version": 1, "plugin": "OV03", "parameters": {"Shape": "Circle"}})";

fxhost::PluginDescription Plugin() {
  fxhost::PluginDescription description;
  description.id = "OV03";
  description.params = {
      MakeParam(0, "Top.Crop", FF_TYPE_STANDARD),
      MakeParam(1, "Shape", FF_TYPE_OPTION, {"Rectangle", "Square", "Circle"}),
      MakeParam(2, "Blur Amount", FF_TYPE_STANDARD),
  };
  return description;
}

// A preview of a 2 x 2 picture with nothing drawn yet.
class PreviewRequests : public ::testing::Test {
 protected:
  PreviewRequests() : mailbox_(fxhost::PreviewSettings{}) {
    input_.UsePicture(fxhost::Picture{2, 2, std::vector<std::uint8_t>(16, 255)});
    context_ = fxhost::PreviewContext{fxhost::RequestGuard{kToken, "127.0.0.1"},
                                      &description_,
                                      &input_,
                                      fxhost::PageFacts{2, 2, false, 2, 2},
                                      &mailbox_,
                                      &board_,
                                      std::chrono::milliseconds(0)};
  }

  PreviewResponse Handle(const PreviewRequest& request) {
    return fxhost::HandlePreviewRequest(request, context_);
  }

  fxhost::PluginDescription description_ = Plugin();
  fxhost::PreviewInput input_;
  fxhost::SettingsMailbox mailbox_;
  fxhost::FrameBoard board_;
  fxhost::PreviewContext context_;
};

PreviewRequest Get(const std::string& route) {
  PreviewRequest request;
  request.method = "GET";
  request.path = std::string("/") + kToken + "/" + route;
  request.host = kHost;
  return request;
}

PreviewRequest Post(const std::string& route, const std::string& body) {
  PreviewRequest request = Get(route);
  request.method = "POST";
  request.origin = kOrigin;
  request.body = body;
  request.declaredLength = static_cast<long long>(body.size());
  return request;
}

template <typename Change>
PreviewRequest Changed(PreviewRequest request, Change change) {
  change(&request);
  return request;
}

TEST_F(PreviewRequests, OnlyRequestsFromThePreviewsOwnPageAreAnswered) {
  const std::string setBody = R"({"set": ["Top.Crop=0.5"]})";
  struct Case {
    const char* what;
    PreviewRequest request;
    int status;
  };
  const std::vector<Case> cases = {
      {"the page", Get(""), 200},
      {"its script", Get("page.js"), 200},
      {"the page, asked for its head only", Changed(Get(""), [](PreviewRequest* r) { r->method = "HEAD"; }),
       200},
      {"no token", Changed(Get(""), [](PreviewRequest* r) { r->path = "/"; }), 403},
      {"another token",
       Changed(Get(""), [](PreviewRequest* r) { r->path = "/00112233445566778899aabbccddeefe/"; }), 403},
      {"the token without its slash", Changed(Get(""), [](PreviewRequest* r) { r->path.pop_back(); }), 403},
      {"the token longer",
       Changed(Get(""), [](PreviewRequest* r) { r->path.insert(r->path.size() - 1, "0"); }), 403},
      {"Host: localhost", Changed(Get(""), [](PreviewRequest* r) { r->host = "localhost:8123"; }), 200},
      {"Host: LOCALHOST on another port",
       Changed(Get(""), [](PreviewRequest* r) { r->host = "LOCALHOST:9"; }), 200},
      {"Host: a site that resolves here",
       Changed(Get(""), [](PreviewRequest* r) { r->host = "evil.example:8123"; }), 403},
      {"Host: the address inside a longer name",
       Changed(Get(""), [](PreviewRequest* r) { r->host = "127.0.0.1.evil.example:8123"; }), 403},
      {"Host: another address of this machine",
       Changed(Get(""), [](PreviewRequest* r) { r->host = "[::1]:8123"; }), 403},
      {"no Host", Changed(Get(""), [](PreviewRequest* r) { r->host.clear(); }), 403},
      {"a read from another site",
       Changed(Get("plugin"), [](PreviewRequest* r) { r->origin = "http://evil.example"; }), 403},
      {"a read from the page", Changed(Get("plugin"), [](PreviewRequest* r) { r->origin = kOrigin; }), 200},
      {"a change from the page", Post("set", setBody), 200},
      {"a change without an Origin",
       Changed(Post("set", setBody), [](PreviewRequest* r) { r->origin.clear(); }), 403},
      {"a change from another site",
       Changed(Post("set", setBody), [](PreviewRequest* r) { r->origin = "http://evil.example:8123"; }), 403},
      {"a change from a sandboxed page",
       Changed(Post("set", setBody), [](PreviewRequest* r) { r->origin = "null"; }), 403},
      {"a change from the same server under another name",
       Changed(Post("set", setBody), [](PreviewRequest* r) { r->origin = "http://localhost:8123"; }), 403},
      {"a change from https",
       Changed(Post("set", setBody), [](PreviewRequest* r) { r->origin = "https://127.0.0.1:8123"; }), 403},
      {"a change without a declared length",
       Changed(Post("set", setBody), [](PreviewRequest* r) { r->declaredLength = -1; }), 411},
      {"a change declared longer than settings take",
       Changed(Post("set", setBody), [](PreviewRequest* r) { r->declaredLength = 64 * 1024 + 1; }), 413},
      {"a change longer than it declared",
       Changed(Post("set", setBody), [](PreviewRequest* r) { r->body += std::string(64 * 1024, ' '); }), 413},
      {"a preset at its limit",
       Changed(Post("preset", kPresetText),
               [](PreviewRequest* r) {
                 r->body += std::string(1024 * 1024 - r->body.size(), ' ');
                 r->declaredLength = 1024 * 1024;
               }),
       200},
      {"a preset declared past its limit",
       Changed(Post("preset", kPresetText), [](PreviewRequest* r) { r->declaredLength = 1024 * 1024 + 1; }),
       413},
      {"a read with a body", Changed(Get("plugin"), [](PreviewRequest* r) { r->declaredLength = 1; }), 413},
      {"an unknown page", Get("secrets"), 404},
      {"a change by GET", Get("set"), 405},
      {"a PUT", Changed(Post("set", setBody), [](PreviewRequest* r) { r->method = "PUT"; }), 405},
      {"a PUT without the token",
       Changed(Post("set", setBody), [](PreviewRequest* r) { r->method = "PUT", r->path = "/set"; }), 403},
  };
  for (const Case& test : cases) {
    size_t limit = 0;
    PreviewResponse refusal;
    const bool admitted = fxhost::AdmitPreviewRequest(test.request, context_, &limit, &refusal);
    const PreviewResponse response = Handle(test.request);
    EXPECT_EQ(response.status, test.status) << test.what << ": " << response.body;
    // Whatever the guard refuses, it refuses before the body is read, with the same answer.
    const bool refusedBeforeTheBody =
        test.status == 403 || test.status == 404 || test.status == 405 || test.status == 411;
    if (refusedBeforeTheBody) {
      EXPECT_FALSE(admitted) << test.what;
    }
    if (!admitted) {
      EXPECT_EQ(refusal.status, response.status) << test.what;
    }
  }
}

TEST_F(PreviewRequests, ASettingChangesWhatTheSameSetChanges) {
  const std::vector<std::string> texts = {"Top.Crop=0.25", "Shape=2", "Blur Amount=1.5"};
  const PreviewResponse response =
      Handle(Post("set", R"({"set": ["Top.Crop=0.25", "Shape=2", "Blur Amount=1.5"]})"));
  ASSERT_EQ(response.status, 200) << response.body;
  EXPECT_EQ(response.body, R"({"version":1})");
  fxhost::ParamSettings bySet;
  std::string error;
  ASSERT_TRUE(fxhost::ReadSettings(description_, vmtest::ClampingStore(), "", texts, &bySet, &error));
  const fxhost::ParamSettings byPage =
      fxhost::EffectiveSettings(mailbox_.Latest(), description_, vmtest::ClampingStore());
  ASSERT_EQ(byPage.values.size(), bySet.values.size());
  for (size_t i = 0; i < bySet.values.size(); ++i) {
    EXPECT_EQ(byPage.values[i].index, bySet.values[i].index);
    EXPECT_EQ(byPage.values[i].value, bySet.values[i].value);
  }
  EXPECT_EQ(byPage.notes, bySet.notes);
}

TEST_F(PreviewRequests, AMistakeIsAnsweredWithFxhostsMessageAndChangesNothing) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"set": ["Shape=Cirle"]})", "Shape=Cirle"},
      {R"({"set": ["Blur Amout=0.5"]})", "Blur Amout=0.5"},
      {R"({"set": ["Top.Crop=half"]})", "Top.Crop=half"},
  };
  for (const auto& [body, text] : cases) {
    fxhost::ParamSettings ignored;
    std::string expected;
    ASSERT_FALSE(fxhost::ParseParamAssignments({text}, description_.params, {}, &ignored, &expected));
    const PreviewResponse response = Handle(Post("set", body));
    EXPECT_EQ(response.status, 400);
    EXPECT_EQ(response.body, expected + "\n");
    EXPECT_EQ(mailbox_.Latest().version, 0);
  }
}

TEST_F(PreviewRequests, BodiesThatAreNotWhatARouteTakesAreRefused) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"set", "Top.Crop=0.5"},
      {"set", R"({"set": "Top.Crop=0.5"})"},
      {"set", R"({"set": [1]})"},
      {"reset", R"({"name": 3})"},
      {"reset", "[]"},
      {"time", R"({"frame": "1"})"},
      {"time", R"({"frame": 0.5})"},
  };
  for (const auto& [route, body] : cases) {
    EXPECT_EQ(Handle(Post(route, body)).status, 400) << route << " " << body;
    EXPECT_EQ(mailbox_.Latest().version, 0) << route << " " << body;
  }
}

TEST_F(PreviewRequests, ResetsComeBackToTheDefaults) {
  ASSERT_EQ(Handle(Post("set", R"({"set": ["Top.Crop=0.5", "Shape=Square"]})")).status, 200);
  ASSERT_EQ(Handle(Post("reset", R"({"name": "Shape"})")).status, 200);
  EXPECT_EQ(mailbox_.Latest().sets, (std::vector<std::string>{"Top.Crop=0.5", "Shape=Rectangle"}));
  const PreviewResponse unknown = Handle(Post("reset", R"({"name": "Shap"})"));
  EXPECT_EQ(unknown.status, 400);
  EXPECT_NE(unknown.body.find("did you mean 'Shape'?"), std::string::npos) << unknown.body;
  ASSERT_EQ(Handle(Post("reset", R"({"all": true})")).status, 200);
  EXPECT_TRUE(mailbox_.Latest().sets.empty());
  EXPECT_EQ(mailbox_.Latest().version, 3);
}

TEST_F(PreviewRequests, APresetIsUploadedAsContentAndNamedWithoutFolders) {
  const std::vector<std::pair<std::string, std::string>> names = {
      {"preset?name=look.json", "look.json"},
      {"preset?name=/etc/passwd", "passwd"},
      {"preset?name=..\\..\\look.json", "look.json"},
      {"preset", "preset.json"},
  };
  for (const auto& [route, name] : names) {
    PreviewRequest request = Post("preset", kPresetText);
    const size_t query = route.find("?name=");
    if (query != std::string::npos) request.query["name"] = route.substr(query + 6);
    ASSERT_EQ(Handle(request).status, 200) << route;
    EXPECT_EQ(mailbox_.Latest().presetName, name);
  }
  PreviewRequest bad =
      Post("preset",
           R"({"format": "fxhost preset", "version": 1, "plugin": "OV03", "parameters": {"Shape": "Oval"}})");
  bad.query["name"] = "bad.json";
  fxhost::PreviewSettings ignored;
  std::string expected;
  ASSERT_FALSE(fxhost::LoadPreset(bad.body, "bad.json", description_, &ignored, &expected));
  const PreviewResponse response = Handle(bad);
  EXPECT_EQ(response.status, 400);
  EXPECT_EQ(response.body, expected + "\n");
  EXPECT_EQ(expected.rfind("preset 'bad.json': 'Shape' has no option 'Oval'", 0), 0u) << expected;
}

TEST_F(PreviewRequests, TheFrameStaysOnTheTimeline) {
  EXPECT_EQ(Handle(Post("time", R"({"frame": 0})")).status, 200);
  const PreviewResponse past = Handle(Post("time", R"({"frame": 1})"));
  EXPECT_EQ(past.status, 400);
  EXPECT_EQ(past.body, "frame 1 is not on the timeline, which has frames 0 to 0\n");
  EXPECT_EQ(Handle(Post("time", R"({"frame": -1})")).status, 400);
  // A preset's keys make a picture's timeline: frames at 60 per second up to the last key.
  ASSERT_EQ(Handle(Post("preset", R"({"format": "fxhost preset", "version": 1, "plugin": "OV03",
                                      "parameters": {"Top.Crop": [[0, 0], [0.5, 1]]}})"))
                .status,
            200);
  EXPECT_EQ(Handle(Post("time", R"({"frame": 30})")).status, 200);
  EXPECT_EQ(Handle(Post("time", R"({"frame": 31})")).status, 400);
}

TEST_F(PreviewRequests, FramesArePassedOnWithTheirDescriptionAndPresetsOnceDrawn) {
  EXPECT_EQ(Handle(Get("frame")).status, 204);
  EXPECT_EQ(Handle(Get("preset")).status, 503);
  ASSERT_EQ(Handle(Post("set", R"({"set": ["Shape=Circle"]})")).status, 200);

  fxhost::PublishedFrame frame;
  frame.version = 1;
  frame.png =
      std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{137, 'P', 'N', 'G'});
  frame.presetText = "{\"preset\": true}\n";
  frame.displays = {"a", "b", "c"};
  board_.Publish(frame);

  PreviewRequest request = Get("frame");
  request.query["after"] = "0";
  const PreviewResponse response = Handle(request);
  ASSERT_EQ(response.status, 200);
  ASSERT_GT(response.body.size(), 8u);
  const size_t length = (static_cast<std::uint8_t>(response.body[0]) << 24) |
                        (static_cast<std::uint8_t>(response.body[1]) << 16) |
                        (static_cast<std::uint8_t>(response.body[2]) << 8) |
                        static_cast<std::uint8_t>(response.body[3]);
  ASSERT_EQ(response.body.size(), 4 + length + 4);
  const std::string description = response.body.substr(4, length);
  EXPECT_EQ(description.rfind(R"({"serial":1,"version":1,)", 0), 0u) << description;
  EXPECT_NE(description.find(R"("displays":["a","b","c"])"), std::string::npos) << description;
  EXPECT_EQ(response.body.substr(4 + length), std::string("\x89PNG"));
  request.query["after"] = "1";
  EXPECT_EQ(Handle(request).status, 204);
  request.query["after"] = "first";
  EXPECT_EQ(Handle(request).status, 400);

  const PreviewResponse preset = Handle(Get("preset"));
  EXPECT_EQ(preset.status, 200);
  EXPECT_EQ(preset.body, frame.presetText);
  const std::map<std::string, std::string> headers(preset.headers.begin(), preset.headers.end());
  EXPECT_EQ(headers.at("Content-Disposition"), "attachment; filename=\"preset.json\"");
  EXPECT_EQ(headers.at("Cache-Control"), "no-store");

  // A newer change makes the drawn frame's preset stale until its own frame comes.
  ASSERT_EQ(Handle(Post("set", R"({"set": ["Shape=Square"]})")).status, 200);
  EXPECT_EQ(Handle(Get("preset")).status, 503);
}

}  // namespace
