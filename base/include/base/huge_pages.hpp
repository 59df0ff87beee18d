#pragma once
// Asking the system for huge pages under a large block.

#include <cstddef>

namespace base {

// Asks for the whole pages among the `bytes` from `data` on to be huge when they are first
// touched: a block of some hundred megabytes then faults in, and is walked by the processor, in
// a few dozen pages instead of tens of thousands. Only a hint: where the system has no huge
// pages to give, the block stays in small ones.
void prefer_huge_pages(const void* data, std::size_t bytes);

}  // namespace base
