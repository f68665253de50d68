// The fragment bodies of the effect's programs, held as text constants. They carry no version
// line: the shader assembly puts the version line, the option-id constants and the shared prelude
// in front of them. The bodies compare their selectors with those constants only.
#pragma once

namespace shaders {

extern const char* const kCompositeFragment;
extern const char* const kBlurKernelFragment;
extern const char* const kDownsampleFragment;
extern const char* const kDualFilterFragment;

}  // namespace shaders
