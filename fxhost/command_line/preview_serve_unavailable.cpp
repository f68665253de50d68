// The Windows build has no HTTP server library (its cross build takes no Debian library but headers),
// so fxhost preview stops there with why.
#include "fxhost/command_line/command.h"
#include "fxhost/command_line/preview_serve.h"

namespace fxhost {

int ServePreview(const CommandOptions& /*options*/, const PreviewArguments& /*arguments*/,
                 std::ostream& /*out*/, std::ostream& err) {
  err << "fxhost preview: not supported in the Windows build: it has no HTTP server (run the preview with "
         "the Linux build)\n";
  return kExitFailure;
}

}  // namespace fxhost
