#pragma once
// Reading an open file whole and in order for a consumer of its bytes, such as a hasher. A
// regular file of more than one piece is mapped, so that the consumer reads the page cache
// itself, while a thread of its own faults the map in a little ahead of the consumer; a file that
// cannot be mapped is copied out of the page cache instead. Copying, the caller's thread reads
// the first piece itself; when the file goes on past it, a thread of its own reads ahead into a
// ring of buffers while the caller's thread consumes the pieces already read, so that the copying
// overlaps the consuming. The caller's thread never waits on either thread for bytes: a piece not
// read yet when it comes to it, it reads itself, and a page not faulted in yet, its read faults
// in.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <span>

#include "base/io_error.hpp"

namespace base {

// The most bytes that one piece holds.
inline constexpr std::size_t file_piece_size = std::size_t(512) << 10;

// Reads `fd` from offset 0 to its end, its position left alone, and hands the bytes to
// `consume` in file order, in pieces of at most file_piece_size bytes (none empty); returns the
// number of bytes read, or the error of the first read that failed (or of the reading thread
// that could not start), after which `consume` is called no more. Interrupted reads are repeated.
// `consume` runs on the caller's thread; a piece's bytes are valid only during its call.
// A file that shrinks while it is read ends where it ends when the next piece is read; one that
// loses bytes of a mapped piece while that piece is consumed fails with EIO ("the file was cut
// short while it was read"), the piece's lost bytes having read as zeros. A file that grows is read
// up to the end that the last read finds: a mapped one, to its end once the mapped pieces are
// handed on.
std::expected<std::uint64_t, IoError> read_file_pieces(
    int fd, const std::function<void(std::span<const std::byte>)>& consume);

// The same, with every piece copied out of the page cache, as read_file_pieces does for a file
// that it cannot map: a piece keeps its bytes however the file changes while it is consumed.
std::expected<std::uint64_t, IoError> read_file_pieces_copied(
    int fd, const std::function<void(std::span<const std::byte>)>& consume);

}  // namespace base
