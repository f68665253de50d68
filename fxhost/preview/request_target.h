// A request's target as the preview's routes read it: "/TOKEN/preset?name=my%20look.json" is the
// path "/TOKEN/preset" and the query {"name": "my look.json"}, with %-escapes decoded (and, in the
// query, "+" as a space, as forms write it). The first of a name given twice counts.
#pragma once

#include <string>

#include "fxhost/preview/preview_request.h"

namespace fxhost {

// False when a %-escape is broken (not two hexadecimal digits); *request is then unchanged.
bool ReadRequestTarget(const std::string& target, PreviewRequest* request);

}  // namespace fxhost
