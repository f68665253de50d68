/*
 * Tells whether standard error is a terminal by asking isatty about its descriptor.
 */
#include <unistd.h>

#include "fxhost/terminal.h"

namespace fxhost {

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace fxhost
