#pragma once
// How the process's allocator serves the export's frame pictures.

namespace canvas::exporting {

// From the first call on, blocks of up to 256 MiB come from the allocator's heaps and freed
// ones stay there (up to 512 MiB at a heap's end) instead of being mapped and unmapped one by
// one. A 1080p picture of float samples is 33 MB, just above the allocator's own largest
// threshold, so an export would otherwise map, fault in page by page and unmap several such
// blocks for every frame. The freed memory is kept for the export's later frames.
void keep_frame_pictures_in_heap();

// Hands the picture pool's spare blocks and the free memory of the heaps back to the system,
// called once an export has freed its pictures. The free top of a thread's heap is not returned (the allocator trims those only as
// they are freed into); the next export's draw threads take those heaps again.
void hand_back_frame_memory();

}  // namespace canvas::exporting
