/*
 * Asks the C runtime whether stderr's descriptor is a character device.
 */
#include <io.h>

#include <cstdio>

#include "fxhost/platform/terminal.h"

namespace fxhost {

bool StandardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

}  // namespace fxhost
