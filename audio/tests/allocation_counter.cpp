/*
 * Replaces the global new and delete operators with ones over malloc and free that count
 * allocations. Each form of new goes through counted or counted_aligned, which raise one count for
 * the whole process and one for the calling thread. Frees are not counted, so a test compares
 * readings taken before and after the code it measures.
 */
#include "allocation_counter.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Both counts are constant-initialised, so allocations made by static constructors before main are
// counted too.
std::atomic<std::uint64_t> count{0};
thread_local std::uint64_t thread_count = 0;

// An allocation counted, or null when there is no memory for it.
void* counted(std::size_t n) noexcept {
    // Relaxed order is enough, as no other data is published through the count. Raised before
    // malloc, so a failed attempt counts as well.
    count.fetch_add(1, std::memory_order_relaxed);
    ++thread_count;
    // new must not return null for 0 bytes, yet malloc(0) may, and or_throw would take that for
    // exhausted memory.
    return std::malloc(n == 0 ? 1 : n);
}

void* counted_aligned(std::size_t n, std::align_val_t a) noexcept {
    count.fetch_add(1, std::memory_order_relaxed);
    ++thread_count;
    const std::size_t align = static_cast<std::size_t>(a);
    // The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 100 bytes
    // at 64 become 128.
    return std::aligned_alloc(align, (n + align - 1) / align * align);
}

// Used by the throwing forms only; the nothrow forms pass the null on.
void* or_throw(void* p) {
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
}  // namespace

std::uint64_t audio::testing::allocations() {
    return count.load(std::memory_order_relaxed);
}

std::uint64_t audio::testing::thread_allocations() {
    return thread_count;
}

// Every form of new and delete is replaced, so that none reaches another allocator.
void* operator new(std::size_t n) {
    return or_throw(counted(n));
}
void* operator new[](std::size_t n) {
    return or_throw(counted(n));
}
void* operator new(std::size_t n, std::align_val_t a) {
    return or_throw(counted_aligned(n, a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return or_throw(counted_aligned(n, a));
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return counted(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return counted(n);
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return counted_aligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return counted_aligned(n, a);
}
// free accepts memory from both malloc and aligned_alloc, so the delete forms can all share this
// body.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
