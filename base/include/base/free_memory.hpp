#pragma once
// Handing the allocator's free memory back to the system.

namespace base {

// Returns the free memory of the allocator's heaps to the system: freed blocks in every heap,
// and the top of the main one. The free top of another thread's heap is not returned (the
// allocator trims those only as they are freed into). Takes each heap's lock in turn, so it
// belongs on a thread that may wait.
void give_back_free_memory();

}  // namespace base
