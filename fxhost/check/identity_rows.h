// The rows of fxhost check about the library and the plugin's identity: loading, plugin
// information (code 0), extended information (code 13) and capabilities (code 10).
#pragma once

#include "fxhost/check/check_row.h"

namespace fxhost {

Findings CheckLibrary(CheckSession& session);
Findings CheckIdentity(CheckSession& session);
Findings CheckExtendedInfo(CheckSession& session);
Findings CheckCapabilities(CheckSession& session);

}  // namespace fxhost
