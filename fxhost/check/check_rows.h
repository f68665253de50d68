// The rows of fxhost check, in the order they run: the library and identity first, parameters,
// then GL and frames, and the instance argument last, since a plugin that trusts any instance
// may well crash on a foreign one.
#pragma once

#include <string>
#include <vector>

#include "fxhost/check/check_row.h"

namespace fxhost {

const std::vector<CheckRow>& CheckRows();
// Null when no row has the name.
const CheckRow* FindCheckRow(const std::string& name);

}  // namespace fxhost
