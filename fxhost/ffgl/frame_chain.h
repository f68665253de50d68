// The runners of one render, a host's effect stack: the first reads the input pictures (none for
// a source), each further one reads the output of the one before it, texture to texture. Every
// output has the render's size; those that a next plugin reads are allocated as the input
// pictures are, padded to the next power of two with the same loud colour, so a plugin reads a
// chained frame exactly as it reads that frame from a picture file. Release is explicit.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fxhost/ffgl/frame_runner.h"
#include "fxhost/pictures/picture.h"

namespace fxhost {

class FrameChain {
 public:
  // `length` runners (at least one). False, with *error set and nothing held, when GL cannot
  // make one.
  bool Create(const std::vector<Picture>& inputs, size_t length, int outputWidth, int outputHeight,
              std::string* error);
  void Release();

  FrameRunner& At(size_t index) { return *runners_[index]; }
  FrameRunner& First() { return *runners_.front(); }
  const FrameRunner& Last() const { return *runners_.back(); }

 private:
  std::vector<std::unique_ptr<FrameRunner>> runners_;
};

}  // namespace fxhost
