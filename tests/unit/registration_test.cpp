/*
 * Checks the copying of texts into fixed-width fields and the record that RegisterPlugin leaves
 * behind for Registration() to return. The tests on the record first call RegisterRecordingPlugin,
 * which registers once per process, so they can run alone or in any order.
 */
#include "host/registration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/unit/recording_plugin.h"

namespace {

TEST(RegistrationTest, FixedWidthCopyCutsLongTextsAndZeroFillsShortOnes) {
  struct Case {
    std::size_t width;
    const char* text;
    std::string field;  // all bytes of the field afterwards
  };
  // The 20 bytes of the first text lose their last four. A text of exactly 16 bytes fills the
  // field and leaves no room for a terminating zero. Null gives the same zeros as an empty text.
  const Case cases[] = {
      {16, "Twenty Characters!!!", "Twenty Character"},
      {16, "Sixteen Chars 16", "Sixteen Chars 16"},
      {16, "Olvan Veilmark4", std::string("Olvan Veilmark4\0", 16)},
      {16, "Short", std::string("Short") + std::string(11, '\0')},
      {16, "", std::string(16, '\0')},
      {16, nullptr, std::string(16, '\0')},
      {4, "OV03", "OV03"},
      {4, "ABCDEF", "ABCD"},
      {4, "AB", std::string("AB\0\0", 4)},
  };
  for (const Case& c : cases) {
    // One byte more than the widest field, so that field[c.width] exists as a guard byte for width
    // 16 too.
    char field[17];
    std::memset(field, '#', sizeof field);  // a field that held something before
    CopyFixedWidth(field, c.width, c.text);
    EXPECT_EQ(std::string(field, c.width), c.field) << (c.text != nullptr ? c.text : "(null)");
    EXPECT_EQ(field[c.width], '#') << "wrote past the field";
  }
}

TEST(RegistrationTest, RegisteredRecordHoldsIdentityAndItsOwnTexts) {
  vmtest::RegisterRecordingPlugin();
  const PluginRegistration* registration = Registration();
  ASSERT_NE(registration, nullptr);

  const PluginInfoStruct& info = registration->info;
  EXPECT_EQ(info.APIMajorVersion, 2u);
  EXPECT_EQ(info.APIMinorVersion, 1u);
  // "RC01" takes up all four bytes with no zero after it, so the length has to be given.
  EXPECT_EQ(std::string(info.PluginUniqueID, 4), "RC01");
  EXPECT_EQ(std::string(info.PluginName, 16), std::string("Recorder") + std::string(8, '\0'));
  EXPECT_EQ(info.PluginType, static_cast<FFUInt32>(FF_EFFECT));

  const PluginExtendedInfoStruct& extended = registration->extendedInfo;
  EXPECT_EQ(extended.PluginMajorVersion, 3u);
  EXPECT_EQ(extended.PluginMinorVersion, 7u);
  // These two compare addresses, not characters: the pointers must lead to the record's own
  // strings. The EXPECT_STREQ lines below compare the contents.
  EXPECT_EQ(extended.Description, registration->description.c_str());
  EXPECT_EQ(extended.About, registration->about.c_str());
  EXPECT_STREQ(extended.Description, "Records calls");
  EXPECT_STREQ(extended.About, "Test plugin");
  EXPECT_EQ(extended.FreeDataSize, 0u);
  EXPECT_EQ(extended.FreeData, nullptr);
  EXPECT_NE(registration->factory, nullptr);
}

// Gives the refused calls a factory that is not null, which leaves the null text as the reason for
// the refusal.
FFUInt32 NoFactory(CFFGLPlugin**) { return FF_FAIL; }

TEST(RegistrationTest, NullDescriptionOrAboutIsRefusedWithoutThrowingAndChangesNothing) {
  vmtest::RegisterRecordingPlugin();
  const PluginRegistration* before = Registration();
  EXPECT_FALSE(RegisterPlugin(NoFactory, "XX01", "Refused", 2, 1, 1, 0, FF_EFFECT, nullptr, "About", 0,
                              nullptr, nullptr, nullptr));
  EXPECT_FALSE(RegisterPlugin(NoFactory, "XX01", "Refused", 2, 1, 1, 0, FF_EFFECT, "Description", nullptr, 0,
                              nullptr, nullptr, nullptr));
  // An equal pointer alone would not reveal a record overwritten in place, so its ID and About
  // text are read again through the old pointer.
  EXPECT_EQ(Registration(), before);
  EXPECT_EQ(std::string(before->info.PluginUniqueID, 4), "RC01");
  EXPECT_STREQ(before->extendedInfo.About, "Test plugin");
}

}  // namespace
