// The rows of fxhost check about instances side by side: two on one context, and instances on two
// contexts in two threads.
#pragma once

#include "fxhost/check/check_row.h"

namespace fxhost {

Findings CheckTwoInstances(CheckSession& session);
Findings CheckTwoThreads(CheckSession& session);

}  // namespace fxhost
