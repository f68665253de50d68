/*
 * Keeps the live parameter values next to the host's registry and measures the time between
 * frames. The Add operations first append an entry to the store and then declare the parameter
 * under the same index, so the two stay aligned. Host calls later read and write the store by that
 * index, with the registry's record giving the limits for ranged values and options. Declarations
 * belong in construction, before the host starts using the indices.
 */
#include "fx/base.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "color/hsv.h"
#include "fx/clamp.h"

namespace fx {
namespace {

constexpr std::size_t kMaxTextBytes = 256;
constexpr double kFirstFrameDelta = 1.0 / 60.0;
// Caps the step after a pause, so that animation driven by the delta does not leap.
constexpr double kMaxFrameDelta = 0.1;
constexpr double kNanosPerSecond = 1e9;
// An event value above this counts as high; a rising edge is a step from low to high.
constexpr float kEventThreshold = 0.0001f;
const char kEmptyText[] = "";

// The steady clock does not follow changes of the system time, so frame times cannot run
// backwards.
std::int64_t SteadyNowNanos() {
  const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count();
}

// Texts are kept to their first bytes; a multi-byte character at the cut may be split.
std::string CutText(const char* text) {
  // Constructing a std::string from a null pointer is undefined, so null becomes an empty text.
  if (text == nullptr) return std::string();
  return std::string(text).substr(0, kMaxTextBytes);
}

}  // namespace

Base::Base() : CFFGLPlugin(false) {
  SetMinimumInputs(1);
  SetMaximumInputs(1);
  clock_.startNanos = SteadyNowNanos();
}

Base::~Base() = default;

// With the previous frame at 2.00 s and now at 2.25 s, 0.25 s have elapsed and the answer is 0.1.
// The previous time still becomes 2.25, so the time cut off is dropped and not made up in later
// frames.
double Base::AdvanceFrameClock() {
  const double now = static_cast<double>(SteadyNowNanos() - clock_.startNanos) / kNanosPerSecond;
  double delta = kFirstFrameDelta;
  if (clock_.previousTime >= 0.0) {
    const double elapsed = now - clock_.previousTime;
    delta = elapsed > 0.0 ? std::min(elapsed, kMaxFrameDelta) : 0.0;
  }
  clock_.previousTime = now;
  clock_.frameDelta = delta;
  return delta;
}

// Stores a host value after fitting it to the parameter's type. An unknown index or a text
// parameter fails; other types than standard, ranged and option are stored unclamped.
FFUInt32 Base::SetFloatParameter(FFUInt32 index, float value) {
  if (index >= ParamCountInStore()) return FF_FAIL;
  const std::int32_t type = types_[index];
  if (type == FF_TYPE_TEXT) return FF_FAIL;
  // NaN and infinities are ignored but reported as success, and the former value stays in force.
  if (!std::isfinite(value)) return FF_SUCCESS;

  const ParamRecord* record = FindParam(index);
  if (record != nullptr && (type == FF_TYPE_STANDARD || type == FF_TYPE_RANGED)) {
    values_[index] = ClampToRange(value, record->minimum, record->maximum);
  } else if (record != nullptr && type == FF_TYPE_OPTION) {
    // With five options, 7 becomes 4 and -1 becomes 0. A fraction such as 2.6 is stored as it is;
    // rounding is left to the reader.
    values_[index] = ClampToOptions(value, record->elements.size());
  } else {
    // Compares with the old value, so it must run before the store below. The sequence 0, 1, 1, 0,
    // 1 counts two events, since a value held high is not a new edge.
    if (type == FF_TYPE_EVENT && value > kEventThreshold && !(values_[index] > kEventThreshold)) {
      ++eventCounts_[index];
    }
    values_[index] = value;
  }
  return FF_SUCCESS;
}

float Base::GetFloatParameter(FFUInt32 index) { return index < ParamCountInStore() ? values_[index] : 0.0f; }

FFUInt32 Base::SetTextParameter(FFUInt32 index, const char* text) {
  if (index >= ParamCountInStore() || types_[index] != FF_TYPE_TEXT) return FF_FAIL;
  texts_[index] = CutText(text);
  return FF_SUCCESS;
}

const char* Base::GetTextParameter(FFUInt32 index) {
  if (index >= ParamCountInStore() || types_[index] != FF_TYPE_TEXT) return kEmptyText;
  // The pointer refers to the stored string, so it holds only until that text is set again or
  // another parameter is declared.
  return texts_[index].c_str();
}

std::int32_t Base::AddStandardParam(const char* name, float defaultValue, float minimum, float maximum) {
  const std::int32_t index = AddTypedParam(name, FF_TYPE_STANDARD, defaultValue);
  const auto key = static_cast<FFUInt32>(index);
  // The registry keeps standard defaults within 0..1; the host must see the real one.
  if (defaultValue < 0.0f || defaultValue > 1.0f) {
    if (ParamRecord* record = FindParam(key)) record->defaultValue = defaultValue;
  }
  // Replaces the registry's default range; SetFloatParameter clamps to these limits afterwards.
  SetRange(key, minimum, maximum);
  return index;
}

std::int32_t Base::AddOptionParam(const char* name, const char* const* optionNames, std::size_t optionCount,
                                  std::int32_t defaultOption) {
  const auto defaultValue = static_cast<float>(defaultOption);
  const std::int32_t index = AppendParam(defaultValue, FF_TYPE_OPTION);
  const auto key = static_cast<FFUInt32>(index);
  DeclareOptionParam(key, name, static_cast<FFUInt32>(optionCount), defaultValue);
  for (std::size_t k = 0; k < optionCount; ++k) {
    // Each element's value equals its position, which is what lets ClampToOptions limit a value by
    // the element count alone.
    SetElement(key, static_cast<FFUInt32>(k), optionNames[k], static_cast<float>(k));
  }
  ApplyGroup(index);
  return index;
}

std::int32_t Base::AddBoolParam(const char* name, bool on) {
  const std::int32_t index = AppendParam(on ? 1.0f : 0.0f, FF_TYPE_BOOLEAN);
  DeclareBoolParam(static_cast<FFUInt32>(index), name, FF_TYPE_BOOLEAN, on);
  ApplyGroup(index);
  return index;
}

std::int32_t Base::AddTextParam(const char* name, const char* defaultText) {
  const std::int32_t index = AppendParam(0.0f, FF_TYPE_TEXT);
  // AppendParam has just added this parameter's empty text, so back() is its entry.
  texts_.back() = CutText(defaultText);
  DeclareTextParam(static_cast<FFUInt32>(index), name, FF_TYPE_TEXT, texts_.back().c_str());
  ApplyGroup(index);
  return index;
}

std::int32_t Base::AddTypedParam(const char* name, FFUInt32 type, float defaultValue) {
  const std::int32_t index = AppendParam(defaultValue, type);
  DeclareParam(static_cast<FFUInt32>(index), name, type, defaultValue);
  ApplyGroup(index);
  return index;
}

// The colour is given as RGB but stored as hue, saturation, brightness and alpha, four separate
// parameters. No other declaration may come between them, because callers get only the hue's
// index: a hue at 29 puts the alpha at 32.
std::int32_t Base::AddColorParam(const char* name, float red, float green, float blue, float alpha) {
  const color::Hsv hsv = color::RgbToHsv({red, green, blue});
  const std::string base(name);
  const std::int32_t hueIndex = AddTypedParam(base.c_str(), FF_TYPE_HUE, hsv.hue);
  AddTypedParam((base + " Sat").c_str(), FF_TYPE_SATURATION, hsv.saturation);
  AddTypedParam((base + " Bri").c_str(), FF_TYPE_BRIGHTNESS, hsv.value);
  AddTypedParam((base + " Alpha").c_str(), FF_TYPE_ALPHA, alpha);
  return hueIndex;
}

// Grows all four vectors together, whatever the type, so that one index fits each of them and a
// check against the size of values_ covers them all.
std::int32_t Base::AppendParam(float initialValue, FFUInt32 type) {
  const auto index = static_cast<std::int32_t>(values_.size());
  values_.push_back(initialValue);
  types_.push_back(static_cast<std::int32_t>(type));
  eventCounts_.push_back(0);
  texts_.emplace_back();
  return index;
}

void Base::ApplyGroup(std::int32_t index) {
  if (!groupLabel_.empty()) SetGroup(static_cast<FFUInt32>(index), groupLabel_);
}

}  // namespace fx
