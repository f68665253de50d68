/*
 * Turns a layout's names into locations for one linked program and gives its samplers and constant
 * arrays their values, which the program then keeps. A separate text check compares the same
 * layout with the GLSL source and needs no GL.
 */
#include "fx/uniform_table.h"

#include <set>
#include <sstream>

#include "fx/scoped_bindings.h"

namespace fx {
namespace {

// The names of "uniform TYPE NAME;" declarations, one per line.
std::set<std::string> DeclaredUniforms(const std::string& source) {
  std::set<std::string> declared;
  std::istringstream lines(source);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string keyword;
    std::string type;
    std::string name;
    if (!(words >> keyword >> type >> name) || keyword != "uniform") continue;
    // Cuts the name at the semicolon or array bracket: "uTaps[8];" gives "uTaps".
    declared.insert(name.substr(0, name.find_first_of(";[")));
  }
  return declared;
}

}  // namespace

void UniformTable::Resolve(GLuint program, const UniformLayout& layout) {
  locations_.clear();
  // Set pairs fields and locations by index, so a -1 must keep its place and the fields must be in
  // the layout's order.
  for (const char* name : layout.names) locations_.push_back(glGetUniformLocation(program, name));
  if (layout.samplers.empty() && layout.constants.empty()) return;
  ffglex::ScopedProgramBinding programScope(program);
  for (const SamplerUnit& sampler : layout.samplers) {
    const GLint location = glGetUniformLocation(program, sampler.name);
    if (location >= 0) glUniform1i(location, sampler.unit);
  }
  for (const ConstantVec2Array& constant : layout.constants) {
    const GLint location = glGetUniformLocation(program, constant.name);
    // The count is in vec2s, not floats: 8 entries pass 8 and GL reads 16 floats. An empty array
    // has no front() to point at, so it is skipped.
    if (location >= 0 && !constant.values.empty()) {
      glUniform2fv(location, static_cast<GLsizei>(constant.values.size()), constant.values.front().data());
    }
  }
}

std::vector<std::string> UndeclaredUniforms(const std::string& source, const UniformLayout& layout) {
  const std::set<std::string> declared = DeclaredUniforms(source);
  std::vector<std::string> missing;
  for (const char* name : layout.names) {
    if (declared.count(name) == 0) missing.emplace_back(name);
  }
  for (const SamplerUnit& sampler : layout.samplers) {
    if (declared.count(sampler.name) == 0) missing.emplace_back(sampler.name);
  }
  for (const ConstantVec2Array& constant : layout.constants) {
    if (declared.count(constant.name) == 0) missing.emplace_back(constant.name);
  }
  for (const char* name : layout.initialised) {
    if (declared.count(name) == 0) missing.emplace_back(name);
  }
  return missing;
}

}  // namespace fx
