// fxhost preview's requests decided without a socket: the token, the Host and the Origin every
// request must show, the limits on bodies, a change read as --set reads it with fxhost's own
// message for a mistake, presets uploaded as content (and saved only as large as they load back),
// the timeline's bounds, and the frames and presets handed out from the board; the request's
// target and the --address as they are read; then the server itself on a socket, with short
// limits: what it answers a client that is slow, silent, too long or not HTTP, and that it stops
// at once.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fxhost/presets/preset_settings.h"
#include "fxhost/preview/preview_routes.h"
#include "fxhost/preview/preview_server.h"
#include "fxhost/preview/request_target.h"
#include "fxhost/preview/serving_address.h"
#include "tests/support/clamping_store.h"
#include "tests/support/http_exchange.h"
#include "tests/support/param_description_maker.h"

namespace {

using fxhost::PreviewRequest;
using fxhost::PreviewResponse;
using vmtest::MakeParam;

// The same token goes into the guard of the fixture's context and into the path that Get builds,
// so a request passes unless a test alters it. The case with another token differs from this one
// in the last digit only.
constexpr const char* kToken = "00112233445566778899aabbccddeeff";
constexpr const char* kHost = "127.0.0.1:8123";
constexpr const char* kOrigin = "http://127.0.0.1:8123";
// The id and the option must agree with Plugin() below, or each upload built on this text would be
// refused. Tests also pad it with trailing spaces, which JSON allows after the value, to reach an
// exact size.
constexpr const char* kPresetText =
    R"({"format": "fxhost preset", "version": 1, "plugin": "OV03", "parameters": {"Shape": "Circle"}})";

// No defaults are set here, and the reset tests rely on what MakeParam leaves: "Shape" goes back
// to "Rectangle", its first option. The order counts as well, since the values of a drawn frame
// are listed parameter by parameter.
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
  // One look for a chain of one plugin. The tests count changes from the mailbox's starting
  // version of 0, and as GoogleTest builds a new fixture for each test, no count carries over from
  // one test to another.
  PreviewRequests() : mailbox_(fxhost::DefaultSettings(1)) {
    // The buffer is 2 x 2 pixels of 4 bytes each, so 16 bytes; a picture of another size needs
    // this count changed with it.
    input_.UsePicture(fxhost::Picture{2, 2, std::vector<std::uint8_t>(16, 255)});
    // The context holds pointers to the fixture's own members. They are all constructed before
    // this body runs, and they live as long as the test, so the context, and copies of it made
    // inside a test, can use them throughout.
    context_ = fxhost::PreviewContext{fxhost::RequestGuard{kToken, "127.0.0.1"},
                                      {&description_},
                                      &input_,
                                      fxhost::PageFacts{2, 2, false, 2, 2},
                                      &mailbox_,
                                      &board_,
                                      std::chrono::milliseconds(0)};
  }

  // Calls the request handler directly, with no socket and no parsing of HTTP text, so a test
  // decides each field of the request itself. Changes accepted in one call are seen by the next,
  // because both work on the same mailbox_ and board_.
  PreviewResponse Handle(const PreviewRequest& request) {
    return fxhost::HandlePreviewRequest(request, context_);
  }

  fxhost::PluginDescription description_ = Plugin();
  fxhost::PreviewInput input_;
  // The version in Latest() is how the tests tell whether a request changed anything: an accepted
  // change raises it by one, and a refused one must leave it as it was.
  fxhost::SettingsMailbox mailbox_;
  fxhost::FrameBoard board_;
  fxhost::PreviewContext context_;
};

// Builds a read that passes the guard: the token between slashes, then the route, with no Origin.
// An empty route gives the page itself. A query is not split off from the route here, so tests
// that need one fill request.query themselves.
PreviewRequest Get(const std::string& route) {
  PreviewRequest request;
  request.method = "GET";
  request.path = std::string("/") + kToken + "/" + route;
  request.host = kHost;
  return request;
}

// Starts from Get and adds what a change must show as well: the page's Origin and a declared
// length equal to the body's size. The length is signed because -1 stands for a length that was
// not declared, which is answered with 411.
PreviewRequest Post(const std::string& route, const std::string& body) {
  PreviewRequest request = Get(route);
  request.method = "POST";
  request.origin = kOrigin;
  request.body = body;
  request.declaredLength = static_cast<long long>(body.size());
  return request;
}

// Takes the request by value and returns the altered copy, so a whole case fits in one expression
// of the table and differs from a good request only in what its lambda touches.
template <typename Change>
PreviewRequest Changed(PreviewRequest request, Change change) {
  change(&request);
  return request;
}

