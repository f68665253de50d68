// Programs specialised from one fragment body. Each is built the first time a frame needs it and
// kept in a small cache; when the cache is full the least recently used program is released. A
// specialisation that does not build is remembered and answered with the full program (the body
// with no definitions, whose branches read uniforms), built then: a frame never goes without a
// program because of specialisation. Release is explicit; the destructor makes no GL call.
#pragma once

#include <cstddef>
#include <list>
#include <string>

#include "fx/shader_program.h"
#include "fx/uniform_table.h"

namespace fx {

// A linked program with its uniform table.
struct TabledProgram {
  ShaderProgram program;
  UniformTable uniforms;
};

// Compiles the body behind the definitions and the prelude and resolves the layout's uniforms.
// Failure leaves no GL object and writes the diagnostics to the debug output only.
bool BuildTabledProgram(TabledProgram& built, const std::string& definitions, const char* body,
                        const UniformLayout& layout);
void ReleaseTabledProgram(TabledProgram& built);

class ProgramCache {
 public:
  ProgramCache(const char* body, UniformLayout layout, std::size_t capacity);
  ProgramCache(const ProgramCache&) = delete;
  ProgramCache& operator=(const ProgramCache&) = delete;

  // The program for the definitions, built if the cache does not hold it; the full program when
  // that one does not build; nullptr when neither builds. Each failed build sends one
  // "Olvanworks: shader compile failed" line to the host log. The first build also reports, once,
  // any name of the layout that the body does not declare.
  TabledProgram* Find(const std::string& definitions);
  void Release();

 private:
  struct Entry {
    std::string definitions;
    TabledProgram built;
    bool ok = false;  // false: the specialisation did not build, the full program stands in
  };

  TabledProgram* FullProgram();
  void ReportUndeclaredUniforms();

  const char* body_;
  UniformLayout layout_;
  std::size_t capacity_;
  std::list<Entry> entries_;  // most recently used first
  TabledProgram full_;
  bool fullFailed_ = false;
  bool layoutChecked_ = false;
};

}  // namespace fx
