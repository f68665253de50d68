// The programs of one fragment body: its full program (no definitions: every branch reads its
// uniforms), which draws any frame, and variants specialised by definitions, held in a small cache
// whose least recently used one goes first when it is full. The instance's pacing decides which
// one a frame draws with and when a variant is built (fx/program_pacing.h); the cache carries that
// out: it starts builds, polls those in flight once per frame, waits only for a program the frame
// cannot do without, and answers a program that does not build with the other one. Release is
// explicit and also deletes the builds in flight; the destructor makes no GL call.
#pragma once

#include <cstddef>
#include <list>
#include <string>

#include "fx/program_pacing.h"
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

struct SelectedProgram {
  TabledProgram* program;  // nullptr when neither the variant nor the full program builds
  bool full;
};

class ProgramCache {
 public:
  ProgramCache(const char* body, UniformLayout layout, std::size_t capacity);
  ProgramCache(const ProgramCache&) = delete;
  ProgramCache& operator=(const ProgramCache&) = delete;

  // The program a frame draws with for the definitions. A build that fails is not tried again
  // until Release; a call in which any failed sends one "Olvanworks: shader compile failed" line
  // to the host log. The first build also reports, once, any name of the layout that the body
  // does not declare.
  SelectedProgram Select(const std::string& definitions, ProgramPacing& pacing);
  // Starts building the full program, where it has not been, without waiting for it.
  void StartFull(ProgramPacing& pacing);
  void Release();

 private:
  struct Build {
    TabledProgram built;
    BuildState state = BuildState::kAbsent;
  };
  struct Entry {
    std::string definitions;
    Build build;
  };

  SelectedProgram Choose(const std::string& definitions, ProgramPacing& pacing);
  // The entry of the definitions, now the most recently used; nullptr when there is none.
  Entry* Find(const std::string& definitions);
  // A new entry, first, for definitions the cache does not hold.
  Entry& Add(const std::string& definitions);
  void PollInFlight(const ProgramPacing& pacing);
  void Begin(Build& build, const std::string& definitions, ProgramPacing& pacing);
  // Waits for a build in flight; true when the program is ready.
  bool Await(Build& build);
  // Asks how a build went (waiting for the driver if it is not done) and resolves its uniforms.
  void Conclude(Build& build);
  void ReportFailures();
  void ReportUndeclaredUniforms();

  const char* body_;
  UniformLayout layout_;
  std::size_t capacity_;
  std::list<Entry> entries_;  // most recently used first
  Build full_;
  bool failed_ = false;  // a build failed since the last report
  bool layoutChecked_ = false;
};

}  // namespace fx
