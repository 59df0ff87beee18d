#pragma once
// What the program does first, before it opens any descriptor.

namespace drovel {

// Opens each of descriptors 0, 1 and 2 that is closed on "/dev/null" for reading and writing,
// so reading gives the end of input and writing succeeds, and ignores SIGPIPE, so a write to a
// closed pipe fails instead of ending the process.
void prepare_process();

}  // namespace drovel
