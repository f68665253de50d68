// The row of fxhost check about the log channel: SetLogCallback with a callback and with null.
#pragma once

#include "fxhost/check/check_row.h"

namespace fxhost {

Findings CheckLog(CheckSession& session);

}  // namespace fxhost
