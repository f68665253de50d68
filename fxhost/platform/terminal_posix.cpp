/*
 * Asks isatty about standard error's descriptor; a redirect to a file gives false.
 */
#include <unistd.h>

#include "fxhost/platform/terminal.h"

namespace fxhost {

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace fxhost
