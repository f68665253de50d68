// The FFGL 2.1 boundary: the mixed value, the function codes, the parameter type codes and
// the byte-exact records that hosts and plugins exchange through plugMain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

using FFUInt32 = std::uint32_t;
using FFInstanceID = void*;

// Every plugMain argument and answer is 64 bits wide: an unsigned 32-bit integer or a float's
// bit pattern in the low half (high half zero), or a pointer. A one-member struct travels in
// the same register as the union hosts declare.
struct FFMixed {
  // Nothing in the value tells which of the three kinds it holds; the function code, and for
  // parameter values the parameter's type, decides which MixedTo function to use.
  std::uint64_t bits;
};
static_assert(sizeof(FFMixed) == 8, "FFMixed is 64 bits wide");

constexpr FFUInt32 FF_SUCCESS = 0;
// As an FFMixed this is 0x00000000FFFFFFFF, not 64 set bits, so compare the low half. Codes that
// answer a count or a number share this value with failure.
constexpr FFUInt32 FF_FAIL = 0xFFFFFFFFu;

// The value widens without a sign, which keeps the high half zero.
inline FFMixed MixedFromUInt(FFUInt32 value) { return FFMixed{value}; }

inline FFMixed MixedFromFloat(float value) {
  FFUInt32 bits = 0;
  // Copying the bytes keeps the bit pattern, so 1.0f becomes 0x3F800000; a plain conversion would
  // store the number 1 instead.
  std::memcpy(&bits, &value, sizeof bits);
  return FFMixed{bits};
}

inline FFMixed MixedFromPointer(const void* pointer) {
  return FFMixed{static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer))};
}

// Drops the high half, so whatever a host leaves there does not disturb an integer or a float.
inline FFUInt32 MixedToUInt(FFMixed value) { return static_cast<FFUInt32>(value.bits); }

inline float MixedToFloat(FFMixed value) {
  const FFUInt32 low = MixedToUInt(value);
  float result = 0.0f;
  std::memcpy(&result, &low, sizeof result);
  return result;
}

inline void* MixedToPointer(FFMixed value) {
  // All the bits are needed here; going through MixedToUInt would cut a 64-bit address in half.
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(value.bits));
}

using FFLogCallback = void (*)(const char* message);

// plugMain function codes.
enum FFFunctionCode : FFUInt32 {
  // Hosts send these numbers, so they must never be renumbered. Numbers left out, such as 1 and 3,
  // have no row in the dispatcher's table and get the failure value.
  FF_GET_INFO = 0,
  FF_DEINITIALISE = 2,
  FF_GET_NUM_PARAMETERS = 4,
  FF_GET_PARAMETER_NAME = 5,
  FF_GET_PARAMETER_DEFAULT = 6,
  FF_GET_PARAMETER_DISPLAY = 7,
  FF_SET_PARAMETER = 8,
  FF_GET_PARAMETER = 9,
  FF_GET_PLUGIN_CAPS = 10,
  FF_GET_EXTENDED_INFO = 13,
  FF_GET_PARAMETER_TYPE = 15,
  FF_GET_INPUT_STATUS = 16,
  FF_PROCESS_OPENGL = 17,
  // The answer is the new instance's address, which the host passes back as instanceID in later
  // calls.
  FF_INSTANTIATE_GL = 18,
  FF_DEINSTANTIATE_GL = 19,
  FF_SET_TIME = 20,
  FF_CONNECT = 21,
  FF_DISCONNECT = 22,
  FF_RESIZE = 23,
  FF_GET_NUM_ELEMENTS = 31,
  FF_GET_PARAM_USAGE = 32,
  FF_GET_SHORT_NAME = 33,
  FF_INITIALISE_V2 = 34,
  FF_GET_ELEMENT_NAME = 35,
  FF_GET_ELEMENT_VALUE = 36,
  FF_SET_ELEMENT_VALUE = 37,
  FF_SET_BEAT_INFO = 38,
  FF_SET_HOST_INFO = 39,
  FF_SET_SAMPLE_RATE = 40,
  FF_GET_RANGE = 41,
  FF_GET_THUMBNAIL = 42,
  FF_GET_NUM_FILE_EXTENSIONS = 43,
  FF_GET_FILE_EXTENSION = 44,
  FF_GET_PARAMETER_VISIBILITY = 45,
  FF_GET_PARAMETER_EVENTS = 46,
  FF_GET_NUM_ELEMENT_SEPARATORS = 47,
  FF_GET_ELEMENT_SEPARATOR = 48,
  FF_ENABLE_PLUGIN_CAP = 49,
  FF_GET_PARAMETER_GROUP = 50,
  FF_GET_PARAMETER_DISPLAY_NAME = 51,
};

