#pragma once
// The allocator's settings for the program, and handing its free memory back to the system.

#include <cstddef>

namespace base {

// The heaps the program's threads share. By default a machine gets eight a core, each keeping
// the free top of its heap long after its threads let go; a few cores' worth keep the program
// at rest hundreds of megabytes smaller.
inline constexpr int program_heaps = 16;
// The free top a heap keeps when blocks are freed into it; more goes back to the system then.
inline constexpr std::size_t program_heap_top = std::size_t{4} << 20;
// Blocks of this size and more are mapped from the system and unmapped when freed; smaller ones,
// a frame's pictures and bytes among them, stay in the heaps for the next frame.
inline constexpr std::size_t program_mapped_block = std::size_t{32} << 20;

// Sets the allocator up for the program: at most program_heaps heaps, each keeping at most
// program_heap_top of free top, blocks from program_mapped_block mapped. Without fixed
// thresholds the allocator raises both with each large block freed, until every heap of a
// thread keeps up to 64 MiB at its top that give_back_free_memory cannot return (a 1080p export
// left about 100 MB so). Called at the start of the program, before other threads run.
void use_program_heaps();

// Returns the free memory of the allocator's heaps to the system: freed blocks in every heap,
// and the top of the main one. The free top of another thread's heap is not returned (the
// allocator trims those only as they are freed into, down to program_heap_top). Takes each
// heap's lock in turn, so it belongs on a thread that may wait.
void give_back_free_memory();

}  // namespace base
