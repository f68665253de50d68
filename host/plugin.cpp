/*
 * Supplies what an instance does when its plugin class overrides nothing. Setup, connection and
 * teardown steps succeed, parameter setters and drawing refuse, and what the host reports is
 * stored for the accessors. GetParameterDisplay builds its text from the virtual value getters, so
 * a class that overrides those gets a matching display without more work.
 */
#include "host/plugin.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

CFFGLPlugin::CFFGLPlugin(bool supportsCap16) : CFFGLPluginManager(supportsCap16) {}

CFFGLPlugin::~CFFGLPlugin() = default;

FFUInt32 CFFGLPlugin::InitGL(const FFGLViewportStruct& viewport) {
  StoreViewport(viewport);
  return FF_SUCCESS;
}

FFUInt32 CFFGLPlugin::DeInitGL() { return FF_SUCCESS; }

const char* CFFGLPlugin::GetParameterDisplay(FFUInt32 index) {
  // An index without a type answers null, before any value getter is asked about it.
  const FFUInt32 type = self_->ParamType(index);
  if (type == FF_FAIL) return nullptr;
  if (IsTextType(type)) return self_->GetTextParameter(index);

  // "%f" of the largest float needs 47 characters; longer texts are cut to the first 15 so
  // that the host always finds a terminating zero.
  char formatted[64];
  const int length =
      std::snprintf(formatted, sizeof formatted, "%f", static_cast<double>(self_->GetFloatParameter(index)));
  // Clearing the whole buffer supplies the terminating zero and leaves no tail of an earlier,
  // longer text. 0.5 gives "0.500000"; 123456792 formats to 16 characters and loses its last zero.
  std::memset(displayText_, 0, sizeof displayText_);
  if (length > 0) {
    const std::size_t kept = std::min(static_cast<std::size_t>(length), sizeof displayText_ - 1);
    std::memcpy(displayText_, formatted, kept);
  }
  return displayText_;
}

FFUInt32 CFFGLPlugin::SetFloatParameter(FFUInt32, float) { return FF_FAIL; }

FFUInt32 CFFGLPlugin::SetTextParameter(FFUInt32, const char*) { return FF_FAIL; }

float CFFGLPlugin::GetFloatParameter(FFUInt32) { return 0.0f; }

// Without a value store there is no text: the failure bits stand where a pointer would be.
const char* CFFGLPlugin::GetTextParameter(FFUInt32) {
  return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(FF_FAIL));
}

FFUInt32 CFFGLPlugin::ProcessOpenGL(const ProcessOpenGLStruct*) { return FF_FAIL; }

FFUInt32 CFFGLPlugin::SetTime(double time) {
  time_ = time;
  return FF_SUCCESS;
}

void CFFGLPlugin::SetBeatInfo(float tempo, float barPhase) {
  tempo_ = tempo;
  barPhase_ = barPhase;
}

void CFFGLPlugin::SetHostInfo(const char* name, const char* version) {
  // A std::string must not be built from a null pointer, so null becomes an empty text.
  hostName_ = name != nullptr ? name : "";
  hostVersion_ = version != nullptr ? version : "";
}

void CFFGLPlugin::SetSampleRate(std::int32_t rate) { sampleRate_ = rate; }

FFUInt32 CFFGLPlugin::GetInputStatus(FFUInt32 index) {
  // Only the declared maximum counts, not whether a texture has arrived: with two inputs, 0 and 1
  // answer 1, and 2 fails.
  return index < static_cast<FFUInt32>(MaximumInputs()) ? 1u : FF_FAIL;
}

const char* CFFGLPlugin::ShortName() { return nullptr; }

FFUInt32 CFFGLPlugin::Connect() { return FF_SUCCESS; }

FFUInt32 CFFGLPlugin::Disconnect() { return FF_SUCCESS; }

FFUInt32 CFFGLPlugin::Resize(const FFGLViewportStruct& viewport) {
  StoreViewport(viewport);
  return FF_SUCCESS;
}
