/*
 * Tests the registry of parameter descriptions that a plugin declares and a host queries by index.
 * Declarations append records with defaults and elements, later calls change a record in place,
 * and queries find the record by its index or give a fixed answer when there is none. Values
 * travel as FFMixed or raw 32-bit words, so the tests convert between bits and floats before
 * comparing. Pending events are the one part that reading changes: taking them clears them.
 */
#include "host/plugin_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

namespace {

// Reinterprets the bits and does not convert the number: 0x3F800000 becomes 1.0f. BitsOf goes the
// other way, which lets element values be compared as the words the registry answers.
float FloatOf(FFUInt32 bits) { return MixedToFloat(MixedFromUInt(bits)); }
FFUInt32 BitsOf(float value) { return MixedToUInt(MixedFromFloat(value)); }

// The constructor's argument sets whether Cap16 is supported. Enabling is separate and starts at 0
// in both cases.
TEST(PluginManagerTest, ConstructionSetsLimitsAndCapabilityFlags) {
  const CFFGLPluginManager withoutCap16(false);
  EXPECT_EQ(withoutCap16.ParamCount(), 0u);
  EXPECT_EQ(withoutCap16.MinimumInputs(), 0);
  EXPECT_EQ(withoutCap16.MaximumInputs(), 0);
  EXPECT_TRUE(withoutCap16.Cap5Flag());
  EXPECT_FALSE(withoutCap16.Cap16Supported());
  EXPECT_EQ(withoutCap16.Cap16Enabled(), 0u);

  const CFFGLPluginManager withCap16(true);
  EXPECT_TRUE(withCap16.Cap16Supported());
  EXPECT_EQ(withCap16.Cap16Enabled(), 0u);
}

// A default of 1.5 is stored as 1 for FF_TYPE_STANDARD but stays 1.5 for a hue, and a negative one
// likewise becomes 0 or stays. The other types in the table keep what was declared, so their
// defaults may lie outside 0 to 1.
TEST(PluginManagerTest, StandardDefaultsAreClampedIntoTheUnitRangeOnlyForTypeTen) {
  struct Case {
    FFUInt32 type;
    float declared;
    float stored;
  };
  const Case cases[] = {
      {FF_TYPE_STANDARD, 1.5f, 1.0f},  {FF_TYPE_STANDARD, -0.25f, 0.0f}, {FF_TYPE_STANDARD, 0.75f, 0.75f},
      {FF_TYPE_HUE, 1.5f, 1.5f},       {FF_TYPE_RANGED, -3.0f, -3.0f},   {FF_TYPE_EVENT, 2.0f, 2.0f},
      {FF_TYPE_ALPHA, -0.25f, -0.25f},
  };
  for (const Case& c : cases) {
    CFFGLPluginManager registry(false);
    registry.DeclareParam(0, "P", c.type, c.declared);
    EXPECT_EQ(FloatOf(MixedToUInt(registry.ParamDefault(0))), c.stored) << "type " << c.type;
    EXPECT_EQ(registry.ParamType(0), c.type);
  }

  CFFGLPluginManager registry(false);
  // NaN compares false with both bounds, and it must come through the clamp as NaN.
  registry.DeclareParam(0, "P", FF_TYPE_STANDARD, std::nanf(""));
  EXPECT_TRUE(std::isnan(FloatOf(MixedToUInt(registry.ParamDefault(0)))));
}

// The kinds differ in their elements: a standard or text parameter has one, a boolean none, and an
// option as many as its declaration asks for. Usage, visibility, group and range then start out
// the same for the six parameters.
TEST(PluginManagerTest, EachDeclarationBuildsItsElementsAndDefaults) {
  CFFGLPluginManager registry(false);
  registry.DeclareParam(0, "Amount", FF_TYPE_STANDARD, 0.5f);
  registry.DeclareBoolParam(1, "On", FF_TYPE_BOOLEAN, true);
  registry.DeclareBoolParam(2, "Off", FF_TYPE_BOOLEAN, false);
  // Reserves 21 elements and makes 4 the default. Their names and values are given separately
  // through SetElement.
  registry.DeclareOptionParam(3, "Shape", 21, 4.0f);
  registry.DeclareTextParam(4, "Label", FF_TYPE_TEXT, "hello");
  registry.DeclareTextParam(5, "File", FF_TYPE_FILE, "a.png");

  ASSERT_EQ(registry.ParamCount(), 6u);
  EXPECT_STREQ(registry.ParamName(3), "Shape");

  // A standard value carries one unnamed element of value 0.
  EXPECT_EQ(registry.ElementCount(0), 1u);
  EXPECT_STREQ(registry.ElementName(0, 0), "");
  EXPECT_EQ(registry.ElementValue(0, 0), BitsOf(0.0f));

  EXPECT_EQ(registry.ElementCount(1), 0u);
  EXPECT_EQ(registry.ElementName(1, 0), nullptr);
  EXPECT_EQ(MixedToUInt(registry.ParamDefault(1)), BitsOf(1.0f));
  EXPECT_EQ(MixedToUInt(registry.ParamDefault(2)), BitsOf(0.0f));

  EXPECT_EQ(registry.ParamType(3), static_cast<FFUInt32>(FF_TYPE_OPTION));
  EXPECT_EQ(registry.ElementCount(3), 21u);
  // Index 20 is the last of the 21 elements and still holds 0 because nothing has set it; index 21
  // is the first that fails.
  EXPECT_EQ(registry.ElementValue(3, 20), BitsOf(0.0f));
  EXPECT_EQ(registry.ElementValue(3, 21), FF_FAIL);
  EXPECT_EQ(registry.ElementName(3, 21), nullptr);
  EXPECT_EQ(MixedToUInt(registry.ParamDefault(3)), BitsOf(4.0f));

  // Text types answer their default text by pointer, into the record's own copy.
  EXPECT_STREQ(static_cast<const char*>(MixedToPointer(registry.ParamDefault(4))), "hello");
  EXPECT_STREQ(static_cast<const char*>(MixedToPointer(registry.ParamDefault(5))), "a.png");
  EXPECT_EQ(registry.ElementCount(4), 1u);

  for (FFUInt32 index = 0; index < 6; ++index) {
    EXPECT_EQ(registry.ParamUsage(index), 0u);
    EXPECT_EQ(registry.ParamVisible(index), 1u);
    EXPECT_EQ(registry.ExtensionCount(index), 0u);
    EXPECT_EQ(registry.MarkerCount(index), 0u);
    EXPECT_EQ(registry.ParamGroup(index), "");
    EXPECT_EQ(registry.ParamDisplayName(index), "");
    // A start of -1 differs from both expected ends, so a range that was not written would be
    // noticed.
    float minimum = -1.0f;
    float maximum = -1.0f;
    registry.ParamRange(index, minimum, maximum);
    EXPECT_EQ(minimum, 0.0f);
    EXPECT_EQ(maximum, 1.0f);
  }
}

// Calls for an absent parameter or element must leave the registry as it was: no record is created
// for index 7, and the option keeps two elements after the write to element 2.
TEST(PluginManagerTest, ChangesReachTheRecordAndIgnoreAbsentIndicesAndElements) {
  CFFGLPluginManager registry(false);
  registry.DeclareOptionParam(0, "Mode", 2, 0.0f);
  registry.SetElement(0, 1, "Second", 1.0f);
  registry.SetElement(0, 2, "Beyond", 2.0f);  // element == count: nothing
  registry.SetElement(7, 0, "Absent", 3.0f);
  registry.SetRange(0, 5.0f, -5.0f);  // no ordering check
  registry.SetRange(7, 1.0f, 2.0f);
  registry.SetGroup(0, "Look");
  registry.SetGroup(7, "Nowhere");

  EXPECT_STREQ(registry.ElementName(0, 1), "Second");
  EXPECT_EQ(registry.ElementValue(0, 1), BitsOf(1.0f));
  EXPECT_EQ(registry.ElementCount(0), 2u);
  float minimum = 0.0f;
  float maximum = 0.0f;
  registry.ParamRange(0, minimum, maximum);
  EXPECT_EQ(minimum, 5.0f);
  EXPECT_EQ(maximum, -5.0f);
  EXPECT_EQ(registry.ParamGroup(0), "Look");
  EXPECT_EQ(registry.ParamCount(), 1u);
  EXPECT_EQ(registry.FindParam(7), nullptr);

  // SetElementValue reports its result, so the same out-of-range element that SetElement passes
  // over above answers FF_FAIL here.
  EXPECT_EQ(registry.SetElementValue(0, 0, 0.75f), FF_SUCCESS);
  EXPECT_EQ(registry.ElementValue(0, 0), BitsOf(0.75f));
  EXPECT_EQ(registry.SetElementValue(0, 2, 0.75f), FF_FAIL);

  registry.SetMinimumInputs(1);
  registry.SetMaximumInputs(3);
  EXPECT_EQ(registry.MinimumInputs(), 1);
  EXPECT_EQ(registry.MaximumInputs(), 3);
}

// Absent parameters do not all answer alike. Most numeric queries give FF_FAIL, but the extension
// and marker counts give 0, so a loop over those simply does not run. ElementCount does give
// FF_FAIL, so it must be checked before it is used as a loop bound.
TEST(PluginManagerTest, AbsentIndexAnswers) {
  CFFGLPluginManager registry(false);
  registry.DeclareParam(0, "Amount", FF_TYPE_STANDARD, 0.5f);
  const FFUInt32 absent = 1000;

  // The query is held as a function so that calls with different arguments fit one table. The
  // lambdas refer to the registry above, which must outlive them.
  struct Case {
    const char* query;
    std::function<FFUInt32()> answer;
    FFUInt32 expected;
  };
  const Case cases[] = {
      {"ParamType", [&] { return registry.ParamType(absent); }, FF_FAIL},
      {"ParamDefault", [&] { return MixedToUInt(registry.ParamDefault(absent)); }, FF_FAIL},
      {"ElementCount", [&] { return registry.ElementCount(absent); }, FF_FAIL},
      {"ElementValue", [&] { return registry.ElementValue(absent, 0); }, FF_FAIL},
      {"SetElementValue", [&] { return registry.SetElementValue(absent, 0, 1.0f); }, FF_FAIL},
      {"ParamUsage", [&] { return registry.ParamUsage(absent); }, FF_FAIL},
      {"ParamVisible", [&] { return registry.ParamVisible(absent); }, FF_FAIL},
      {"ExtensionCount", [&] { return registry.ExtensionCount(absent); }, 0u},
      {"MarkerCount", [&] { return registry.MarkerCount(absent); }, 0u},
      {"Marker", [&] { return registry.Marker(absent, 0); }, FF_FAIL},
      {"Marker beyond count", [&] { return registry.Marker(0, 0); }, FF_FAIL},
      {"ElementValue all ones", [&] { return registry.ElementValue(0, 0xFFFFFFFFu); }, FF_FAIL},
  };
  for (const Case& c : cases) EXPECT_EQ(c.answer(), c.expected) << c.query;

  EXPECT_EQ(registry.ParamName(absent), nullptr);
  EXPECT_EQ(registry.ElementName(absent, 0), nullptr);
  EXPECT_EQ(registry.Extension(absent, 0), nullptr);
  EXPECT_EQ(registry.Extension(0, 0), nullptr);
  EXPECT_EQ(registry.ParamGroup(absent), "");
  EXPECT_EQ(registry.ParamDisplayName(absent), "");
  float minimum = -1.0f;
  float maximum = -1.0f;
  // An absent index still has its range written, as 0 to 1, so the caller cannot tell it from a
  // real parameter by the range alone.
  registry.ParamRange(absent, minimum, maximum);
  EXPECT_EQ(minimum, 0.0f);
  EXPECT_EQ(maximum, 1.0f);
}

// A second declaration with a used index adds a record but does not replace the first, so the
// count is 2 while name, type and elements are the first one's. Changes go to the first record as
// well, as SetGroup shows. The count is therefore not the number of distinct indices.
TEST(PluginManagerTest, DuplicateIndexIsCountedButAnsweredFromTheFirstRecord) {
  CFFGLPluginManager registry(false);
  registry.DeclareParam(0, "First", FF_TYPE_STANDARD, 0.25f);
  registry.DeclareOptionParam(0, "Second", 3, 2.0f);
  registry.SetGroup(0, "Group");

  EXPECT_EQ(registry.ParamCount(), 2u);
  EXPECT_STREQ(registry.ParamName(0), "First");
  EXPECT_EQ(registry.ParamType(0), static_cast<FFUInt32>(FF_TYPE_STANDARD));
  EXPECT_EQ(registry.ElementCount(0), 1u);
  EXPECT_EQ(registry.ParamGroup(0), "Group");
}

TEST(PluginManagerTest, PendingEventsAreReportedInOrderAndClearedWhenTaken) {
  CFFGLPluginManager registry(false);
  for (FFUInt32 index = 0; index < 4; ++index) registry.DeclareParam(index, "P", FF_TYPE_EVENT, 0.0f);
  // Events are a set of flag bits for a parameter. 0x5 has two bits set but counts as one pending
  // entry, and the value on the next line has just bit 32 set, which would be lost if the flags
  // were narrowed to 32 bits.
  registry.FindParam(1)->pendingEvents = 0x5;
  registry.FindParam(3)->pendingEvents = 0x100000000ull;
  EXPECT_EQ(registry.PendingEventCount(), 2u);

  // The 77s mark entries that have not been written, so the checks can tell how far the list was
  // filled.
  EventEntry list[2] = {{77, 77}, {77, 77}};
  // The second argument is the room in the list. With none, nothing is written and both entries
  // stay pending.
  EXPECT_EQ(registry.TakePendingEvents(list, 0), 0u);
  EXPECT_EQ(list[0].parameterNumber, 77u);
  EXPECT_EQ(registry.PendingEventCount(), 2u);

  // With room for one, the lowest pending index is taken and cleared while the other waits. A host
  // with a short list can therefore call again until it gets 0 without losing or repeating an
  // event.
  EXPECT_EQ(registry.TakePendingEvents(list, 1), 1u);
  EXPECT_EQ(list[0].parameterNumber, 1u);
  EXPECT_EQ(list[0].eventFlags, 0x5u);
  EXPECT_EQ(list[1].parameterNumber, 77u);
  EXPECT_EQ(registry.PendingEventCount(), 1u);

  EXPECT_EQ(registry.TakePendingEvents(list, 2), 1u);
  EXPECT_EQ(list[0].parameterNumber, 3u);
  EXPECT_EQ(list[0].eventFlags, 0x100000000ull);
  EXPECT_EQ(registry.PendingEventCount(), 0u);
  EXPECT_EQ(registry.TakePendingEvents(list, 2), 0u);

  CFFGLPluginManager empty(false);
  EXPECT_EQ(empty.TakePendingEvents(list, 2), 0u);
}

}  // namespace