// Each case is put to the server's two steps: AdmitPreviewRequest, which decides before the body
// is read, and then the full handler. The test checks the handler's status and that the first step
// does not contradict it.
TEST_F(PreviewRequests, OnlyRequestsFromThePreviewsOwnPageAreAnswered) {
  const std::string setBody = R"({"set": ["Top.Crop=0.5"]})";
  struct Case {
    const char* what;
    PreviewRequest request;
    int status;
  };
  // Some rows fix the order of the checks: a PUT with the token gets 405 but without it 403, so
  // the token is looked at before the method. For sizes, 64 * 1024 + 1 is one byte past the limit
  // of 65536. The body that outgrows its declaration has 25 + 65536 bytes while still declaring
  // 25, and the one that ends early declares 35 but brings 25.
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
      {"a change whose body ended before its declared length",
       Changed(Post("set", setBody), [](PreviewRequest* r) { r->declaredLength = r->body.size() + 10; }),
       400},
      {"a preset at its limit",
       Changed(Post("preset", kPresetText),
               [](PreviewRequest* r) {
                 // Fills the body up to exactly kPresetBytes, the largest size still accepted. The
                 // subtraction is unsigned, so the preset's text has to be shorter than the limit.
                 r->body += std::string(fxhost::kPresetBytes - r->body.size(), ' ');
                 // The declared length must grow together with the body. Left at the short text's
                 // size, it would make this a body longer than declared instead of a preset at its
                 // limit.
                 r->declaredLength = fxhost::kPresetBytes;
               }),
       200},
      {"a preset declared past its limit",
       Changed(Post("preset", kPresetText),
               [](PreviewRequest* r) { r->declaredLength = fxhost::kPresetBytes + 1; }),
       413},
      {"a read with a body", Changed(Get("plugin"), [](PreviewRequest* r) { r->declaredLength = 1; }), 413},
      {"an unknown page", Get("secrets"), 404},
      {"a change by GET", Get("set"), 405},
      {"a PUT", Changed(Post("set", setBody), [](PreviewRequest* r) { r->method = "PUT"; }), 405},
      {"a PUT without the token",
       Changed(Post("set", setBody), [](PreviewRequest* r) { r->method = "PUT", r->path = "/set"; }), 403},
  };
  // The cases share one mailbox, and the accepted change among them raises its version. That is
  // why each refusal is compared with the version read just before it and not with 0.
  for (const Case& test : cases) {
    size_t limit = 0;
    PreviewResponse refusal;
    const bool admitted = fxhost::AdmitPreviewRequest(test.request, context_, &limit, &refusal);
    const long long version = mailbox_.Latest().version;
    const PreviewResponse response = Handle(test.request);
    EXPECT_EQ(response.status, test.status) << test.what << ": " << response.body;
    if (test.status != 200) {
      EXPECT_EQ(mailbox_.Latest().version, version) << test.what;
    }
    // Whatever the guard refuses, it refuses before the body is read, with the same answer.
    const bool refusedBeforeTheBody =
        test.status == 403 || test.status == 404 || test.status == 405 || test.status == 411;
    // 413 and 400 are left out of this rule because they can depend on the body itself. A body of
    // 65561 bytes that declared 25 shows its real size only once it has been read.
    if (refusedBeforeTheBody) {
      EXPECT_FALSE(admitted) << test.what;
    }
    // This also covers the requests refused early with 413 for their declared length: whichever
    // step refuses, the client must get the same status.
    if (!admitted) {
      EXPECT_EQ(refusal.status, response.status) << test.what;
    }
  }
}

TEST_F(PreviewRequests, ASettingChangesWhatTheSameSetChanges) {
  // These must stay the same texts, in the same order, as in the body posted below. The two
  // results are compared position by position, so a difference in order alone would fail the test.
  const std::vector<std::string> texts = {"Top.Crop=0.25", "Shape=2", "Blur Amount=1.5"};
  const PreviewResponse response =
      Handle(Post("set", R"({"set": ["Top.Crop=0.25", "Shape=2", "Blur Amount=1.5"]})"));
  ASSERT_EQ(response.status, 200) << response.body;
  // Three settings in one body are one change, so the version goes from 0 to 1 and not to 3.
  EXPECT_EQ(response.body, R"({"version":1})");
  fxhost::ParamSettings bySet;
  std::string error;
  // The reference result comes from the reader used for the command line. The empty string means
  // that no preset file is named, so only the texts count.
  ASSERT_TRUE(fxhost::ReadSettings(description_, vmtest::ClampingStore(), "", texts, &bySet, &error));
  const fxhost::ParamSettings byPage =
      fxhost::EffectiveSettings(mailbox_.Latest().looks[0], description_, vmtest::ClampingStore());
  // The sizes must match before the loop, which uses one index for both lists; a mismatch ends the
  // test here instead of reading past the shorter list.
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
    // The expected message is taken from the parser itself and not written out, so rewording a
    // message does not break this test, while a message of the page's own would. The route adds
    // only a newline to it.
    ASSERT_FALSE(fxhost::ParseParamAssignments({text}, description_.params, {}, &ignored, &expected));
    const PreviewResponse response = Handle(Post("set", body));
    EXPECT_EQ(response.status, 400);
    EXPECT_EQ(response.body, expected + "\n");
    EXPECT_EQ(mailbox_.Latest().version, 0);
  }
}

