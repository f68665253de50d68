// The rows of fxhost check about the instance argument: every code that needs an instance, sent
// with none (null) and with one the plugin never handed out (foreign).
#pragma once

#include "fxhost/check/check_row.h"

namespace fxhost {

Findings CheckNullInstance(CheckSession& session);
Findings CheckForeignInstance(CheckSession& session);

}  // namespace fxhost
