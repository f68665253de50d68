// fxhost check's decisions apart from any plugin: what was read goes into a judge and the
// findings come out. Each table holds records that keep a promise (no finding) beside records that
// break it, with a piece of the words the plugin's author reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "fxhost/check/answer_rules.h"
#include "fxhost/check/check_rows.h"
#include "fxhost/check/check_worker.h"
#include "fxhost/check/frame_rules.h"
#include "fxhost/check/gl_rules.h"
#include "fxhost/check/identity_rules.h"
#include "fxhost/check/parameter_rules.h"
#include "fxhost/check/plugin_text.h"
#include "gl/gl.h"

namespace {

using namespace fxhost;

// "" when the findings are what the case expects: none for an empty piece, else one finding at
// least and every one of them containing the piece.
std::string Mismatch(const Findings& findings, const std::string& piece) {
  // The answer is a text rather than a bool so that EXPECT_EQ against "" prints what went wrong.
  // Each finding goes on its own indented line, so a failing case shows all of them at once.
  std::string all;
  for (const std::string& finding : findings) all += "\n  " + finding;
  // An empty piece demands silence from the judge. This has to be settled before the search below,
  // because an empty string is found in every text and would let any finding pass.
  if (piece.empty()) return findings.empty() ? "" : "unexpected findings:" + all;
  if (findings.empty()) return "no finding, expected one with \"" + piece + "\"";
  // One finding that matches is not enough: a second one without the piece also fails the case, so
  // a record broken in one way must not set off unrelated complaints.
  for (const std::string& finding : findings) {
    if (finding.find(piece) == std::string::npos) return "a finding without \"" + piece + "\":" + all;
  }
  return "";
}

TEST(CheckRules, PluginTextsMustBeUtf8WithoutControlCharacters) {
  // fault is the start of the expected complaint, empty for a text that is acceptable. quoted is
  // the printable form, expected for good and bad texts alike.
  struct Case {
    std::string text;
    bool lineBreaks;
    std::string fault;
    std::string quoted;
  };
  // The Latin-1 literals are split before the "e" because a hex escape takes every hex digit that
  // follows: "\xDFe" would be read as one oversized escape. Offsets count bytes from 0 and name
  // the first byte of a bad sequence, so the cut "\xE2\x82" is reported at offset 0. The same
  // "two\nlines" appears with both settings of lineBreaks, and is quoted as \x0A either way.
  const Case cases[] = {
      {"Größe", false, "", "\"Größe\""},
      {"Gr\xF6\xDF"
       "e",
       false, "is not UTF-8 (byte 0xF6 at offset 2)", "\"Gr\\xF6\\xDFe\""},
      {"\xE2\x82", false, "is not UTF-8 (byte 0xE2 at offset 0)", "\"\\xE2\\x82\""},  // cut at the end
      {"\xED\xA0\x80", false, "is not UTF-8", "\"\\xED\\xA0\\x80\""},                 // a surrogate
      {"\xC0\xAF", false, "is not UTF-8", "\"\\xC0\\xAF\""},                          // overlong
      {"\xF4\x90\x80\x80", false, "is not UTF-8", "\"\\xF4\\x90\\x80\\x80\""},        // beyond U+10FFFF
      {"two\nlines", false, "holds the control character 0x0A at offset 3", "\"two\\x0Alines\""},
      {"two\nlines", true, "", "\"two\\x0Alines\""},
      {std::string("A\0B", 3), true, "holds the control character 0x00 at offset 1", "\"A\\x00B\""},
  };
  for (const Case& c : cases) {
    // Comparing only as many characters as the case gives lets some rows say just "is not UTF-8"
    // without byte and offset.
    EXPECT_EQ(TextFault(c.text, c.lineBreaks).substr(0, c.fault.size()), c.fault) << c.quoted;
    // Needed beside the prefix check: for an empty fault that check compares "" with "" and would
    // pass even if a fault were reported.
    EXPECT_EQ(TextFault(c.text, c.lineBreaks).empty(), c.fault.empty()) << c.quoted;
    EXPECT_EQ(Quoted(c.text), c.quoted);
  }
}

// Builds the record as a plugin would fill it, with the arrays zeroed first so that a short name
// is followed by zeros. The id must supply as many bytes as its field holds, because the copy does
// not stop at a terminator; this is how "HS\0L" arrives with its zero at offset 2 and the L behind
// it.
PluginInfoStruct Info(FFUInt32 major, FFUInt32 minor, const char* id, const char* name, FFUInt32 type) {
  PluginInfoStruct info{major, minor, {}, {}, type};
  std::memcpy(info.PluginUniqueID, id, sizeof info.PluginUniqueID);
  // The smaller of the two lengths keeps a long name inside its field. "Fifteen bytes a" is 15
  // bytes and the two-byte character after it makes 17, so only the first half of that character
  // fits, which is the cut the table below expects to be reported.
  std::memcpy(info.PluginName, name, std::min(std::strlen(name), sizeof info.PluginName));
  return info;
}

TEST(CheckRules, IdentityRecordsCapabilitiesAndLog) {
  struct IdentityCase {
    // An empty optional stands for a plugin that gave no answer, which is different from a record
    // full of zeros.
    std::optional<PluginInfoStruct> info;
    std::string piece;
  };
  const IdentityCase identities[] = {
      {Info(2, 1, "OV03", "Olvan Veilmark4", 0), ""},
      {Info(2, 2, "AB12", "A Mixer", 2), ""},
      {Info(2, 1, "OV03", "Sixteen bytes ab", 1), ""},  // fills the field without a terminator
      {std::nullopt, "code 0 answered no plugin information"},
      {Info(1, 5, "OV03", "Old", 0), "API version 1.5"},
      {Info(2, 0, "OV03", "Old", 0), "API version 2.0"},
      {Info(2, 1, "HS\0L", "Zero", 0), "at offset 2"},
      {Info(2, 1, "OV03", "", 0), "name is empty"},
      {Info(2, 1, "OV03", "Fifteen bytes a\xC3\xA4", 0), "its 16 bytes end inside a character"},
      {Info(2, 1, "OV03", "Odd", 7), "plugin type 7"},
  };
  for (const IdentityCase& c : identities) EXPECT_EQ(Mismatch(JudgeIdentity(c.info), c.piece), "");

  // A record that passes. The variants below copy it and change one field each, so a finding can
  // only come from that field.
  ExtendedInfoSeen extended{1, 0, std::string("Crops.\nBlurs."), std::string("About"), 0, true};
  EXPECT_EQ(Mismatch(JudgeExtendedInfo(extended), ""), "");
  EXPECT_EQ(Mismatch(JudgeExtendedInfo(std::nullopt), "code 13 answered no extended information"), "");
  ExtendedInfoSeen noAbout = extended;
  // Reset makes the text absent, as a null pointer would, rather than empty.
  noAbout.about.reset();
  EXPECT_EQ(Mismatch(JudgeExtendedInfo(noAbout), "the about pointer is null"), "");
  ExtendedInfoSeen latin1 = extended;
  latin1.description =
      "Gr\xF6\xDF"
      "e";
  EXPECT_EQ(Mismatch(JudgeExtendedInfo(latin1), "description text is not UTF-8"), "");
  ExtendedInfoSeen noData = extended;
  // The size alone is changed: with 0 bytes the same record passed above, so a null data pointer
  // counts as a fault only when a size is claimed for it.
  noData.freeDataSize = 12;
  EXPECT_EQ(Mismatch(JudgeExtendedInfo(noData), "free data size is 12 bytes but its pointer is null"), "");

  struct CapabilitiesCase {
    CapabilitiesSeen seen;
    std::string piece;
  };
  // The values are the plugin type, the answer to capability 5, then the minimum and maximum
  // inputs. The range must contain the number hosts give to that type: a mixer with 1 to 1 fails
  // because 2 lies outside. An effect with 1 to 64 does contain its one input and still fails, on
  // the separate limit of 16.
  const CapabilitiesCase capabilities[] = {
      {{FF_EFFECT, 1, 1, 1}, ""},
      {{2, 1, 2, 2}, ""},
      {{1, 1, 0, 0}, ""},
      {{FF_EFFECT, 0, 1, 1}, "capability 5 (OpenGL frames) answered 0"},
      {{2, 1, 3, 2}, "the minimum is above the maximum"},
      {{FF_EFFECT, 1, 1, FF_FAIL}, "capability 11 (maximum inputs) answered the failure value"},
      {{FF_EFFECT, 1, 0, 0}, "for an effect, which hosts give one input"},
      {{2, 1, 1, 1}, "for a mixer, which hosts give two inputs"},
      {{1, 1, 1, 1}, "for a source, which hosts give no input"},
      {{FF_EFFECT, 1, 1, 64}, "no host passes more than 16 inputs"},
  };
  for (const CapabilitiesCase& c : capabilities) EXPECT_EQ(Mismatch(JudgeCapabilities(c.seen), c.piece), "");

  // The second argument counts texts that came after the callback was withdrawn. Such texts are a
  // finding even when the list of logged texts is empty, as the last case here shows.
  EXPECT_EQ(Mismatch(JudgeLog({"Olvanworks: shader compile failed"}, 0), ""), "");
  EXPECT_EQ(Mismatch(JudgeLog({"Gr\xF6\xDF"
                               "e"},
                              0),
                     "the log text \"Gr\\xF6\\xDFe\" is not UTF-8"),
            "");
  EXPECT_EQ(Mismatch(JudgeLog({}, 3), "3 log texts reached the callback after the host took it back"), "");
}

// A null name leaves the field unset, so the tables can tell a missing name from an empty one; the
// two draw different findings.
ParamSeen Param(FFUInt32 index, const char* name, FFUInt32 type, float defaultValue) {
  ParamSeen param;
  param.index = index;
  if (name != nullptr) param.name = name;
  param.type = type;
  param.defaultValue = defaultValue;
  return param;
}

// Builds an option parameter whose values equal their positions: three options get 0, 1 and 2. A
// case that needs the two to differ replaces optionValues afterwards. A nullopt among the options
// stands for an option whose name was null.
ParamSeen Option(FFUInt32 index, const char* name, std::vector<std::optional<std::string>> options,
                 float defaultValue) {
  ParamSeen param = Param(index, name, FF_TYPE_OPTION, defaultValue);
  param.optionCount = static_cast<FFUInt32>(options.size());
  // The count and the values are taken from options before the move below, which leaves the vector
  // without a dependable size.
  for (size_t i = 0; i < options.size(); ++i) param.optionValues.push_back(static_cast<float>(i));
  param.optionNames = std::move(options);
  return param;
}

ParamsSeen Params(std::vector<ParamSeen> params) {
  ParamsSeen seen;
  // The count is read before the vector is moved away. Cases that need a false count overwrite it
  // afterwards.
  seen.count = static_cast<FFUInt32>(params.size());
  seen.params = std::move(params);
  return seen;
}

TEST(CheckRules, ParameterDescriptions) {
  // Each case goes to the one judge of its row; the well-formed set passes all four.
  using Judge = Findings (*)(const ParamsSeen&);
  struct Case {
    const char* what;
    Judge judge;
    ParamsSeen seen;
    std::string piece;
  };
  // The base for several broken records below: its default 0 lies inside -180 to 180, and each
  // copy spoils one thing.
  ParamSeen ranged = Param(0, "Rotation", FF_TYPE_STANDARD, 0.0f);
  ranged.minimum = -180.0f;
  ranged.maximum = 180.0f;
  const ParamsSeen wellFormed =
      Params({ranged, Param(1, "Pixel Exact", FF_TYPE_BOOLEAN, 1.0f),
              Option(2, "Shape", {"Rectangle", "Circle"}, 1.0f), Param(3, "Tint", FF_TYPE_HUE, 0.5f)});
  ParamSeen outside = ranged;
  outside.defaultValue = 190.0f;
  ParamSeen backwards = ranged;
  backwards.minimum = 1.0f;
  backwards.maximum = 0.0f;
  // Param sets only the numeric default, so this file parameter has no default text, which is the
  // fault its case looks for.
  ParamSeen text = Param(0, "File", FF_TYPE_FILE, 0.0f);
  ParamSeen hugeOptions = Option(0, "Mode", {"Option"}, 0.0f);
  // The claimed count is far above the single option held. The finding must quote the claim, so
  // the judge has to look at the count itself and not at the length of the lists.
  hugeOptions.optionCount = 0x7FFFFFFFu;
  // The default 20 is no position, since two options have positions 0 and 1, but it is the value
  // of the second option, and that is accepted. The "default no option" case has 2 as its default
  // with positions and values both 0 and 1, so it matches neither.
  ParamSeen byValue = Option(0, "Mode", {"Soft", "Hard"}, 20.0f);
  byValue.optionValues = {10.0f, 20.0f};
  ParamSeen overran = ranged;
  overran.groupOverran = true;
  ParamSeen badGroup = ranged;
  badGroup.group =
      "Gr\xF6\xDF"
      "e";
  ParamSeen refusedGroup = ranged;
  refusedGroup.groupAnswer = FF_FAIL;
  ParamsSeen tooMany = Params({ranged});
  // As with the options, the count is a claim kept apart from the one parameter in the list.
  tooMany.count = 5000;
  ParamsSeen noCount;
  noCount.count = FF_FAIL;

  const Case cases[] = {
      {"names", JudgeParamNames, wellFormed, ""},
      {"defaults", JudgeParamDefaults, wellFormed, ""},
      {"options", JudgeOptions, wellFormed, ""},
      {"groups", JudgeGroups, wellFormed, ""},
      {"no count", JudgeParamNames, noCount, "code 4 answered the failure value"},
      {"too many", JudgeParamNames, tooMany, "claims 5000 parameters"},
      {"null name", JudgeParamNames, Params({Param(0, nullptr, FF_TYPE_STANDARD, 0.0f)}),
       "parameter 0 has no name"},
      {"empty name", JudgeParamNames, Params({Param(0, "", FF_TYPE_STANDARD, 0.0f)}),
       "name of parameter 0 is empty"},
      {"Latin-1 name", JudgeParamNames,
       Params({Param(0,
                     "Gr\xF6\xDF"
                     "e",
                     FF_TYPE_STANDARD, 0.0f)}),
       "\"Gr\\xF6\\xDFe\", is not UTF-8"},
      {"shared name", JudgeParamNames,
       Params({Param(0, "Amount", FF_TYPE_STANDARD, 0.0f), Param(1, "Amount", FF_TYPE_STANDARD, 0.0f)}),
       "parameters 0 and 1 share the name \"Amount\""},
      {"unknown type", JudgeParamDefaults, Params({Param(0, "Odd", 12, 0.0f)}), "has type 12"},
      {"default outside", JudgeParamDefaults, Params({outside}), "190, lies outside its range -180 to 180"},
      {"range backwards", JudgeParamDefaults, Params({backwards}), "has the range 1 to 0"},
      {"boolean default", JudgeParamDefaults, Params({Param(0, "On", FF_TYPE_BOOLEAN, 0.5f)}), "not 0 or 1"},
      {"null default text", JudgeParamDefaults, Params({text}), "whose default (code 6) is null"},
      {"no options", JudgeOptions, Params({Option(0, "Mode", {}, 0.0f)}), "without options"},
      {"huge count", JudgeOptions, Params({hugeOptions}), "claims 2147483647 options"},
      {"shared option", JudgeOptions, Params({Option(0, "Mode", {"Soft", "Soft"}, 0.0f)}),
       "options 0 and 1 of parameter 0 \"Mode\" share the name \"Soft\""},
      {"null option name", JudgeOptions, Params({Option(0, "Mode", {"Soft", std::nullopt}, 0.0f)}),
       "option 1 of parameter 0 \"Mode\" has no name"},
      {"default by value", JudgeOptions, Params({byValue}), ""},
      {"default no option", JudgeOptions, Params({Option(0, "Mode", {"Soft", "Hard"}, 2.0f)}),
       "neither the position (0 to 1) nor the value"},
      {"overran", JudgeGroups, Params({overran}), "past the end of the host's buffer"},
      {"Latin-1 group", JudgeGroups, Params({badGroup}), "is not UTF-8"},
      {"refused group", JudgeGroups, Params({refusedGroup}), "code 50 answered 4294967295"},
  };
  // Each row names its judge, so a record is not passed to the others, which might complain about
  // it for reasons of their own.
  for (const Case& c : cases) EXPECT_EQ(Mismatch(c.judge(c.seen), c.piece), "") << c.what;
}

TEST(CheckRules, ParameterValuesThroughTwoInstances) {
  // Each value is a pair of number and text. The record follows one parameter through two
  // instances: one starts at its default 0.25, is set to 0.75 and reads 0.75 back, while the other
  // reads 0.25 before and after.
  ValueSeen kept;
  kept.label = "parameter 0 \"Amount\"";
  kept.expectedStart = kept.start = kept.otherBefore = kept.otherAfter = {0.25f, std::nullopt};
  kept.sent = kept.readBack = {0.75f, std::nullopt};
  ValueSeen wrongStart = kept;
  wrongStart.start = {0.5f, std::nullopt};
  ValueSeen refused = kept;
  refused.sendAnswer = FF_FAIL;
  ValueSeen lost = kept;
  lost.readBack = {0.25f, std::nullopt};
  ValueSeen shared = kept;
  shared.otherAfter = {0.75f, std::nullopt};
  // For a text parameter the number stays 0 in every pair. In textLost, sent and read-back values
  // therefore differ only in the text, and a judge that compared numbers would miss the loss.
  ValueSeen text = kept;
  text.textType = true;
  text.expectedStart = text.start = text.otherBefore = text.otherAfter = {0.0f, std::string("a")};
  text.sent = text.readBack = {0.0f, std::string("fxhost check")};
  ValueSeen textLost = text;
  textLost.readBack = {0.0f, std::nullopt};
  const std::pair<ValueSeen, std::string> cases[] = {
      {kept, ""},
      {text, ""},
      {wrongStart, "a new instance reads parameter 0 \"Amount\" as 0.5 (code 9), not its default 0.25"},
      {refused, "code 8 answered 4294967295"},
      {lost, "set to 0.75 (code 8) reads back 0.25"},
      {shared, "changed it on another from 0.25 to 0.75"},
      {textLost, "reads back no text (null)"},
  };
  for (const auto& [seen, piece] : cases) EXPECT_EQ(Mismatch(JudgeValues({seen}), piece), "");
}

TEST(CheckRules, TheHostStateAfterAFrame) {
  // No value here is zero or unit 0, so a frame that resets something to the GL default is seen as
  // a change and not mistaken for the host's own state.
  const HostGlState before = {{"program", {7}},        {"active unit", {GL_TEXTURE0 + 3}},
                              {"unit 0 texture", {4}}, {"unit 5 texture", {9}},
                              {"unit 0 sampler", {2}}, {"clear colour", {0.25, 0.5, 0.75, 1}}};
  // What a frame may leave: program 0, unit 0 active, textures unbound.
  HostGlState allowed = before;
  allowed["program"] = {0};
  allowed["active unit"] = {GL_TEXTURE0};
  allowed["unit 0 texture"] = {0};
  allowed["unit 5 texture"] = {0};
  EXPECT_EQ(FrameStateDifference(before, before), "");
  EXPECT_EQ(FrameStateDifference(before, allowed), "");
  HostGlState otherProgram = before;
  // Program 3 is neither the host's 7 nor the permitted 0.
  otherProgram["program"] = {3};
  EXPECT_EQ(FrameStateDifference(before, otherProgram), "program (3) instead of (7)");
  HostGlState otherUnit = before;
  // Unit 1 is neither the host's unit 3 nor the permitted unit 0. Only the presence of a
  // difference is checked, not its wording.
  otherUnit["active unit"] = {GL_TEXTURE0 + 1};
  EXPECT_NE(FrameStateDifference(before, otherUnit), "");
  // Starting from the allowed state shows that permitted changes stay out of the report while the
  // two others appear in it. A sampler reset to 0 is not excused, although a texture reset to 0
  // is. The clear colour is expected first even though the sampler was changed first.
  HostGlState samplerGone = allowed;
  samplerGone["unit 0 sampler"] = {0};
  samplerGone["clear colour"] = {0, 0, 0, 0};
  EXPECT_EQ(FrameStateDifference(before, samplerGone),
            "clear colour (0, 0, 0, 0) instead of (0.25, 0.5, 0.75, 1); unit 0 sampler (0) instead of (2)");

  EXPECT_EQ(Mismatch(JudgeGlErrors({}), ""), "");
  EXPECT_EQ(Mismatch(JudgeGlErrors({{"a frame at the defaults (codes 20 and 17)", GL_INVALID_ENUM}}),
                     "GL_INVALID_ENUM (0x0500) was pending after a frame at the defaults"),
            "");
}

// Four bytes per pixel, all at the same level, alpha included.
Picture Flat(int width, int height, std::uint8_t level) {
  return Picture{width, height, std::vector<std::uint8_t>(static_cast<size_t>(width * height * 4), level)};
}

TEST(CheckRules, PicturesAgreeByteForByteOrWithinThePluginsOwnChange) {
  const Picture reference = Flat(4, 2, 100);
  Picture oneOff = reference;
  // Byte 5 is the second channel of the second pixel, so exactly one of the 8 pixels differs, by
  // 110 - 100 = 10. The arguments below are the reference, the plugin's own repeat and the picture
  // under test; with an identical repeat no difference at all is tolerated.
  oneOff.rgba[5] = 110;
  EXPECT_EQ(PictureMismatch(reference, reference, reference), "");
  EXPECT_EQ(PictureMismatch(reference, reference, oneOff),
            "1 of 8 pixels differ, by up to 10 levels (its own repeat: by up to 0)");
  // A plugin whose repeat differs by 6 may differ by 12.
  Picture noisy = reference;
  noisy.rgba[0] = 106;
  EXPECT_EQ(PictureMismatch(reference, noisy, oneOff), "");
  Picture far = reference;
  // 13 is one level above the 12 that a repeat differing by 6 allows, while the 10 of oneOff stays
  // below it.
  far.rgba[9] = 113;
  EXPECT_EQ(PictureMismatch(reference, noisy, far),
            "1 of 8 pixels differ, by up to 13 levels (its own repeat: by up to 6)");
  // Both pictures hold 32 equal bytes, so only a comparison of width and height can tell them
  // apart.
  EXPECT_EQ(PictureMismatch(reference, reference, Flat(2, 4, 100)), "it is 2 x 4 instead of 4 x 2");

  const Picture before = Flat(4, 4, 0);
  Picture after = before;
  *after.At(1, 1) = 9;  // inside
  *after.At(3, 0) = 9;  // outside
  // The viewport starts at 1, 1 and is 2 by 2, so it covers columns and rows 1 to 2. The pixel at
  // column 3 lies outside and is the one counted.
  EXPECT_EQ(ChangedOutside(before, after, FFGLViewportStruct{1, 1, 2, 2}), 1u);
  // The first pixel of the cut is the viewport's corner, which is the pixel set to 9 at 1, 1.
  EXPECT_EQ(Cut(after, FFGLViewportStruct{1, 1, 2, 2}).rgba[0], 9);
  EXPECT_EQ(NonFiniteCount({0.0f, 1.0f, std::numeric_limits<float>::quiet_NaN(),
                            -std::numeric_limits<float>::infinity()}),
            2u);
}

TEST(CheckRules, CodesThatNeedAnInstanceAnswerFailureWithoutOne) {
  // The flag marks codes that answer with a pointer. For those, both null and the failure value
  // count as a refusal; the others must answer the failure value, so the null answer to set time
  // in the broken list is a finding.
  const std::vector<AnswerSeen> kept = {
      {FF_SET_TIME, "set time", false, MixedFromUInt(FF_FAIL)},
      {FF_GET_PARAMETER_DISPLAY, "parameter display text", true, MixedFromPointer(nullptr)},
      {FF_GET_ELEMENT_NAME, "element name", true, MixedFromUInt(FF_FAIL)}};
  EXPECT_EQ(Mismatch(JudgeInstanceAnswers(kept, "a null instance"), ""), "");
  const std::vector<AnswerSeen> broken = {{FF_DEINSTANTIATE_GL, "de-instantiate", false, MixedFromUInt(0)},
                                          {FF_SET_TIME, "set time", false, MixedFromPointer(nullptr)}};
  EXPECT_EQ(Mismatch(JudgeInstanceAnswers(broken, "a null instance"), "answered 0x0 for a null instance"),
            "");
}

TEST(CheckRules, WorkerLinesCarryEveryEventAndNothingElse) {
  // Events are written to a string and parsed back, so writer and parser are tested against each
  // other rather than against a fixed format.
  std::ostringstream out;
  WorkerEvents events(out);
  const CheckRow& row = *FindCheckRow("options");
  events.PluginLoaded({"Hostile Fixture", "HSTL", "effect"});
  events.Started(row);
  events.Step("a frame at 7 x 5");
  events.Finished(row, {Verdict::kBroken, {"parameter 1 \"Gr\\xF6\\xDFe\" ...", "second"}});
  // The plugin's own output, unfinished lines and damaged messages around them.
  std::istringstream lines("plugin says hello\n" + out.str() +
                           "@fxhost-check {\"event\": \n@fxhost-check []\n");
  std::vector<WorkerMessage> messages;
  // Lines are read as a parent process would read them. Plain output, the cut-off message and the
  // one holding an array instead of an object must all come out as kNone and be dropped.
  for (std::string line; std::getline(lines, line);) {
    const WorkerMessage message = ParseWorkerLine(line);
    if (message.kind != WorkerMessage::Kind::kNone) messages.push_back(message);
  }
  // An assertion that ends the test, because the indexing below would run past the end of a
  // shorter list.
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[0].kind, WorkerMessage::Kind::kPlugin);
  EXPECT_EQ(messages[0].plugin.id, "HSTL");
  EXPECT_EQ(messages[1].kind, WorkerMessage::Kind::kStart);
  EXPECT_EQ(messages[1].row, "options");
  EXPECT_EQ(messages[2].step, "a frame at 7 x 5");
  EXPECT_EQ(messages[3].kind, WorkerMessage::Kind::kResult);
  EXPECT_EQ(messages[3].result.verdict, Verdict::kBroken);
  // The finding contains quotation marks and backslashes, which must survive being written into a
  // one-line message and read back.
  EXPECT_EQ(messages[3].result.seen, (Findings{"parameter 1 \"Gr\\xF6\\xDFe\" ...", "second"}));
  // A message after output the plugin left without a line break is still found.
  EXPECT_EQ(ParseWorkerLine("half a line@fxhost-check {\"event\":\"step\",\"step\":\"x\"}").step, "x");
}

}  // namespace