TEST_F(PreviewRequests, BodiesThatAreNotWhatARouteTakesAreRefused) {
  // The first body is not JSON at all; the others are JSON of the wrong shape, such as a string
  // where a list belongs, a number inside the list, or a frame given as text or as a fraction.
  // None may be converted quietly: each gets 400 and the version stays 0.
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
  // Resetting one parameter does not just drop its text: the look ends with a text that sets the
  // default, placed after the settings that stay.
  EXPECT_EQ(mailbox_.Latest().looks[0].sets, (std::vector<std::string>{"Top.Crop=0.5", "Shape=Rectangle"}));
  const PreviewResponse unknown = Handle(Post("reset", R"({"name": "Shap"})"));
  EXPECT_EQ(unknown.status, 400);
  EXPECT_NE(unknown.body.find("did you mean 'Shape'?"), std::string::npos) << unknown.body;
  ASSERT_EQ(Handle(Post("reset", R"({"all": true})")).status, 200);
  EXPECT_TRUE(mailbox_.Latest().looks[0].sets.empty());
  // Three changes were accepted: the set, the reset of "Shape" and the reset of everything. The
  // misspelt "Shap" in between was refused and does not count.
  EXPECT_EQ(mailbox_.Latest().version, 3);
}

TEST_F(PreviewRequests, APresetIsUploadedAsContentAndNamedWithoutFolders) {
  // Only the last part of an uploaded name is kept, whether its folders are written with slashes
  // or with backslashes. An upload without a name is called "preset.json".
  const std::vector<std::pair<std::string, std::string>> names = {
      {"preset?name=look.json", "look.json"},
      {"preset?name=/etc/passwd", "passwd"},
      {"preset?name=..\\..\\look.json", "look.json"},
      {"preset", "preset.json"},
  };
  for (const auto& [route, name] : names) {
    PreviewRequest request = Post("preset", kPresetText);
    const size_t query = route.find("?name=");
    // The 6 is the length of "?name=". The handler is given the route and the query apart, as it
    // would get them after the request's target was read, so the name is cut from the table's text
    // and put into the query map.
    if (query != std::string::npos) request.query["name"] = route.substr(query + 6);
    ASSERT_EQ(Handle(request).status, 200) << route;
    EXPECT_EQ(mailbox_.Latest().looks[0].presetName, name);
  }
  PreviewRequest bad =
      Post("preset",
           R"({"format": "fxhost preset", "version": 1, "plugin": "OV03", "parameters": {"Shape": "Oval"}})");
  // The name has to equal the one given to ReadPreviewPreset below, because the message quotes it
  // and the two messages are compared whole.
  bad.query["name"] = "bad.json";
  std::vector<std::shared_ptr<const fxhost::Preset>> ignored;
  std::string expected;
  ASSERT_FALSE(fxhost::ReadPreviewPreset(bad.body, "bad.json", 0, {&description_}, &ignored, &expected));
  const PreviewResponse response = Handle(bad);
  EXPECT_EQ(response.status, 400);
  EXPECT_EQ(response.body, expected + "\n");
  // A search with rfind from position 0 can match only at the very start, so this checks how the
  // message begins and leaves its ending free. The other rfind checks in these tests work the same
  // way.
  EXPECT_EQ(expected.rfind("preset 'bad.json': 'Shape' has no option 'Oval'", 0), 0u) << expected;
}

