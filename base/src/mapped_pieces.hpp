#pragma once
// The mapped half of read_file_pieces: a regular file's bytes handed on in pieces straight from a
// guarded map of the file, while a thread of its own faults the map in ahead of them.

#include <cstdint>
#include <expected>
#include <functional>
#include <span>

#include "base/io_error.hpp"

namespace base {

// Hands on the first `size` bytes of `fd` in pieces of file_piece_size (the last one shorter)
// and returns how many it handed on: all of them, or fewer where the file no longer reaches the
// end of the next piece or cannot be mapped, the rest being left to a reader that copies. Fails
// with EIO when the file loses bytes of a piece while that piece is consumed.
std::expected<std::uint64_t, IoError> hand_mapped_pieces(
    int fd, std::uint64_t size, const std::function<void(std::span<const std::byte>)>& consume);

}  // namespace base
