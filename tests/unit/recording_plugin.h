// A plugin instance for dispatcher tests: declares four parameters, stores their values, and
// records the lifecycle calls plugMain makes on it. Knobs decide what the next calls answer.
#pragma once

#include <string>
#include <vector>

#include "host/plugin.h"

namespace vmtest {

struct RecordingKnobs {
  FFUInt32 factoryAnswer = FF_SUCCESS;
  bool factoryFillsSlot = true;
  bool factoryThrows = false;  // std::bad_alloc, as when memory runs out
  bool supportsCap16 = false;
  FFUInt32 initialiseAnswer = FF_SUCCESS;
  FFUInt32 initGLAnswer = FF_SUCCESS;
  bool initGLThrows = false;
  FFUInt32 connectAnswer = FF_SUCCESS;
  FFUInt32 disconnectAnswer = FF_SUCCESS;
  FFUInt32 processAnswer = FF_SUCCESS;
  FFUInt32 refusedIndex = FF_FAIL;  // SetFloatParameter answers FF_FAIL for this index
};

// Parameters: 0 "Amount" standard 0.25 in group "Look"; 1 "Mode" option of 3, default 2;
// 2 "Enabled" boolean on; 3 "Label" text "abc".
class RecordingPlugin : public CFFGLPlugin {
 public:
  static constexpr FFUInt32 kParamCount = 4;
  static constexpr FFUInt32 kTextIndex = 3;

  RecordingPlugin();
  ~RecordingPlugin() override;

  FFUInt32 InitGL(const FFGLViewportStruct& viewport) override;
  FFUInt32 DeInitGL() override;
  FFUInt32 SetFloatParameter(FFUInt32 index, float value) override;
  FFUInt32 SetTextParameter(FFUInt32 index, const char* text) override;
  float GetFloatParameter(FFUInt32 index) override;
  const char* GetTextParameter(FFUInt32 index) override;
  FFUInt32 ProcessOpenGL(const ProcessOpenGLStruct* frame) override;
  FFUInt32 Connect() override;
  FFUInt32 Disconnect() override;

 private:
  std::vector<float> values_;
  std::string text_;
};

RecordingKnobs& Knobs();
// Calls in order: "construct", "InitGL", "DeInitGL", "Connect", "Disconnect", "ProcessOpenGL",
// "destroy", and "deinitialise hook".
std::vector<std::string>& CallLog();

// Registers the recording plugin ("RC01", "Recorder") once per process, with both hooks.
void RegisterRecordingPlugin();

}  // namespace vmtest
