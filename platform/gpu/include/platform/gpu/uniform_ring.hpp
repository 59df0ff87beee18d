#pragma once
// Per-pass uniform data in a ring of buffers, bound with dynamic offsets.
//
// Each push takes a fresh 256-byte-aligned slice of a block, so nothing recorded earlier is
// overwritten. A block is reused once no handle and no submission holds it any longer.
// A ring belongs to one thread.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/gpu/device.hpp"

namespace platform::gpu {

struct UniformSlice {
    Buffer buffer;
    std::uint32_t offset = 0;
};

class UniformRing {
public:
    // Blocks of `block_size` bytes labelled `label`; `slice_size` is the largest push.
    UniformRing(Device device, std::string label, std::uint32_t slice_size,
                std::uint32_t block_size = 65536);

    // Copies the bytes (at most slice_size) into a new slice; the rest of the slice is zero.
    UniformSlice push(std::span<const std::byte> data);
    std::uint32_t slice_size() const { return slice_size_; }

private:
    Device device_;
    std::string label_;
    std::uint32_t slice_size_;
    std::uint32_t stride_;
    std::uint32_t block_size_;
    std::vector<Buffer> blocks_;
    std::size_t current_ = 0;
    std::uint32_t next_offset_ = 0;
};

}  // namespace platform::gpu
