// Whether standard error is a terminal, where a progress line may be rewritten in place.
#pragma once

namespace fxhost {

bool StandardErrorIsTerminal();

}  // namespace fxhost
