/*
 * Links runners so that each one after the first reads the texture its predecessor draws into.
 * They are made in order, because CreateAfter copies the earlier runner's texture name and sizes.
 */
#include "fxhost/ffgl/frame_chain.h"

namespace fxhost {

bool FrameChain::Create(const std::vector<Picture>& inputs, size_t length, int outputWidth, int outputHeight,
                        std::string* error) {
  Release();
  for (size_t i = 0; i < length; ++i) {
    runners_.push_back(std::make_unique<FrameRunner>());
    FrameRunner& runner = *runners_.back();
    const bool made = i == 0 ? runner.Create(inputs, outputWidth, outputHeight, error)
                             : runner.CreateAfter(*runners_[i - 1], outputWidth, outputHeight, error);
    // Padding swaps in a new output texture, so it must happen before the next runner records it.
    // The last runner keeps its unpadded output.
    if (!made || (i + 1 < length && !runner.PadOutput(error))) {
      Release();
      return false;
    }
  }
  return true;
}

void FrameChain::Release() {
  for (const std::unique_ptr<FrameRunner>& runner : runners_) runner->Release();
  runners_.clear();
}

}  // namespace fxhost
