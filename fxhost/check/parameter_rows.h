// The rows of fxhost check about parameters: names, types and defaults, options, groups (the
// descriptions, codes 4 to 6, 15, 31, 35, 36, 41, 50) and values through two instances (codes 8
// and 9).
#pragma once

#include "fxhost/check/check_row.h"

namespace fxhost {

Findings CheckParamNames(CheckSession& session);
Findings CheckParamDefaults(CheckSession& session);
Findings CheckOptions(CheckSession& session);
Findings CheckGroups(CheckSession& session);
Findings CheckParamValues(CheckSession& session);

}  // namespace fxhost
