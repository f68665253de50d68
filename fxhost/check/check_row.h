// One row of fxhost check: a promise every FFGL plugin makes its host, what it needs to be
// tested, and the function that tests it. A row's verdict is what its function found: nothing
// means the promise holds.
#pragma once

#include <string>
#include <vector>

namespace fxhost {

class CheckSession;

enum class Verdict {
  kHolds,
  kBroken,
  kNotRun,  // what the row needs is missing: the plugin did not load, no GL context
};

// What a row saw that breaks its promise, each in words that tell the plugin's author what to
// fix; empty when the promise holds.
using Findings = std::vector<std::string>;

struct RowResult {
  Verdict verdict = Verdict::kHolds;
  Findings seen;  // broken: what was seen; not run: why
};

// What a row needs before it runs, each need including the one before it.
enum class RowNeeds {
  kNothing,  // the row loads the plugin itself
  kPlugin,   // the plugin loaded and initialised (code 34), as a host does first
  kGl,       // and a fresh OpenGL context current, made for the row
};

struct CheckRow {
  const char* name;     // as --row takes it: "host-gl-state"
  const char* promise;  // what the plugin promises, in one paragraph
  RowNeeds needs;
  Findings (*run)(CheckSession& session);
};

}  // namespace fxhost
