// Memory for the records one fuzz step hands to plugMain. Every record and buffer gets its
// own allocation of exactly its size, so that AddressSanitizer sees any access past it.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace vmfuzz {

class RecordArena {
 public:
  template <typename Record>
  Record* New() {
    static_assert(std::is_trivially_destructible<Record>::value, "records are plain data");
    return new (NewBytes(sizeof(Record))) Record{};
  }

  // Zeroed bytes; a size of 0 still gives a distinct pointer with no usable byte behind it.
  char* NewBytes(std::size_t size) {
    blocks_.push_back(std::make_unique<char[]>(size));
    return blocks_.back().get();
  }

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
};

}  // namespace vmfuzz
