/*
 * Defines the two testpicture rows: --out is required, while --size may be left out for its
 * default.
 */
#include "fxhost/options/testpicture_options.h"

namespace fxhost {

const OptionDescription kTestPictureOutOption{"--out", "FILE.png",
                                              "where the picture goes, a name ending in .png", true};

const OptionDescription kTestPictureSizeOption{"--size", "WxH", "its size (default 1280x720)"};

}  // namespace fxhost
