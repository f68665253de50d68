// What every option table of the effect is made of. An option's position in its list is its id:
// the value the host stores, the index into the table and the number the shaders compare with,
// through the GLSL constant the row names (never through the text the host shows, so that a
// renamed option cannot break a shader).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace veilmark {

template <class Id>
constexpr std::int32_t IdOf(Id id) {
  return static_cast<std::int32_t>(id);
}

template <class Id>
struct Option {
  Id id;
  const char* name;                // the text the host shows; not seen by any shader
  const char* constant = nullptr;  // the GLSL constant of the id, where a shader compares with it
};

// The option texts of a table, in option order, as the parameter declaration takes them.
template <class Row, std::size_t N>
constexpr std::array<const char*, N> OptionNames(const std::array<Row, N>& table) {
  std::array<const char*, N> names{};
  for (std::size_t i = 0; i < N; ++i) names[i] = table[i].name;
  return names;
}

// True when every row sits at the position its id names.
template <class Row, std::size_t N>
constexpr bool NumberedInOrder(const std::array<Row, N>& table) {
  for (std::size_t i = 0; i < N; ++i) {
    if (IdOf(table[i].id) != static_cast<std::int32_t>(i)) return false;
  }
  return true;
}

// True when every row names its GLSL constant.
template <class Row, std::size_t N>
constexpr bool EveryRowHasAConstant(const std::array<Row, N>& table) {
  for (const Row& row : table) {
    if (row.constant == nullptr || row.constant[0] == '\0') return false;
  }
  return true;
}

}  // namespace veilmark
