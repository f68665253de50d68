// The framework layer between the plugin instance base and an effect: the live parameter
// values behind the host's value calls, the declaration operations that keep the value store
// and the host-visible registry in step, the frame clock and the screen quad every pass draws.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fx/screen_quad.h"
#include "host/plugin.h"

namespace fx {

// Time base of the frame processing; the effect advances it once per processed frame.
struct FrameClock {
  double frameDelta = 1.0 / 60.0;  // seconds, step of the last processed frame
  double previousTime = -1.0;      // seconds since start; negative until the first frame
  std::int64_t startNanos = 0;     // steady clock at the end of construction
};

class Base : public CFFGLPlugin {
 public:
  ~Base() override;

  FFUInt32 SetFloatParameter(FFUInt32 index, float value) override;
  FFUInt32 SetTextParameter(FFUInt32 index, const char* text) override;
  float GetFloatParameter(FFUInt32 index) override;
  const char* GetTextParameter(FFUInt32 index) override;

 protected:
  Base();

  // Declarations, for the effect's constructor. Each answers the new parameter's index.
  std::int32_t AddStandardParam(const char* name, float defaultValue, float minimum, float maximum);
  std::int32_t AddOptionParam(const char* name, const char* const* optionNames, std::size_t optionCount,
                              std::int32_t defaultOption);
  template <std::size_t N>
  std::int32_t AddOptionParam(const char* name, const std::array<const char*, N>& optionNames,
                              std::int32_t defaultOption) {
    return AddOptionParam(name, optionNames.data(), N, defaultOption);
  }
  std::int32_t AddBoolParam(const char* name, bool on);
  // A text-valued parameter (type 100); its float value is unused.
  std::int32_t AddTextParam(const char* name, const char* defaultText);
  // Any float-valued type, with the registry's default range 0..1 and the default as given.
  std::int32_t AddTypedParam(const char* name, FFUInt32 type, float defaultValue);
  // Declares hue, " Sat", " Bri" and " Alpha" at consecutive indices; answers the hue's index.
  std::int32_t AddColorParam(const char* name, float red, float green, float blue, float alpha);

  // Every parameter declared while the label is not empty joins the group it names.
  void SetGroupLabel(const std::string& label) { groupLabel_ = label; }

  float Value(std::int32_t index) const { return values_[static_cast<std::size_t>(index)]; }
  const std::vector<float>& Values() const { return values_; }
  std::int32_t EventCount(std::int32_t index) const { return eventCounts_[static_cast<std::size_t>(index)]; }

  FrameClock& Clock() { return clock_; }
  // Advances the clock to now and answers the frame delta: 1/60 s on the first frame, else
  // the time since the previous frame, at most 0.1 s, and 0 when the clock did not move.
  double AdvanceFrameClock();
  const FrameClock& Clock() const { return clock_; }
  ScreenQuad& Quad() { return screenQuad_; }
  const ScreenQuad& Quad() const { return screenQuad_; }

 private:
  std::int32_t AppendParam(float initialValue, FFUInt32 type);
  void ApplyGroup(std::int32_t index);
  FFUInt32 ParamCountInStore() const { return static_cast<FFUInt32>(values_.size()); }

  std::vector<float> values_;
  std::vector<std::int32_t> types_;
  std::vector<std::int32_t> eventCounts_;
  std::string groupLabel_;
  FrameClock clock_;
  ScreenQuad screenQuad_;
  std::vector<std::string> texts_;
};

}  // namespace fx
