/*
 * Tunes glibc's malloc for the whole process and returns its unused memory to the system on
 * request.
 */
#include "base/free_memory.hpp"

#include <malloc.h>

namespace base {

void use_program_heaps() {
    mallopt(M_ARENA_MAX, program_heaps);
    mallopt(M_MMAP_THRESHOLD, int(program_mapped_block));
    mallopt(M_TRIM_THRESHOLD, int(program_heap_top));
}

void give_back_free_memory() { malloc_trim(0); }

}  // namespace base
