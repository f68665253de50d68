// The base of every plugin instance: the virtual operations plugMain calls, their base
// behaviour, and what the host tells an instance (viewport, time, tempo, host identity).
#pragma once

#include <string>

#include "host/ffgl_records.h"
#include "host/plugin_manager.h"

class CFFGLPlugin : public CFFGLPluginManager {
 public:
  explicit CFFGLPlugin(bool supportsCap16);
  ~CFFGLPlugin() override;

  virtual FFUInt32 InitGL(const FFGLViewportStruct& viewport);
  virtual FFUInt32 DeInitGL();
  virtual const char* GetParameterDisplay(FFUInt32 index);
  virtual FFUInt32 SetFloatParameter(FFUInt32 index, float value);
  virtual FFUInt32 SetTextParameter(FFUInt32 index, const char* text);
  virtual float GetFloatParameter(FFUInt32 index);
  virtual const char* GetTextParameter(FFUInt32 index);
  virtual FFUInt32 ProcessOpenGL(const ProcessOpenGLStruct* frame);
  virtual FFUInt32 SetTime(double time);
  virtual void SetBeatInfo(float tempo, float barPhase);
  virtual void SetHostInfo(const char* name, const char* version);
  virtual void SetSampleRate(std::int32_t rate);
  virtual FFUInt32 GetInputStatus(FFUInt32 index);
  virtual const char* ShortName();
  virtual FFUInt32 Connect();
  virtual FFUInt32 Disconnect();
  virtual FFUInt32 Resize(const FFGLViewportStruct& viewport);

  bool IsConnected() const { return connected_; }
  void SetConnected(bool connected) { connected_ = connected; }
  void SetSelfReference(CFFGLPlugin* self) { self_ = self; }

  const FFGLViewportStruct& Viewport() const { return viewport_; }
  float Tempo() const { return tempo_; }
  float BarPhase() const { return barPhase_; }
  const std::string& HostName() const { return hostName_; }
  const std::string& HostVersion() const { return hostVersion_; }
  double Time() const { return time_; }
  std::int32_t SampleRate() const { return sampleRate_; }

 protected:
  void StoreViewport(const FFGLViewportStruct& viewport) { viewport_ = viewport; }

 private:
  bool connected_ = false;
  CFFGLPlugin* self_ = this;
  FFGLViewportStruct viewport_{};
  float tempo_ = 120.0f;
  float barPhase_ = 0.0f;
  std::string hostName_;
  std::string hostVersion_;
  double time_ = 0.0;
  std::int32_t sampleRate_ = 0;
  // The text the last display call answered; it stays valid until this instance's next display
  // call or its destruction, whichever thread the other instances run on.
  char displayText_[16] = {};
};
