// The options of fxhost testpicture, each defined once: the command's table and its reader use
// them, and so does the preview page's "Copy command", which makes the test picture first when
// the preview shows it.
#pragma once

#include "fxhost/options/option_description.h"

namespace fxhost {

extern const OptionDescription kTestPictureOutOption;
extern const OptionDescription kTestPictureSizeOption;

}  // namespace fxhost
