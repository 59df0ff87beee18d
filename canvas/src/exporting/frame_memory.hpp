#pragma once
// What an ended export gives back to the system.

namespace canvas::exporting {

// Hands the picture pool's spare blocks and the free memory of the heaps back to the system,
// called once an export has freed its pictures. The export leaves the allocator's own thresholds
// as they are: its large pictures come from the picture pool, and the heaps trim as they are
// freed into, the threads' heaps too.
void hand_back_frame_memory();

}  // namespace canvas::exporting