// In a chain, each change names the plugin it is for ("plugin": its place from 0, the first when not
// given) and changes that plugin's look alone; what is said of a mistake names the plugin.
TEST_F(PreviewRequests, AChangeInAChainGoesToThePluginItNames) {
  fxhost::PluginDescription second;
  second.id = "TWO2";
  second.name = "Second";
  second.params = {MakeParam(0, "Amount", FF_TYPE_STANDARD)};
  // The fixture's mailbox has a look for one plugin only, so the chain of two gets its own. The
  // copied context still shares the fixture's input, board and guard; just the chain and the
  // mailbox are replaced.
  fxhost::SettingsMailbox mailbox(fxhost::DefaultSettings(2));
  fxhost::PreviewContext chain = context_;
  chain.chain = {&description_, &second};
  chain.mailbox = &mailbox;
  const auto handle = [&](const PreviewRequest& request) {
    return fxhost::HandlePreviewRequest(request, chain);
  };

  ASSERT_EQ(handle(Post("set", R"({"set": ["Shape=Circle"]})")).status, 200);
  ASSERT_EQ(handle(Post("set", R"({"set": ["Amount=0.5"], "plugin": 1})")).status, 200);
  // "Shape" belongs to the first plugin, so asking the second for it must fail and not fall back
  // to the first. The request counts places from 0 and the message counts plugins from 1, so place
  // 1 is reported as plugin 2.
  const PreviewResponse mistake = handle(Post("set", R"({"set": ["Shape=Circle"], "plugin": 1})"));
  EXPECT_EQ(mistake.status, 400);
  EXPECT_EQ(mistake.body.rfind("plugin 2 of the chain: unknown parameter 'Shape'", 0), 0u) << mistake.body;
  // Each text is pasted into the JSON as it stands: one place past the end, one before the start,
  // a string and a fraction. All four get the same message.
  for (const char* place : {"2", "-1", "\"1\"", "0.5"}) {
    const PreviewResponse beyond =
        handle(Post("set", std::string(R"({"set": ["Amount=1"], "plugin": )") + place + "}"));
    EXPECT_EQ(beyond.status, 400) << place;
    EXPECT_EQ(beyond.body, "\"plugin\" is not a place in the chain of 2, 0 to 1\n") << place;
  }
  ASSERT_EQ(handle(Post("reset", R"({"name": "Amount", "plugin": 1})")).status, 200);
  PreviewRequest preset = Post("preset", kPresetText);
  // The body of this route is the preset itself, so the place travels in the query, as text.
  // Without it the preset would go to the first plugin.
  preset.query["plugin"] = "1";
  const PreviewResponse foreign = handle(preset);
  EXPECT_EQ(foreign.status, 400);
  EXPECT_EQ(foreign.body.rfind("plugin 2 of the chain: preset 'preset.json'", 0), 0u) << foreign.body;
  preset.query["plugin"] = "0";
  ASSERT_EQ(handle(preset).status, 200);

  const fxhost::PreviewSettings latest = mailbox.Latest();
  // The four accepted changes are the set for each plugin, the reset of "Amount" and the preset at
  // place 0. The six refused requests in between leave no trace. Loading the preset also cleared
  // the first plugin's earlier "Shape=Circle", while the second plugin kept its own setting.
  EXPECT_EQ(latest.version, 4);
  EXPECT_EQ(latest.looks[0].presetName, "preset.json");
  EXPECT_TRUE(latest.looks[0].sets.empty());
  EXPECT_EQ(latest.looks[1].sets, (std::vector<std::string>{"Amount=0"}));
  EXPECT_EQ(latest.looks[1].preset, nullptr);

  const PreviewResponse described = handle(Get("plugin"));
  ASSERT_EQ(described.status, 200);
  EXPECT_EQ(described.body.rfind(R"({"chain":[{"id":"OV03",)", 0), 0u) << described.body;
  EXPECT_NE(described.body.find(R"({"id":"TWO2","name":"Second","params":[{"name":"Amount",)"),
            std::string::npos)
      << described.body;
}

TEST_F(PreviewRequests, TheFrameStaysOnTheTimeline) {
  // A still picture without keys has the single frame 0, so even frame 1 is off the timeline.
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
  // The last key is at 0.5 s, and 0.5 x 60 = 30, so frame 30 is the last one accepted and frame 31
  // the first refused.
  EXPECT_EQ(Handle(Post("time", R"({"frame": 30})")).status, 200);
  EXPECT_EQ(Handle(Post("time", R"({"frame": 31})")).status, 400);
}

