#include "guarded_map.hpp"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <utility>

namespace base {

// The address range of one open map, looked up by the SIGBUS handler: free while `begin` is 0.
// A map is published by claiming `begin` and then setting `end`, and withdrawn in reverse order,
// so the handler never matches a range that is not mapped whole.
struct MapGuard {
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> cut{false};
};

namespace {

static_assert(std::atomic<std::uintptr_t>::is_always_lock_free);

constexpr std::size_t guard_count = 64;
std::array<MapGuard, guard_count> guards;

std::uintptr_t page_size;
struct sigaction replaced;

// Hands a fault outside every guarded map to the handler that was there before: the default
// action comes back, and a fault that the processor raised repeats under it.
void pass_on(int signal, siginfo_t* info, void* context) {
    if ((replaced.sa_flags & SA_SIGINFO) != 0) return replaced.sa_sigaction(signal, info, context);
    if (replaced.sa_handler != SIG_DFL && replaced.sa_handler != SIG_IGN)
        return replaced.sa_handler(signal);
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    ::sigaction(SIGBUS, &fallback, nullptr);
    if (info->si_code <= 0) ::raise(signal);
}

// A fault in a guarded map: the pages from the faulting one to the map's end become zeros, as the
// file has lost them.
void on_bus_error(int signal, siginfo_t* info, void* context) {
    const int saved_errno = errno;
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (auto& guard : guards) {
        const std::uintptr_t begin = guard.begin.load();
        const std::uintptr_t end = guard.end.load();
        if (begin == 0 || address < begin || address >= end) continue;
        const std::uintptr_t page = address & ~(page_size - 1);
        void* zeros = ::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros == MAP_FAILED) break;
        guard.cut.store(true);
        errno = saved_errno;
        return;
    }
    errno = saved_errno;
    pass_on(signal, info, context);
}

bool install_handler() {
    page_size = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_sigaction = on_bus_error;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    ::sigemptyset(&action.sa_mask);
    return ::sigaction(SIGBUS, &action, &replaced) == 0;
}

MapGuard* claim(std::uintptr_t begin, std::uintptr_t end) {
    for (auto& guard : guards) {
        std::uintptr_t free = 0;
        if (!guard.begin.compare_exchange_strong(free, begin)) continue;
        guard.cut.store(false);
        guard.end.store(end);
        return &guard;
    }
    return nullptr;
}

}  // namespace

std::optional<GuardedMap> GuardedMap::map(int fd, std::uint64_t offset, std::size_t length) {
    static const bool handled = install_handler();
    if (!handled) return std::nullopt;
    void* mapped = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, off_t(offset));
    if (mapped == MAP_FAILED) return std::nullopt;
    const auto begin = reinterpret_cast<std::uintptr_t>(mapped);
    MapGuard* guard = claim(begin, begin + length);
    if (guard == nullptr) {
        ::munmap(mapped, length);
        return std::nullopt;
    }
    return GuardedMap(static_cast<const std::byte*>(mapped), length, guard);
}

GuardedMap::GuardedMap(GuardedMap&& other) noexcept
    : begin_(other.begin_), length_(other.length_), guard_(std::exchange(other.guard_, nullptr)) {}

GuardedMap::~GuardedMap() {
    if (guard_ == nullptr) return;
    guard_->end.store(0);
    guard_->begin.store(0);
    ::munmap(const_cast<std::byte*>(begin_), length_);
}

bool GuardedMap::cut() const {
    return guard_->cut.load();
}

}  // namespace base