// Parameter type codes.
enum FFParamType : FFUInt32 {
  FF_TYPE_BOOLEAN = 0,
  FF_TYPE_EVENT = 1,
  FF_TYPE_STANDARD = 10,
  FF_TYPE_OPTION = 11,
  FF_TYPE_RANGED = 13,
  // Carries a text, like FF_TYPE_TEXT, although its number sits among the float types; test with
  // IsTextType, not by range.
  FF_TYPE_FILE = 14,
  FF_TYPE_TEXT = 100,
  FF_TYPE_HUE = 200,
  FF_TYPE_SATURATION = 201,
  FF_TYPE_BRIGHTNESS = 202,
  FF_TYPE_ALPHA = 203,
};

// Text and file parameters carry a text where the others carry a float (codes 6, 8 and 9).
inline bool IsTextType(FFUInt32 type) { return type == FF_TYPE_TEXT || type == FF_TYPE_FILE; }

// Capability numbers answered by code 10 and enabled by code 49.
enum FFCapability : FFUInt32 {
  FF_CAP_PROCESS_OPENGL = 5,
  FF_CAP_MINIMUM_INPUT_FRAMES = 10,
  FF_CAP_MAXIMUM_INPUT_FRAMES = 11,
  FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION = 16,
};

constexpr FFUInt32 FF_EFFECT = 0;

struct FFGLViewportStruct {
  FFUInt32 x;
  FFUInt32 y;
  FFUInt32 width;
  FFUInt32 height;
};

// Width and Height are the part of the texture in use, the Hardware pair its allocated size. A
// 1920 wide image in a 2048 wide texture ends at coordinate 1920 / 2048 = 0.9375.
struct FFGLTextureStruct {
  FFUInt32 Width;
  FFUInt32 Height;
  FFUInt32 HardwareWidth;
  FFUInt32 HardwareHeight;
  FFUInt32 Handle;
};

struct ProcessOpenGLStruct {
  FFUInt32 numInputTextures;
  // An array of pointers to texture records, not an array of records, with numInputTextures
  // entries.
  FFGLTextureStruct** inputTextures;
  FFUInt32 HostFBO;
};

struct PluginInfoStruct {
  FFUInt32 APIMajorVersion;
  FFUInt32 APIMinorVersion;
  // Four characters fill the field and leave no room for a zero, so it cannot be read as a C
  // string; a name of 16 characters fills PluginName in the same way.
  char PluginUniqueID[4];
  char PluginName[16];
  FFUInt32 PluginType;
};

struct PluginExtendedInfoStruct {
  FFUInt32 PluginMajorVersion;
  FFUInt32 PluginMinorVersion;
  // The record holds only addresses, so both texts must live as long as the host may read them.
  const char* Description;
  const char* About;
  FFUInt32 FreeDataSize;
  void* FreeData;
};

struct ParamValueArg {
  FFUInt32 ParameterNumber;
  // Starts at offset 8, after four bytes of padding, and holds a text pointer or float bits
  // depending on the parameter's type.
  FFMixed NewParameterValue;
};

// Shared by several codes: ElementNumber counts option elements, file extensions or separators,
// depending on the code that carries it.
struct ElementArg {
  FFUInt32 ParameterNumber;
  FFUInt32 ElementNumber;
};

struct ElementValueArg {
  FFUInt32 ParameterNumber;
  FFUInt32 ElementNumber;
  // A bare float, not an FFMixed as in ParamValueArg, so the record is 12 bytes without padding.
  float NewParameterValue;
};

struct RangeArg {
  // The host fills in the number and the plugin answers through the two fields that follow.
  FFUInt32 parameterNumber;
  float min;
  float max;
};

struct BeatArg {
  float bpm;
  float barPhase;
};

struct HostInfoArg {
  // Either text may be null; SetHostInfo stores an empty string for it.
  const char* name;
  const char* version;
};

struct TextBufferArg {
  FFUInt32 parameterNumber;
  char* address;
  // The buffer's size in bytes, with the terminating zero included if there is to be one; 0 makes
  // the call fail.
  FFUInt32 maxToWrite;
};

struct ThumbnailArg {
  FFUInt32 width;
  FFUInt32 height;
  void* rgbaPixelBuffer;
};

// Hosts pass these as an array, so the 16-byte size is also the step from one entry to the next;
// the wide flags force four bytes of padding after the number.
struct EventEntry {
  FFUInt32 parameterNumber;
  std::uint64_t eventFlags;
};

struct EventListArg {
  // Goes in as the number of entries that fit in events and comes back as a count of events.
  FFUInt32 numEvents;
  EventEntry* events;
};

