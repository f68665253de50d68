// Drives plugMain in-process the way a careless but not malicious host might: any function
// code, any index or number, records filled with arbitrary bytes or null, against the
// prototype, a long-lived instance and instances made during the input. Pointers always point
// to memory this file owns, sized exactly for the record, so AddressSanitizer sees any
// overrun; counts inside records never exceed the memory behind them.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fxhost/platform/gl_entry_points.h"
#include "fxhost/platform/headless_context.h"
#include "gl/gl.h"
#include "host/ffgl_records.h"
#include "host/log.h"
#include "tests/fuzz/record_arena.h"

// Feeds each fuzz input to plugMain as a bounded run of calls and aborts when an answer breaks the
// calling convention. Start-up makes the GL context, installs the log check and creates one
// long-lived instance, in that order. For each input that instance is reset, then a Session draws
// codes, instances and argument records from the bytes, makes the calls and checks the answers.
// Session also tracks which instances are alive, so plugMain is handed only null or a live handle.
// Inputs share the GL objects and the long-lived instance, which Session replaces at its end if a
// step destroyed it.
extern "C" FFMixed plugMain(FFUInt32 functionCode, FFMixed inputValue, FFInstanceID instanceID);

namespace vmfuzz {
namespace {

constexpr FFUInt32 kHighestListedCode = 55;  // 52 to 55 exercise the unknown-code path
constexpr FFUInt32 kHighestSmallIndex = 45;  // a few past the last parameter
constexpr int kMaxStepsPerInput = 48;
// Caps the instances an input holds besides the long-lived one; destroying one makes room for
// another.
constexpr std::size_t kMaxInstancesPerInput = 2;
constexpr FFUInt32 kMaxInputTextures = 2;
constexpr std::size_t kMaxTextBuffer = 48;
constexpr std::size_t kMaxHostText = 24;
constexpr FFUInt32 kMaxEvents = 6;
// Frame and texture sizes stay small: large ones only make llvmpipe slow, not the code paths new.
constexpr FFUInt32 kMaxViewportSide = 160;
constexpr FFUInt32 kMaxTextureSide = 512;
constexpr int kFrameWidth = 48;
constexpr int kFrameHeight = 32;
// Matches the size of the output texture. It serves both to create the long-lived instance and to
// reset it, so a resize in one input does not carry into the next.
constexpr FFGLViewportStruct kLiveViewport{0, 0, kFrameWidth, kFrameHeight};

// Aborting makes libFuzzer treat the broken rule as a crash and keep the input that led to it.
[[noreturn]] void Fail(const char* what, FFUInt32 code) {
  std::fprintf(stderr, "plugmain_fuzz: %s (code %u)\n", what, code);
  std::abort();
}

// What the fuzzer owns on the GL side: the context, an input picture and a framebuffer.
struct GlFixture {
  fxhost::HeadlessContext context;
  GLuint inputTexture = 0;
  GLuint outputTexture = 0;
  GLuint framebuffer = 0;
};

// Points at a function-local static in CreateGlFixture, so it stays valid between inputs. It must
// be set before any frame record is built.
GlFixture* g_gl = nullptr;
FFInstanceID g_live = nullptr;  // the long-lived instance; remade when an input destroys it

// Expects either kFrameWidth * kFrameHeight * 4 bytes or an empty vector. An empty one passes null
// to glTexImage2D, which allocates the storage and leaves its contents undefined.
GLuint MakeTexture(const std::vector<unsigned char>& rgba) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kFrameWidth, kFrameHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               rgba.empty() ? nullptr : rgba.data());
  // Only level 0 exists. GL's default minifying filter expects mipmaps, so without this line the
  // texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

void CreateGlFixture() {
  static GlFixture fixture;
  std::string error;
  // The entry points are loaded only once the context exists, and nothing may call GL before both
  // have succeeded.
  if (!fixture.context.Create(4, 1, &error) || !fxhost::LoadGlEntryPoints(&error)) {
    std::fprintf(stderr, "plugmain_fuzz: no OpenGL context: %s\n", error.c_str());
    std::exit(1);
  }
  std::vector<unsigned char> picture(static_cast<std::size_t>(kFrameWidth * kFrameHeight * 4));
  // A fixed pattern keeps runs repeatable. The cast wraps at 256: byte 6 is 222, while byte 7 is
  // 259 and is stored as 3.
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<unsigned char>(i * 37u);
  fixture.inputTexture = MakeTexture(picture);
  fixture.outputTexture = MakeTexture({});
  glGenFramebuffers(1, &fixture.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, fixture.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fixture.outputTexture, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  g_gl = &fixture;
}

FFInstanceID MakeLiveInstance() {
  const FFMixed answer = plugMain(FF_INSTANTIATE_GL, MixedFromPointer(&kLiveViewport), nullptr);
  if (answer.bits == FF_FAIL || answer.bits == 0) Fail("cannot instantiate on a working context", 18);
  return MixedToPointer(answer);
}

// The callback receives text from the plugin. The volatile result keeps strlen from being dropped,
// so a missing terminator shows up as an overrun.
void CheckLogText(const char* text) {
  if (text == nullptr) Fail("log callback called with null", 0);
  volatile std::size_t length = std::strlen(text);
  (void)length;
}

FFUInt32 ParamTypeOf(FFUInt32 index) {
  return MixedToUInt(plugMain(FF_GET_PARAMETER_TYPE, MixedFromUInt(index), nullptr));
}

// Puts the long-lived instance back to its starting state so that an input's effect does not
// depend on the inputs before it.
void ResetLiveInstance() {
  // The count is asked for on every reset. The loop also tests it against FF_FAIL, because a
  // failed query would otherwise be taken for a huge number of parameters.
  const FFUInt32 count = MixedToUInt(plugMain(FF_GET_NUM_PARAMETERS, MixedFromUInt(0), nullptr));
  for (FFUInt32 index = 0; index < count && count != FF_FAIL; ++index) {
    // The default goes back exactly as the plugin answered it, all 64 bits, so nothing is lost in
    // a conversion to float.
    ParamValueArg value{index, plugMain(FF_GET_PARAMETER_DEFAULT, MixedFromUInt(index), nullptr)};
    plugMain(FF_SET_PARAMETER, MixedFromPointer(&value), g_live);
  }
  // Parameter defaults do not cover the output size or the connection state, so those are put back
  // by their own calls.
  plugMain(FF_RESIZE, MixedFromPointer(&kLiveViewport), g_live);
  plugMain(FF_DISCONNECT, MixedFromUInt(0), g_live);
}

// One input: a sequence of plugMain calls built from the bytes.
class Session {
 public:
  explicit Session(FuzzedDataProvider& data) : data_(data) {}

  void Run() {
    PresetLiveParameters();
    // Stops early when the bytes run out, because the provider then returns only the lowest value
    // of each range and further steps would repeat the same call.
    for (int step = 0; step < kMaxStepsPerInput && data_.remaining_bytes() > 0; ++step) Step();
    // Frees what the steps left alive. Track has already removed the instances that a step
    // destroyed, so none is freed twice.
    for (FFInstanceID instance : made_) plugMain(FF_DEINSTANTIATE_GL, MixedFromUInt(0), instance);
    // The next input begins with ResetLiveInstance, which needs a live instance.
    if (g_live == nullptr) g_live = MakeLiveInstance();
  }

 private:
  void Step() {
    // The order of the draws decides what a saved input means; moving one changes the calls that
    // existing corpus files produce.
    const FFUInt32 code = PickCode();
    const FFInstanceID instance = PickInstance();
    // The arena lives for one step, long enough for both the call and the answer check. A record
    // pointer the plugin kept and used in a later step would then touch freed memory.
    RecordArena arena;
    const FFMixed input = BuildInput(code, arena);
    // The check comes after the draws, so a skipped instantiation has still used up its bytes.
    if (code == FF_INSTANTIATE_GL && made_.size() >= kMaxInstancesPerInput) return;
    // Earlier steps may have left another framebuffer bound. The record's HostFBO is drawn
    // separately and need not name the one bound here.
    if (code == FF_PROCESS_OPENGL) BindHostFramebuffer();
    const FFMixed answer = plugMain(code, input, instance);
    CheckAnswer(code, input, answer);
    Track(code, instance, answer);
  }

  // Any subset of the long-lived instance's parameters gets a value before the steps begin, so
  // that frames meet the combinations (a blur area with a treatment, say) that single steps
  // would rarely line up.
  void PresetLiveParameters() {
    const FFUInt32 count = MixedToUInt(plugMain(FF_GET_NUM_PARAMETERS, MixedFromUInt(0), nullptr));
    for (FFUInt32 index = 0; index < count && count != FF_FAIL; ++index) {
      if (!data_.ConsumeBool()) continue;
      ParamValueArg value{index, MixedFromFloat(PickFloat())};
      plugMain(FF_SET_PARAMETER, MixedFromPointer(&value), g_live);
    }
  }

  // Setting parameters and processing frames get extra weight: the frame paths open up only
  // after the right parameters are set in the same input.
  FFUInt32 PickCode() {
    // Of sixteen draws, one gives any 32-bit code, three set a parameter, two process a frame, and
    // the other ten spread evenly over 0 to 55.
    switch (data_.ConsumeIntegralInRange(0, 15)) {
      case 0:
        return data_.ConsumeIntegral<FFUInt32>();
      case 1:
      case 2:
      case 3:
        return FF_SET_PARAMETER;
      case 4:
      case 5:
        return FF_PROCESS_OPENGL;
      default:
        return data_.ConsumeIntegralInRange<FFUInt32>(0, kHighestListedCode);
    }
  }

  // Half the draws name the long-lived instance, a quarter name null and a quarter name one made
  // by this input, or the long-lived one if there is none. After a step destroys the long-lived
  // instance, g_live is null and those draws give null too.
  FFInstanceID PickInstance() {
    switch (data_.ConsumeIntegralInRange(0, 3)) {
      case 0:
        return nullptr;
      case 1:
        // The emptiness test also protects the range, since size() - 1 would wrap around on an
        // empty vector.
        if (!made_.empty()) return made_[data_.ConsumeIntegralInRange<std::size_t>(0, made_.size() - 1)];
        return g_live;
      default:
        return g_live;
    }
  }

  // One index in eight is any 32-bit number; the others fall in 0 to 45, both ends included.
  FFUInt32 PickIndex() {
    if (data_.ConsumeIntegralInRange(0, 7) == 0) return data_.ConsumeIntegral<FFUInt32>();
    return data_.ConsumeIntegralInRange<FFUInt32>(0, kHighestSmallIndex);
  }

  // Values a host sends (option positions, fractions, small signed numbers) and, as often,
  // arbitrary bit patterns: NaN, infinities, denormals and huge values.
  float PickFloat() {
    switch (data_.ConsumeIntegralInRange(0, 3)) {
      case 0:
        return static_cast<float>(data_.ConsumeIntegralInRange<FFUInt32>(0, kHighestSmallIndex));
      case 1:
        return static_cast<float>(data_.ConsumeIntegral<std::uint8_t>()) / 255.0f;
      case 2:
        // Covers -512 to just under 512 in steps of 1/64; for example, a draw of -96 gives -1.5.
        return static_cast<float>(data_.ConsumeIntegral<std::int16_t>()) / 64.0f;
      default: {
        const FFUInt32 bits = data_.ConsumeIntegral<FFUInt32>();
        float value = 0.0f;
        // Copies the bits unchanged. A cast would convert the number instead and could never give
        // a NaN.
        std::memcpy(&value, &bits, sizeof value);
        return value;
      }
    }
  }

  // Null for roughly one record in twelve, so that null handling is covered without
  // starving the record paths.
  bool PickNull() { return data_.ConsumeIntegralInRange(0, 11) == 0; }

  const char* PickText(RecordArena& arena, std::size_t maxLength) {
    if (PickNull()) return nullptr;
    // The text may contain zero bytes, so the plugin may see a shorter string than was drawn. Its
    // copy has room for one terminator and no more: five drawn bytes take six.
    const std::string text = data_.ConsumeRandomLengthString(maxLength);
    char* copy = arena.NewBytes(text.size() + 1);
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
  }

  FFMixed BuildInput(FFUInt32 code, RecordArena& arena) {
    // A code whose input is a pointer needs its own case here. Under the default it would receive
    // a small number or noise, and the plugin would follow that as an address.
    switch (code) {
      case FF_SET_PARAMETER:
        return Pointer(BuildParamValue(arena));
      case FF_PROCESS_OPENGL:
        return Pointer(BuildFrame(arena));
      case FF_INSTANTIATE_GL:
      case FF_RESIZE:
        return Pointer(BuildViewport(arena));
      case FF_SET_TIME:
        return Pointer(BuildTime(arena));
      case FF_GET_ELEMENT_NAME:
      case FF_GET_ELEMENT_VALUE:
      case FF_GET_FILE_EXTENSION:
      case FF_GET_ELEMENT_SEPARATOR:
        return Pointer(BuildElement(arena));
      case FF_SET_ELEMENT_VALUE:
        return Pointer(BuildElementValue(arena));
      case FF_SET_BEAT_INFO:
        return Pointer(BuildBeat(arena));
      case FF_SET_HOST_INFO:
        return Pointer(BuildHostInfo(arena));
      case FF_GET_RANGE:
        return Pointer(BuildRange(arena));
      case FF_GET_THUMBNAIL:
        return Pointer(BuildThumbnail(arena));
      case FF_GET_PARAMETER_EVENTS:
        return Pointer(BuildEventList(arena));
      case FF_GET_PARAMETER_GROUP:
      case FF_GET_PARAMETER_DISPLAY_NAME:
        return Pointer(BuildTextBuffer(arena));
      default:
        return PickPlainValue();
    }
  }

  // Codes that take a number read its low half; the high half is noise they must ignore.
  FFMixed PickPlainValue() {
    FFMixed value = MixedFromUInt(PickIndex());
    // One value in eight gets a noisy high half. The number is widened to 64 bits first, because
    // shifting a 32-bit value by 32 is undefined.
    if (data_.ConsumeIntegralInRange(0, 7) == 0)
      value.bits |= std::uint64_t{data_.ConsumeIntegral<FFUInt32>()} << 32;
    return value;
  }

  template <typename Record>
  FFMixed Pointer(Record* record) {
    return MixedFromPointer(record);
  }

  // A record that is not null starts zeroed, so any field a builder leaves alone is zero or null.
  template <typename Record>
  Record* NewOrNull(RecordArena& arena) {
    return PickNull() ? nullptr : arena.New<Record>();
  }

  ParamValueArg* BuildParamValue(RecordArena& arena) {
    auto* record = NewOrNull<ParamValueArg>(arena);
    if (record == nullptr) return nullptr;
    record->ParameterNumber = PickIndex();
    // The plugin's own answer for the type decides what the value holds. A text parameter needs a
    // real string or null, since arbitrary bits there would be followed as an address.
    if (IsTextType(ParamTypeOf(record->ParameterNumber))) {
      record->NewParameterValue = MixedFromPointer(PickText(arena, kMaxHostText));
    } else {
      record->NewParameterValue = MixedFromFloat(PickFloat());
      if (data_.ConsumeBool())
        record->NewParameterValue.bits |= std::uint64_t{data_.ConsumeIntegral<FFUInt32>()} << 32;
    }
    return record;
  }

  // Half the draws give the usual side; the rest give 0 to limit inclusive, so zero-sized pictures
  // occur.
  FFUInt32 PickSide(FFUInt32 usual, FFUInt32 limit) {
    return data_.ConsumeBool() ? usual : data_.ConsumeIntegralInRange<FFUInt32>(0, limit);
  }

  // Four names in six are the fuzzer's own object, one is 0 and one is any number, which may name
  // no object at all.
  FFUInt32 PickGlName(GLuint own) {
    switch (data_.ConsumeIntegralInRange(0, 5)) {
      case 0:
        return 0;
      case 1:
        return data_.ConsumeIntegral<FFUInt32>();
      default:
        return own;
    }
  }

  FFGLTextureStruct* BuildTexture(RecordArena& arena) {
    auto* texture = NewOrNull<FFGLTextureStruct>(arena);
    if (texture == nullptr) return nullptr;
    // The four sides are drawn independently, so the used size can exceed the hardware size, and
    // neither need match the real 48 x 32 texture.
    texture->Width = PickSide(kFrameWidth, kMaxTextureSide);
    texture->Height = PickSide(kFrameHeight, kMaxTextureSide);
    texture->HardwareWidth = PickSide(kFrameWidth, kMaxTextureSide);
    texture->HardwareHeight = PickSide(kFrameHeight, kMaxTextureSide);
    texture->Handle = PickGlName(g_gl->inputTexture);
    return texture;
  }

  ProcessOpenGLStruct* BuildFrame(RecordArena& arena) {
    auto* frame = NewOrNull<ProcessOpenGLStruct>(arena);
    if (frame == nullptr) return nullptr;
    const FFUInt32 slots = data_.ConsumeIntegralInRange<FFUInt32>(0, kMaxInputTextures);
    // The count never exceeds the slots allocated below. With two slots and a count of 1, the
    // second pointer is filled in but lies outside the announced count.
    frame->numInputTextures = data_.ConsumeIntegralInRange<FFUInt32>(0, slots);
    // When the array stays null the count is kept, so a frame can announce textures and supply no
    // array.
    if (!PickNull()) {
      frame->inputTextures =
          reinterpret_cast<FFGLTextureStruct**>(arena.NewBytes(slots * sizeof(FFGLTextureStruct*)));
      for (FFUInt32 i = 0; i < slots; ++i) frame->inputTextures[i] = BuildTexture(arena);
    }
    frame->HostFBO = PickGlName(g_gl->framebuffer);
    return frame;
  }

  FFGLViewportStruct* BuildViewport(RecordArena& arena) {
    auto* viewport = NewOrNull<FFGLViewportStruct>(arena);
    if (viewport == nullptr) return nullptr;
    // Offsets may be any 32-bit number; only the sides are bounded, to keep frames cheap.
    viewport->x = data_.ConsumeBool() ? 0 : data_.ConsumeIntegral<FFUInt32>();
    viewport->y = data_.ConsumeBool() ? 0 : data_.ConsumeIntegral<FFUInt32>();
    viewport->width = PickSide(kFrameWidth, kMaxViewportSide);
    viewport->height = PickSide(kFrameHeight, kMaxViewportSide);
    return viewport;
  }

  double* BuildTime(RecordArena& arena) {
    auto* time = NewOrNull<double>(arena);
    if (time == nullptr) return nullptr;
    // Any 64-bit pattern can become the time, including NaN, infinities and negative values.
    const std::uint64_t bits = data_.ConsumeIntegral<std::uint64_t>();
    std::memcpy(time, &bits, sizeof *time);
    return time;
  }

  ElementArg* BuildElement(RecordArena& arena) {
    auto* element = NewOrNull<ElementArg>(arena);
    if (element == nullptr) return nullptr;
    element->ParameterNumber = PickIndex();
    element->ElementNumber = PickIndex();
    return element;
  }

  ElementValueArg* BuildElementValue(RecordArena& arena) {
    auto* element = NewOrNull<ElementValueArg>(arena);
    if (element == nullptr) return nullptr;
    element->ParameterNumber = PickIndex();
    element->ElementNumber = PickIndex();
    element->NewParameterValue = PickFloat();
    return element;
  }

  BeatArg* BuildBeat(RecordArena& arena) {
    auto* beat = NewOrNull<BeatArg>(arena);
    if (beat == nullptr) return nullptr;
    beat->bpm = PickFloat();
    beat->barPhase = PickFloat();
    return beat;
  }

  HostInfoArg* BuildHostInfo(RecordArena& arena) {
    auto* info = NewOrNull<HostInfoArg>(arena);
    if (info == nullptr) return nullptr;
    info->name = PickText(arena, kMaxHostText);
    info->version = PickText(arena, kMaxHostText);
    return info;
  }

  RangeArg* BuildRange(RecordArena& arena) {
    auto* range = NewOrNull<RangeArg>(arena);
    if (range == nullptr) return nullptr;
    range->parameterNumber = PickIndex();
    return range;
  }

  ThumbnailArg* BuildThumbnail(RecordArena& arena) {
    auto* thumbnail = NewOrNull<ThumbnailArg>(arena);
    if (thumbnail == nullptr) return nullptr;
    // Sizes are unbounded because no pixel memory is attached here; other fields keep their zeros.
    thumbnail->width = data_.ConsumeIntegral<FFUInt32>();
    thumbnail->height = data_.ConsumeIntegral<FFUInt32>();
    return thumbnail;
  }

  EventListArg* BuildEventList(RecordArena& arena) {
    auto* list = NewOrNull<EventListArg>(arena);
    if (list == nullptr) return nullptr;
    // Here the events pointer stays null while the count is arbitrary, so the plugin has to test
    // the pointer and not rely on the count.
    if (PickNull()) {
      list->numEvents = data_.ConsumeIntegral<FFUInt32>();
      return list;
    }
    // With a count of 0 the pointer is not null but has no usable byte behind it.
    list->numEvents = data_.ConsumeIntegralInRange<FFUInt32>(0, kMaxEvents);
    list->events = reinterpret_cast<EventEntry*>(arena.NewBytes(list->numEvents * sizeof(EventEntry)));
    return list;
  }

  TextBufferArg* BuildTextBuffer(RecordArena& arena) {
    auto* buffer = NewOrNull<TextBufferArg>(arena);
    if (buffer == nullptr) return nullptr;
    buffer->parameterNumber = PickIndex();
    // The buffer is exactly as long as announced. With 16, bytes 0 to 15 may be written, and a
    // terminator put at byte 16 is reported as an overrun.
    buffer->maxToWrite = data_.ConsumeIntegralInRange<FFUInt32>(0, kMaxTextBuffer);
    buffer->address = PickNull() ? nullptr : arena.NewBytes(buffer->maxToWrite);
    return buffer;
  }

  void BindHostFramebuffer() {
    glBindFramebuffer(GL_FRAMEBUFFER, g_gl->framebuffer);
    glViewport(0, 0, kFrameWidth, kFrameHeight);
  }

  // Texts the plugin answers must be readable up to their terminator. Codes that need an
  // instance answer the failure value instead of a pointer when they get none.
  static void CheckText(FFMixed answer) {
    if (answer.bits == 0 || answer.bits == FF_FAIL) return;
    volatile std::size_t length = std::strlen(static_cast<const char*>(MixedToPointer(answer)));
    (void)length;
  }

  static void CheckAnswer(FFUInt32 code, FFMixed input, FFMixed answer) {
    // Cases that return have pointer answers, which may use all 64 bits. Those that break go on to
    // the high-half check, so a new code that answers a pointer needs a case here.
    switch (code) {
      case FF_GET_INFO: {
        // Plugin info must be given whatever the instance, null included.
        if (answer.bits == 0 || answer.bits == FF_FAIL) Fail("no plugin info", code);
        PluginInfoStruct info{};
        std::memcpy(&info, MixedToPointer(answer), sizeof info);
        return;
      }
      case FF_GET_EXTENDED_INFO: {
        if (answer.bits == 0 || answer.bits == FF_FAIL) Fail("no extended info", code);
        PluginExtendedInfoStruct info{};
        std::memcpy(&info, MixedToPointer(answer), sizeof info);
        CheckText(MixedFromPointer(info.Description));
        CheckText(MixedFromPointer(info.About));
        return;
      }
      case FF_GET_PARAMETER_NAME:
      case FF_GET_PARAMETER_DISPLAY:
      case FF_GET_SHORT_NAME:
      case FF_GET_ELEMENT_NAME:
      case FF_GET_FILE_EXTENSION:
        CheckText(answer);
        return;
      case FF_INSTANTIATE_GL:
        // Both a handle and a failure are accepted, as the viewport may be null or odd; Track
        // tells them apart.
        return;
      case FF_GET_PARAMETER_DEFAULT:
      case FF_GET_PARAMETER:
        // Text-valued parameters answer a pointer here.
        if (IsTextType(ParamTypeOf(MixedToUInt(input)))) return;
        break;
      default:
        break;
    }
    // An answer of 5 must be exactly 5 in all 64 bits; stray bits above the low 32 would mislead a
    // host that reads the whole value.
    if ((answer.bits >> 32) != 0) Fail("32-bit answer with a non-zero high half", code);
  }

  void Track(FFUInt32 code, FFInstanceID instance, FFMixed answer) {
    if (code == FF_INSTANTIATE_GL && answer.bits != FF_FAIL && answer.bits != 0) {
      made_.push_back(MixedToPointer(answer));
    }
    if (code == FF_DEINSTANTIATE_GL && instance != nullptr) {
      // The handle came from PickInstance and is known to be alive, so a refusal is the plugin's
      // error.
      if (MixedToUInt(answer) != FF_SUCCESS) Fail("de-instantiating a live instance failed", code);
      // Drops the handle so that neither a later step nor the clean-up in Run uses it again.
      made_.erase(std::remove(made_.begin(), made_.end(), instance), made_.end());
      if (instance == g_live) g_live = nullptr;
    }
  }

  FuzzedDataProvider& data_;
  // Instances this input created and has not yet destroyed. The long-lived one is never listed,
  // because MakeLiveInstance does not go through Track.
  std::vector<FFInstanceID> made_;
};

}  // namespace
}  // namespace vmfuzz

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  vmfuzz::CreateGlFixture();
  // Installed before the first instantiation, so messages logged during it are checked as well.
  SetLogCallback(vmfuzz::CheckLogText);
  vmfuzz::g_live = vmfuzz::MakeLiveInstance();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  // The reset draws nothing from the data and must come before the Session, whose presets would
  // otherwise be overwritten by the defaults.
  vmfuzz::ResetLiveInstance();
  vmfuzz::Session(data).Run();
  return 0;
}