TEST_F(PreviewRequests, FramesArePassedOnWithTheirDescriptionAndPresetsOnceDrawn) {
  // With nothing published yet the two routes answer differently: no new frame is an ordinary 204,
  // while a preset that cannot be given yet is a 503.
  EXPECT_EQ(Handle(Get("frame")).status, 204);
  EXPECT_EQ(Handle(Get("preset")).status, 503);
  ASSERT_EQ(Handle(Post("set", R"({"set": ["Shape=Circle"]})")).status, 200);

  fxhost::PublishedFrame frame;
  // The set above made version 1, and the frame says it was drawn from that version. The preset is
  // handed out below only because the two agree.
  frame.version = 1;
  // Four bytes are enough, as the picture is passed on byte for byte. The last part of the answer
  // is compared with them further down.
  frame.png =
      std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{137, 'P', 'N', 'G'});
  frame.presetText = "{\"preset\": true}\n";
  frame.chain = {fxhost::DrawnValues{{0.5f, 2.0f, 0.25f}, {"a", "b", "c"}}};
  board_.Publish(frame);

  PreviewRequest request = Get("frame");
  // The published frame has serial 1 and version 1, so a page that has seen 0 gets it and a page
  // that has seen 1 gets 204. A value that is not a number is refused with 400 and not read as 0.
  request.query["after"] = "0";
  const PreviewResponse response = Handle(request);
  ASSERT_EQ(response.status, 200);
  ASSERT_GT(response.body.size(), 8u);
  // The answer opens with the description's length in four bytes, the highest first: 0, 0, 1, 4
  // would mean 256 + 4 = 260. Each char goes through an unsigned byte first, because where char is
  // signed a byte of 128 or more would turn negative and spoil the higher bits.
  const size_t length = (static_cast<std::uint8_t>(response.body[0]) << 24) |
                        (static_cast<std::uint8_t>(response.body[1]) << 16) |
                        (static_cast<std::uint8_t>(response.body[2]) << 8) |
                        static_cast<std::uint8_t>(response.body[3]);
  // The answer has three parts: four bytes of length, the description, and the four bytes of the
  // picture. This has to hold before the substr calls below can be trusted to cut in the right
  // places.
  ASSERT_EQ(response.body.size(), 4 + length + 4);
  const std::string description = response.body.substr(4, length);
  EXPECT_EQ(description.rfind(R"({"serial":1,"version":1,)", 0), 0u) << description;
  EXPECT_NE(description.find(R"("chain":[{"values":[0.5,2.0,0.25],"displays":["a","b","c"]}])"),
            std::string::npos)
      << description;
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
  // The mailbox is now at version 2 while the board still holds the frame of version 1.
  EXPECT_EQ(Handle(Get("preset")).status, 503);
}

TEST_F(PreviewRequests, APresetIsSavedOnlyAsLargeAsLoadPresetTakes) {
  // The text is padded to exactly kPresetBytes, and the loop then tries it again with one more
  // space, so the two rounds stand on either side of the limit.
  const std::string largest =
      kPresetText + std::string(fxhost::kPresetBytes - std::string(kPresetText).size(), ' ');
  for (const std::string& text : {largest, largest + " "}) {
    fxhost::PublishedFrame frame;
    // The frame must carry the latest version, or the answer would be 503 before its size
    // mattered. It is read anew in each round because the upload that ends the first round raises
    // it.
    frame.version = mailbox_.Latest().version;
    frame.presetText = text;
    board_.Publish(frame);
    const PreviewResponse saved = Handle(Get("preset"));
    if (text.size() > fxhost::kPresetBytes) {
      EXPECT_EQ(saved.status, 409);
      EXPECT_EQ(saved.body, "the preset would be " + std::to_string(text.size()) + " bytes, more than the " +
                                std::to_string(fxhost::kPresetBytes) +
                                " that Load preset takes; write it with fxhost preset instead\n");
      continue;
    }
    ASSERT_EQ(saved.status, 200) << saved.body;
    // What is saved loads back.
    EXPECT_EQ(Handle(Post("preset", saved.body)).status, 200);
  }
}

TEST(PreviewToken, Is32HexadecimalDigitsAndNeverTheSameTwice) {
  // insert reports false for a token that is already there, so one set is enough to catch a repeat
  // among the hundred.
  std::set<std::string> tokens;
  for (int i = 0; i < 100; ++i) {
    const std::string token = fxhost::MakeToken();
    EXPECT_EQ(token.size(), 32u) << token;
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
    EXPECT_TRUE(tokens.insert(token).second) << token << " came twice";
  }
}

