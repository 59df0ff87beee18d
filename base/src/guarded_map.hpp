#pragma once
// A read-only map of part of an open file that the file's shrinking cannot bring down: a page
// that the file no longer has when it is read (or that the device fails to give) reads as zeros
// and marks the map cut, where a plain map would raise SIGBUS. The first map installs the
// process's SIGBUS handler, which passes every other fault on to the handler it replaced.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace base {

// The SIGBUS handler's record of one open map.
struct MapGuard;

class GuardedMap {
  public:
    // Maps `length` bytes (at least 1) of `fd` from `offset`, a multiple of the page size;
    // nothing when the file cannot be mapped or too many guarded maps are open at once.
    static std::optional<GuardedMap> map(int fd, std::uint64_t offset, std::size_t length);

    GuardedMap(GuardedMap&& other) noexcept;
    GuardedMap& operator=(GuardedMap&&) = delete;
    ~GuardedMap();

    std::span<const std::byte> bytes() const { return {begin_, length_}; }
    // Whether a page has read as zeros because the file did not have it.
    bool cut() const;

  private:
    GuardedMap(const std::byte* begin, std::size_t length, MapGuard* guard)
        : begin_(begin), length_(length), guard_(guard) {}

    const std::byte* begin_;
    std::size_t length_;
    MapGuard* guard_;
};

}  // namespace base
