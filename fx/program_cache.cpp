/*
 * Picks the linked program a frame draws with, either a variant for the given definitions or the
 * full program. Select polls the builds in flight, asks the pacing with the states as they then
 * stand, and starts or waits for builds as the answer requires. A build goes from absent to
 * pending in Begin and to ready or failed in Conclude; that state is what keeps a failed build
 * from being started again before Release.
 */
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

// A capacity of 0 counts as 1: Add evicts entries_.back() once the size reaches the capacity, and
// with 0 it would do that on an empty list.
ProgramCache::ProgramCache(const char* body, UniformLayout layout, std::size_t capacity)
    : body_(body), layout_(std::move(layout)), capacity_(capacity > 0 ? capacity : 1) {}

SelectedProgram ProgramCache::Select(const std::string& definitions, ProgramPacing& pacing) {
  const SelectedProgram selected = Choose(definitions, pacing);
  ReportFailures();
  return selected;
}

void ProgramCache::StartFull(ProgramPacing& pacing) {
  if (full_.state == BuildState::kAbsent) Begin(full_, "", pacing);
  ReportFailures();
}

SelectedProgram ProgramCache::Choose(const std::string& definitions, ProgramPacing& pacing) {
  // Polling comes before the choice so that a variant whose link has finished since the last frame
  // can draw this one.
  PollInFlight(pacing);
  Entry* entry = Find(definitions);
  const ProgramChoice choice =
      pacing.Choose(entry != nullptr ? entry->build.state : BuildState::kAbsent, full_.state);
  if (choice.buildVariant) {
    entry = &Add(definitions);
    Begin(entry->build, definitions, pacing);
  }
  // A variant that turns out to have failed falls through to the full program below.
  if (choice.draw == Drawn::kVariant && entry != nullptr && Await(entry->build)) {
    return {&entry->build.built, false};
  }
  if (full_.state == BuildState::kAbsent) Begin(full_, "", pacing);
  if (Await(full_)) return {&full_.built, true};
  // Without a full program the variant is the only one left.
  if (entry == nullptr) {
    // Reached when the pacing chose the full program for definitions without an entry, and the
    // full program then failed.
    entry = &Add(definitions);
    Begin(entry->build, definitions, pacing);
  }
  if (Await(entry->build)) return {&entry->build.built, false};
  return {nullptr, false};
}

void ProgramCache::Release() {
  for (Entry& entry : entries_) ReleaseTabledProgram(entry.build.built);
  entries_.clear();
  ReleaseTabledProgram(full_.built);
  full_.state = BuildState::kAbsent;
}

ProgramCache::Entry* ProgramCache::Find(const std::string& definitions) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->definitions != definitions) continue;
    // splice relinks the node without moving the entry, so pointers to its program stay valid
    // until it is evicted or released.
    entries_.splice(entries_.begin(), entries_, it);
    return &entries_.front();
  }
  return nullptr;
}

ProgramCache::Entry& ProgramCache::Add(const std::string& definitions) {
  // Evicts from the back before inserting: with capacity 2 and the list A, B, adding C releases B
  // and leaves C, A. The program is released explicitly, as dropping the node makes no GL call.
  if (entries_.size() >= capacity_) {
    ReleaseTabledProgram(entries_.back().build.built);
    entries_.pop_back();
  }
  Entry& entry = entries_.emplace_front();
  entry.definitions = definitions;
  return entry;
}

void ProgramCache::PollInFlight(const ProgramPacing& pacing) {
  const auto poll = [this, &pacing](Build& build) {
    if (build.state == BuildState::kPending && build.built.program.LinkComplete(pacing.PollsLinks())) {
      Conclude(build);
    }
  };
  poll(full_);
  for (Entry& entry : entries_) poll(entry.build);
}

void ProgramCache::Begin(Build& build, const std::string& definitions, ProgramPacing& pacing) {
  ReportUndeclaredUniforms();
  StartSpecialised(build.built.program, definitions, body_);
  build.state = BuildState::kPending;
  const bool complete = build.built.program.LinkComplete(pacing.PollsLinks());
  pacing.NoteLink(complete);
  // A link that is already complete is settled here, so the caller finds the build ready or failed
  // instead of pending.
  if (complete) Conclude(build);
}

bool ProgramCache::Await(Build& build) {
  // Only a pending build can block; a ready or failed one answers from its state.
  if (build.state == BuildState::kPending) Conclude(build);
  return build.state == BuildState::kReady;
}

void ProgramCache::Conclude(Build& build) {
  if (!build.built.program.Finish()) {
    build.state = BuildState::kFailed;
    failed_ = true;
    return;
  }
  build.built.uniforms.Resolve(build.built.program.GetProgramID(), layout_);
  build.state = BuildState::kReady;
}

void ProgramCache::ReportFailures() {
  if (failed_) LogMessage(kShaderCompileFailed);
  failed_ = false;
}

void ProgramCache::ReportUndeclaredUniforms() {
  if (layoutChecked_) return;
  // Release does not reset this flag, so the check runs once in the cache's lifetime.
  layoutChecked_ = true;
  for (const std::string& name : UndeclaredUniforms(body_, layout_)) {
    DebugOutput("Uniform not declared in the shader text: " + name);
  }
}

}  // namespace fx