TEST(PreviewRequestTarget, PathAndQueryAreDecoded) {
  struct Case {
    const char* target;
    bool read;
    std::string path;
    std::map<std::string, std::string> query;
  };
  // A plus sign stays a plus in the path but becomes a space in the query, where %2B gives a real
  // plus. An encoded slash is decoded too, so a name can hold folders at this point; the preset
  // route cuts them off later. For a repeated key the first value wins, an empty piece between two
  // ampersands is skipped, and a key without "=" gets an empty value. A broken escape fails the
  // whole target, even inside a key.
  const std::vector<Case> cases = {
      {"/t/", true, "/t/", {}},
      {"/%74/plugin", true, "/t/plugin", {}},
      {"/t/a+b", true, "/t/a+b", {}},
      {"/t/preset?name=my%20look.json", true, "/t/preset", {{"name", "my look.json"}}},
      {"/t/preset?name=a+b%2Bc%2F..%2Fd.json", true, "/t/preset", {{"name", "a b+c/../d.json"}}},
      {"/t/frame?after=3&after=4&&flag", true, "/t/frame", {{"after", "3"}, {"flag", ""}}},
      {"/t/%2", false, "", {}},
      {"/t/%zz", false, "", {}},
      {"/t/input?frame=%G1", false, "", {}},
      {"/t/input?%=1", false, "", {}},
  };
  for (const Case& test : cases) {
    PreviewRequest request;
    EXPECT_EQ(fxhost::ReadRequestTarget(test.target, &request), test.read) << test.target;
    if (!test.read) continue;
    EXPECT_EQ(request.path, test.path) << test.target;
    EXPECT_EQ(request.query, test.query) << test.target;
  }
}

// --address as the system reads it when the server binds: every spelling of the unspecified
// address is that address, and loopback is loopback however it is written.
TEST(PreviewServingAddress, EverySpellingOfAnAddressIsThatAddress) {
  struct Case {
    const char* given;
    const char* text;
    bool unspecified;
    bool loopback;
  };
  // The expected text is one canonical spelling: brackets are dropped, short, octal-looking and
  // hexadecimal forms are written out, an IPv4 address wrapped in IPv6 comes back as plain IPv4,
  // and localhost becomes the IPv4 loopback. The last two rows are ordinary addresses, for which
  // both flags must stay false.
  const std::vector<Case> cases = {
      {"0.0.0.0", "0.0.0.0", true, false},
      {"0", "0.0.0.0", true, false},
      {"0.0.0.00", "0.0.0.0", true, false},
      {"000.000.000.000", "0.0.0.0", true, false},
      {"0x0", "0.0.0.0", true, false},
      {"::", "::", true, false},
      {"::0", "::", true, false},
      {"[::]", "::", true, false},
      {"0:0:0:0:0:0:0:0", "::", true, false},
      {"::ffff:0.0.0.0", "0.0.0.0", true, false},
      {"127.0.0.1", "127.0.0.1", false, true},
      {"127.1", "127.0.0.1", false, true},
      {"127.0.0.2", "127.0.0.2", false, true},
      {"localhost", "127.0.0.1", false, true},
      {"LOCALHOST", "127.0.0.1", false, true},
      {"::1", "::1", false, true},
      {"[::1]", "::1", false, true},
      {"0:0:0:0:0:0:0:1", "::1", false, true},
      {"::ffff:127.0.0.1", "127.0.0.1", false, true},
      {"192.0.2.7", "192.0.2.7", false, false},
      {"2001:db8::7", "2001:db8::7", false, false},
  };
  for (const Case& test : cases) {
    fxhost::ServingAddress address;
    std::string error;
    ASSERT_TRUE(fxhost::ReadServingAddress(test.given, &address, &error)) << test.given << ": " << error;
    EXPECT_EQ(address.text, test.text) << test.given;
    EXPECT_EQ(address.unspecified, test.unspecified) << test.given;
    EXPECT_EQ(address.loopback, test.loopback) << test.given;
  }
  fxhost::ServingAddress address;
  std::string error;
  EXPECT_FALSE(fxhost::ReadServingAddress("", &address, &error));
  EXPECT_EQ(error, "names no address");
}

