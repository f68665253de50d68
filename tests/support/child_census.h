// What the test process holds after a child process ended: whether any child is left to wait
// for (running, or a zombie), and how many file descriptors are open.
#pragma once

namespace vmtest {

// True when the test process has no child left to wait for: none running, no zombie.
bool NoChildren();

long OpenDescriptors();

}  // namespace vmtest
