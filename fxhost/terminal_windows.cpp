/*
 * Tells whether standard error is a character device such as a console.
 */
#include <io.h>

#include <cstdio>

#include "fxhost/terminal.h"

namespace fxhost {

bool StandardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

}  // namespace fxhost
