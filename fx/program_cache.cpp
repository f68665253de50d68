#include "fx/program_cache.h"

#include "fx/debug_output.h"
#include "fx/shader_assembly.h"
#include "host/log.h"

namespace fx {

bool BuildTabledProgram(TabledProgram& built, const std::string& definitions, const char* body,
                        const UniformLayout& layout) {
  if (!CompileSpecialised(built.program, definitions, body)) return false;
  built.uniforms.Resolve(built.program.GetProgramID(), layout);
  return true;
}

void ReleaseTabledProgram(TabledProgram& built) {
  built.program.Release();
  built.uniforms.Clear();
}

ProgramCache::ProgramCache(const char* body, UniformLayout layout, std::size_t capacity)
    : body_(body), layout_(std::move(layout)), capacity_(capacity > 0 ? capacity : 1) {}

TabledProgram* ProgramCache::Find(const std::string& definitions) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->definitions != definitions) continue;
    entries_.splice(entries_.begin(), entries_, it);
    return it->ok ? &it->built : FullProgram();
  }
  ReportUndeclaredUniforms();
  if (entries_.size() >= capacity_) {
    ReleaseTabledProgram(entries_.back().built);
    entries_.pop_back();
  }
  Entry& entry = entries_.emplace_front();
  entry.definitions = definitions;
  entry.ok = BuildTabledProgram(entry.built, definitions, body_, layout_);
  if (entry.ok) return &entry.built;
  LogMessage(kShaderCompileFailed);
  return FullProgram();
}

void ProgramCache::Release() {
  for (Entry& entry : entries_) ReleaseTabledProgram(entry.built);
  entries_.clear();
  ReleaseTabledProgram(full_);
  fullFailed_ = false;
}

TabledProgram* ProgramCache::FullProgram() {
  if (full_.program.GetProgramID() != 0) return &full_;
  // Tried once: a body that does not build without definitions will not build on the next frame.
  if (fullFailed_) return nullptr;
  fullFailed_ = !BuildTabledProgram(full_, "", body_, layout_);
  return fullFailed_ ? nullptr : &full_;
}

void ProgramCache::ReportUndeclaredUniforms() {
  if (layoutChecked_) return;
  layoutChecked_ = true;
  for (const std::string& name : UndeclaredUniforms(body_, layout_)) {
    DebugOutput("Uniform not declared in the shader text: " + name);
  }
}

}  // namespace fx
