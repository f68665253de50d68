// Scratch files that leave nothing behind: made in the temporary folder and unlinked at once, so
// they go when their descriptor closes, however fxhost ends. POSIX only (its callers are).
#pragma once

namespace fxhost {

// A new file "PREFIX-XXXXXX" in $TMPDIR (or /tmp), open for reading and writing, closed on exec,
// already unlinked. Answers its descriptor, or -1 with errno set.
int OpenUnlinkedTemporaryFile(const char* prefix);

}  // namespace fxhost
