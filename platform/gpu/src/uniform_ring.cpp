/*
 * Hands out aligned slices of uniform buffers. The constructor fixes the stride and block size;
 * push walks through the current block and, when it is full, takes a block that nobody else
 * references or creates one. Holding a slice thus keeps its block from being reused.
 */
#include "platform/gpu/uniform_ring.hpp"

#include <algorithm>
#include <cstring>

#include "core.hpp"

namespace platform::gpu {

UniformRing::UniformRing(Device device, std::string label, std::uint32_t slice_size,
                         std::uint32_t block_size)
    : device_(std::move(device)), label_(std::move(label)), slice_size_(slice_size) {
    const std::uint32_t align = device_.limits().min_uniform_buffer_offset_alignment;
    // With an alignment of 256, a slice of 80 bytes gets a stride of 256, and a block size of 1000
    // becomes 768, or three slices. A block holds at least one.
    stride_ = (slice_size + align - 1) / align * align;
    block_size_ = std::max(block_size / stride_, 1u) * stride_;
    next_offset_ = block_size_;  // the first push opens a block
}

UniformSlice UniformRing::push(std::span<const std::byte> data) {
    if (next_offset_ + stride_ > block_size_) {
        // The ring holds one reference to each block; one more means a recording uses it.
        auto idle = std::find_if(blocks_.begin(), blocks_.end(),
                                 [&](const Buffer& b) { return b.use_count() == 1; });
        if (idle == blocks_.end()) {
            blocks_.push_back(device_.create_buffer(
                {label_, block_size_, BufferUsage::Uniform | BufferUsage::CopyDst}));
            idle = blocks_.end() - 1;
        }
        current_ = std::size_t(idle - blocks_.begin());
        next_offset_ = 0;
    }
    UniformSlice slice{blocks_[current_], next_offset_};
    next_offset_ += stride_;
    if (slice.buffer.valid()) {
        std::byte* target = slice.buffer.state()->host + slice.offset;
        const std::size_t n = std::min<std::size_t>(data.size(), slice_size_);
        // Data beyond slice_size_ is cut off, and the rest of the stride is zeroed so that nothing
        // from an earlier slice remains.
        std::memcpy(target, data.data(), n);
        std::memset(target + n, 0, stride_ - n);
    }
    return slice;
}

}  // namespace platform::gpu