// The server on a socket, with limits short enough for a test: each client, however it behaves,
// gets an answer that says what is wrong (or, having sent nothing, a closed connection) within its
// limit, and changes nothing; a new client finds room however many wait; Stop is prompt.
TEST_F(PreviewRequests, TheServerAnswersEveryClientWithinItsLimits) {
  using std::chrono::milliseconds;
  // The limits lie far below the 5 seconds a client waits and the 4 seconds allowed for an answer,
  // so an answer in time shows that the server's own limit ended the wait.
  fxhost::ServerLimits limits;
  limits.connections = 4;
  limits.headerBytes = 1024;
  limits.headerTime = milliseconds(300);
  limits.bodyTime = milliseconds(300);
  limits.lingerTime = milliseconds(100);
  fxhost::ServingAddress loopback;
  std::string error;
  ASSERT_TRUE(fxhost::ReadServingAddress("127.0.0.1", &loopback, &error));
  fxhost::PreviewServer server;
  // Port 0 lets the system choose a free port, so tests running side by side do not collide. The
  // real number is known only after Bind.
  ASSERT_TRUE(server.Bind(loopback, 0, &error)) << error;
  // The server works on the fixture's own context, so the versions read from mailbox_ below show
  // what its clients changed.
  server.Start(&context_, limits);
  const int port = server.Port();
  const std::string root = std::string("/") + kToken + "/";
  // The Host still names the fixed port of kHost and not the one chosen above. That passes because
  // the guard accepts any port in Host and compares the Origin with Host. "Connection: close"
  // makes the server hang up after its answer, which ends the client's wait.
  const std::string head = "Host: " + std::string(kHost) + "\r\nConnection: close\r\n";
  // The length header and the blank line that ends the header are left off, so that each case can
  // add its own.
  const std::string change = "POST " + root + "set HTTP/1.1\r\n" + head + "Origin: " + kOrigin + "\r\n";
  const std::string setBody = R"({"set": ["Top.Crop=0.5"]})";
  struct Case {
    const char* what;
    std::string sent;
    bool endSending;   // the client says it sends nothing more
    int status;        // 0: closed without an answer
    std::string says;  // the start of the answer's body
  };
  // The 25 in the messages is the size of setBody, and the chunk's "19" is the same number in
  // hexadecimal. The body of 100000000 bytes is never sent: its declaration alone must bring the
  // refusal. An empty expected text matches anything, so for the silent client it is the status 0
  // that shows there was no answer.
  const std::vector<Case> cases = {
      {"a request in good order", "GET " + root + " HTTP/1.1\r\n" + head + "\r\n", false, 200,
       "<!doctype html>"},
      {"nothing at all", "", false, 0, ""},
      {"a header that never ends", "GET " + root + " HTTP/1.1\r\nHost: " + kHost + "\r\n", false, 408,
       "the request's header did not arrive within 0.3 s"},
      {"a header past the limit",
       "GET " + root + " HTTP/1.1\r\n" + std::string(40, 'X') + ": " + std::string(2000, 'x') + "\r\n", false,
       431, "the request's header is longer than the 1024 bytes fxhost preview reads"},
      {"a body that stops short, the client waiting", change + "Content-Length: 100\r\n\r\n" + setBody, false,
       400, "the body ended after 25 of the 100 bytes its Content-Length announced; nothing was changed"},
      {"a body that stops short, the client gone", change + "Content-Length: 100\r\n\r\n" + setBody, true,
       400, "the body ended after 25 of the 100 bytes"},
      {"a change declared longer than it takes", change + "Content-Length: 100000000\r\n\r\n", false, 413,
       "the body of 100000000 bytes is longer than the 65536 this request takes"},
      {"a change sent in chunks, without its length",
       change + "Transfer-Encoding: chunked\r\n\r\n19\r\n" + setBody + "\r\n0\r\n\r\n", false, 411,
       "a change needs a body of declared length"},
      {"not HTTP", "HELLO THERE\r\n\r\n", false, 400,
       "the request is not HTTP/1.1 as fxhost preview reads it"},
      {"a broken %-escape", "GET /%zz HTTP/1.1\r\n" + head + "\r\n", false, 400,
       "the request's address has a broken %-escape"},
  };
  for (const Case& test : cases) {
    vmtest::HeldConnection client(port);
    ASSERT_TRUE(client.IsOpen()) << test.what;
    ASSERT_TRUE(client.Send(test.sent)) << test.what;
    // The two short bodies end differently: here the server sees the end of the stream, while for
    // the waiting client only its time limit can tell that no more will come. Both must lead to
    // the same message.
    if (test.endSending) client.EndSending();
    const auto start = std::chrono::steady_clock::now();
    const std::string answer = client.Receive(milliseconds(5000));
    // Answered, and the connection closed, within the limit that applies and not at the test's end.
    EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(4000)) << test.what;
    const vmtest::HttpReply reply = vmtest::ParseHttpReply(answer);
    EXPECT_EQ(reply.status, test.status) << test.what << ": " << answer;
    EXPECT_EQ(reply.body.rfind(test.says, 0), 0u) << test.what << ": " << reply.body;
    EXPECT_EQ(mailbox_.Latest().version, 0) << test.what;
  }

  // A HEAD request gets the page's length without the page.
  vmtest::HeldConnection heading(port);
  ASSERT_TRUE(heading.Send("HEAD " + root + " HTTP/1.1\r\n" + head + "\r\n"));
  const std::string headAnswer = heading.Receive(milliseconds(5000));
  // The answer ends with the blank line that closes the header, so no body follows, although the
  // length announced is that of the whole page.
  EXPECT_EQ(headAnswer.substr(headAnswer.size() - 4), "\r\n\r\n");
  EXPECT_EQ(vmtest::ParseHttpReply(headAnswer).headers.at("content-length"),
            std::to_string(Handle(Get("")).body.size()));

  // Expect: 100-continue is answered before the body is sent, and two requests share a connection.
  vmtest::HeldConnection patient(port);
  const std::string proceed = "HTTP/1.1 100 Continue\r\n\r\n";
  // The body, 25 bytes as declared, goes out only after the interim answer has arrived, so a
  // server that waited for the body first would fail here.
  ASSERT_TRUE(patient.Send(change + "Expect: 100-continue\r\nContent-Length: 25\r\n\r\n"));
  EXPECT_EQ(patient.Receive(milliseconds(5000), proceed), proceed);
  ASSERT_TRUE(patient.Send(setBody));
  EXPECT_EQ(vmtest::ParseHttpReply(patient.Receive(milliseconds(5000))).body, R"({"version":1})");
  vmtest::HeldConnection kept(port);
  const std::string again = "GET " + root + "plugin HTTP/1.1\r\nHost: " + kHost + "\r\n";
  // Both requests leave in one write, so the second may already have arrived with the first and
  // must not be lost. Only the second asks to close, which ends the wait below.
  ASSERT_TRUE(kept.Send(again + "\r\n" + again + "Connection: close\r\n\r\n"));
  const std::string both = kept.Receive(milliseconds(5000));
  EXPECT_EQ(both.find("HTTP/1.1 200 OK"), 0u);
  EXPECT_NE(both.find("HTTP/1.1 200 OK", 1), std::string::npos) << both;

  // Every place taken by a client that sends nothing: the next client takes the place of the one
  // that waited longest, and is answered at once.
  std::vector<std::unique_ptr<vmtest::HeldConnection>> idle;
  // This opens exactly as many silent clients as the server has places. They are kept in the order
  // they connected, so the front one has waited longest.
  for (size_t i = 0; i < limits.connections; ++i)
    idle.push_back(std::make_unique<vmtest::HeldConnection>(port));
  vmtest::HeldConnection late(port);
  ASSERT_TRUE(late.Send("GET " + root + "plugin HTTP/1.1\r\n" + head + "\r\n"));
  EXPECT_EQ(vmtest::ParseHttpReply(late.Receive(milliseconds(5000))).status, 200);
  EXPECT_EQ(idle.front()->Receive(milliseconds(1000)), "");
  EXPECT_TRUE(idle.front()->ClosedByServer());
  // Only one place had to be freed, so the newest silent client is still connected. The wait of 50
  // ms is kept well under the header limit of 300 ms, after which this client would be closed as
  // well.
  EXPECT_EQ(idle.back()->Receive(milliseconds(50)), "");
  EXPECT_FALSE(idle.back()->ClosedByServer());

  const auto stopping = std::chrono::steady_clock::now();
  // The board is closed before the server is stopped, and the time measured covers both, with
  // silent clients still held by the test.
  board_.Close();
  server.Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - stopping, milliseconds(1000));
}

// Stop takes effect before the server has served anything, and after a failed Bind.
TEST(PreviewServer, StopsBeforeItStartsAndAfterItFailsToBind) {
  fxhost::ServingAddress loopback;
  std::string error;
  ASSERT_TRUE(fxhost::ReadServingAddress("127.0.0.1", &loopback, &error));
  fxhost::PreviewServer first;
  ASSERT_TRUE(first.Bind(loopback, 0, &error)) << error;
  fxhost::PreviewServer second;
  // The first server still holds the port, so this Bind is bound to fail, and the message must
  // name the address and the port that were asked for.
  EXPECT_FALSE(second.Bind(loopback, first.Port(), &error));
  EXPECT_EQ(error, "cannot serve on 127.0.0.1 port " + std::to_string(first.Port()) +
                       ": another program serves on that port");
  second.Stop();
  first.Stop();
  // A second Stop on the same server must return as the first did.
  first.Stop();
}

}  // namespace
