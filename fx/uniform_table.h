// A program's uniforms as a table: a list of fields, each a uniform name and the member of a plain
// values struct it takes its value from, written once beside that struct; and the locations of one
// linked program, resolved once from the list's names. Setting the values then costs one GL call per
// uniform the program has and no lookup. Location -1 (a uniform the compiler removed from a
// specialised program) is kept and skipped.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gl/gl.h"

namespace fx {

namespace uniform_upload {
inline void Upload(GLint location, std::int32_t value) { glUniform1i(location, value); }
inline void Upload(GLint location, float value) { glUniform1f(location, value); }
inline void Upload(GLint location, const std::array<float, 2>& v) { glUniform2f(location, v[0], v[1]); }
inline void Upload(GLint location, const std::array<float, 3>& v) { glUniform3f(location, v[0], v[1], v[2]); }
inline void Upload(GLint location, const std::array<float, 4>& v) {
  glUniform4f(location, v[0], v[1], v[2], v[3]);
}

template <class MemberPointer>
struct MemberOf;
template <class Struct, class Type>
struct MemberOf<Type Struct::*> {
  using Class = Struct;
};
}  // namespace uniform_upload

template <class Values>
struct UniformField {
  const char* name;
  void (*upload)(GLint location, const Values& values);
};

// The field of a uniform that takes its value from Member: Field<&Values::edges>("uEdges").
template <auto Member>
constexpr UniformField<typename uniform_upload::MemberOf<decltype(Member)>::Class> Field(const char* name) {
  using Values = typename uniform_upload::MemberOf<decltype(Member)>::Class;
  return {name,
          [](GLint location, const Values& values) { uniform_upload::Upload(location, values.*Member); }};
}

// A sampler uniform and the texture unit it reads; set once after linking.
struct SamplerUnit {
  const char* name;
  GLint unit;
};

// A uniform array of vec2 whose values never change, computed once on the CPU and set once after
// linking.
struct ConstantVec2Array {
  const char* name;
  std::vector<std::array<float, 2>> values;
};

// What a program is made of besides its GLSL text: its uniform names in field order, its samplers,
// its constant arrays, and the uniforms that keep the values their declarations give them (loop
// bounds a compiler is not to treat as constants); nothing sets those.
struct UniformLayout {
  std::vector<const char*> names;
  std::vector<SamplerUnit> samplers;
  std::vector<ConstantVec2Array> constants;
  std::vector<const char*> initialised;
};

template <class Values, std::size_t N>
UniformLayout LayoutOf(const std::array<UniformField<Values>, N>& fields, std::vector<SamplerUnit> samplers,
                       std::vector<ConstantVec2Array> constants = {},
                       std::vector<const char*> initialised = {}) {
  UniformLayout layout{{}, std::move(samplers), std::move(constants), std::move(initialised)};
  for (const UniformField<Values>& field : fields) layout.names.push_back(field.name);
  return layout;
}

class UniformTable {
 public:
  // Looks every name up in the linked program once, binds each sampler to its unit and sets the
  // constant arrays (the program is current meanwhile; program 0 afterwards).
  void Resolve(GLuint program, const UniformLayout& layout);
  void Clear() { locations_.clear(); }

  // Sets the fields' values on the current program, which must be the one resolved.
  template <class Values, std::size_t N>
  void Set(const std::array<UniformField<Values>, N>& fields, const Values& values) const {
    for (std::size_t i = 0; i < N && i < locations_.size(); ++i) {
      const GLint location = locations_[i];
      if (location < 0) continue;
      fields[i].upload(location, values);
    }
  }

 private:
  std::vector<GLint> locations_;
};

// The names of the layout that the GLSL text does not declare as uniforms: a list that has drifted
// from its shader.
std::vector<std::string> UndeclaredUniforms(const std::string& source, const UniformLayout& layout);

}  // namespace fx