// A changed field order, type or packing stops the build here instead of corrupting data exchanged
// with a host; the message names the record, as in "RangeArg size".
#define FF_ASSERT_RECORD(type, size) static_assert(sizeof(type) == (size), #type " size")
#define FF_ASSERT_FIELD(type, field, offset) \
  static_assert(offsetof(type, field) == (offset), #type "." #field " offset")

FF_ASSERT_RECORD(FFGLViewportStruct, 16);
FF_ASSERT_FIELD(FFGLViewportStruct, x, 0);
FF_ASSERT_FIELD(FFGLViewportStruct, y, 4);
FF_ASSERT_FIELD(FFGLViewportStruct, width, 8);
FF_ASSERT_FIELD(FFGLViewportStruct, height, 12);

FF_ASSERT_RECORD(FFGLTextureStruct, 20);
FF_ASSERT_FIELD(FFGLTextureStruct, Width, 0);
FF_ASSERT_FIELD(FFGLTextureStruct, Height, 4);
FF_ASSERT_FIELD(FFGLTextureStruct, HardwareWidth, 8);
FF_ASSERT_FIELD(FFGLTextureStruct, HardwareHeight, 12);
FF_ASSERT_FIELD(FFGLTextureStruct, Handle, 16);

// The expected numbers assume 8-byte pointers: 4 bytes of count, 4 of padding, 8 of pointer, 4 of
// HostFBO and 4 of tail padding make 24. A 32-bit build therefore does not compile.
FF_ASSERT_RECORD(ProcessOpenGLStruct, 24);
FF_ASSERT_FIELD(ProcessOpenGLStruct, numInputTextures, 0);
FF_ASSERT_FIELD(ProcessOpenGLStruct, inputTextures, 8);
FF_ASSERT_FIELD(ProcessOpenGLStruct, HostFBO, 16);

FF_ASSERT_RECORD(PluginInfoStruct, 32);
FF_ASSERT_FIELD(PluginInfoStruct, APIMajorVersion, 0);
FF_ASSERT_FIELD(PluginInfoStruct, APIMinorVersion, 4);
FF_ASSERT_FIELD(PluginInfoStruct, PluginUniqueID, 8);
// 8 bytes of version numbers and 4 of ID put the name at 12, and its 16 characters put the type at
// 28.
FF_ASSERT_FIELD(PluginInfoStruct, PluginName, 12);
FF_ASSERT_FIELD(PluginInfoStruct, PluginType, 28);

FF_ASSERT_RECORD(PluginExtendedInfoStruct, 40);
FF_ASSERT_FIELD(PluginExtendedInfoStruct, PluginMajorVersion, 0);
FF_ASSERT_FIELD(PluginExtendedInfoStruct, PluginMinorVersion, 4);
FF_ASSERT_FIELD(PluginExtendedInfoStruct, Description, 8);
FF_ASSERT_FIELD(PluginExtendedInfoStruct, About, 16);
FF_ASSERT_FIELD(PluginExtendedInfoStruct, FreeDataSize, 24);
FF_ASSERT_FIELD(PluginExtendedInfoStruct, FreeData, 32);

FF_ASSERT_RECORD(ParamValueArg, 16);
FF_ASSERT_FIELD(ParamValueArg, ParameterNumber, 0);
FF_ASSERT_FIELD(ParamValueArg, NewParameterValue, 8);

FF_ASSERT_RECORD(ElementArg, 8);
FF_ASSERT_FIELD(ElementArg, ParameterNumber, 0);
FF_ASSERT_FIELD(ElementArg, ElementNumber, 4);

FF_ASSERT_RECORD(ElementValueArg, 12);
FF_ASSERT_FIELD(ElementValueArg, ParameterNumber, 0);
FF_ASSERT_FIELD(ElementValueArg, ElementNumber, 4);
FF_ASSERT_FIELD(ElementValueArg, NewParameterValue, 8);

FF_ASSERT_RECORD(RangeArg, 12);
FF_ASSERT_FIELD(RangeArg, parameterNumber, 0);
FF_ASSERT_FIELD(RangeArg, min, 4);
FF_ASSERT_FIELD(RangeArg, max, 8);

FF_ASSERT_RECORD(BeatArg, 8);
FF_ASSERT_FIELD(BeatArg, bpm, 0);
FF_ASSERT_FIELD(BeatArg, barPhase, 4);

FF_ASSERT_RECORD(HostInfoArg, 16);
FF_ASSERT_FIELD(HostInfoArg, name, 0);
FF_ASSERT_FIELD(HostInfoArg, version, 8);

FF_ASSERT_RECORD(TextBufferArg, 24);
FF_ASSERT_FIELD(TextBufferArg, parameterNumber, 0);
FF_ASSERT_FIELD(TextBufferArg, address, 8);
FF_ASSERT_FIELD(TextBufferArg, maxToWrite, 16);

FF_ASSERT_RECORD(ThumbnailArg, 16);
FF_ASSERT_FIELD(ThumbnailArg, width, 0);
FF_ASSERT_FIELD(ThumbnailArg, height, 4);
FF_ASSERT_FIELD(ThumbnailArg, rgbaPixelBuffer, 8);

FF_ASSERT_RECORD(EventEntry, 16);
FF_ASSERT_FIELD(EventEntry, parameterNumber, 0);
FF_ASSERT_FIELD(EventEntry, eventFlags, 8);

FF_ASSERT_RECORD(EventListArg, 16);
FF_ASSERT_FIELD(EventListArg, numEvents, 0);
FF_ASSERT_FIELD(EventListArg, events, 8);

#undef FF_ASSERT_RECORD
#undef FF_ASSERT_FIELD
