#include "base/free_memory.hpp"

#include <malloc.h>

namespace base {

void give_back_free_memory() { malloc_trim(0); }

}  // namespace base
