// The preview page's own files (HTML, CSS, JavaScript, all written for fxhost), embedded in the
// binary when it is built, so that the page loads nothing from anywhere else.
#pragma once

#include <vector>

namespace fxhost {

struct PageAsset {
  const char* name;  // the path after the token: "" for the page, "page.js", "page.css"
  const char* contentType;
  const char* text;
};

const std::vector<PageAsset>& PageAssets();

}  // namespace fxhost
