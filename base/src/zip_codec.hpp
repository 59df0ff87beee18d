#pragma once
// Deflate (level 6, raw) and Zstandard (level 3) streams of ZIP entries, with CRC-32.

#include <cstdint>
#include <expected>
#include <functional>
#include <span>
#include <vector>

#include "base/zip.hpp"

namespace base::zip {

using Bytes = std::span<const std::uint8_t>;
// Takes the next piece of output.
using Sink = std::function<std::expected<void, ZipError>(Bytes)>;
// Gives the next piece of input; an empty piece once the input is exhausted.
using Source = std::function<std::expected<Bytes, ZipError>()>;

std::uint32_t crc32_of(Bytes data);

// The largest packed size that `method` can produce from `size` bytes.
std::uint64_t packed_bound(ZipMethod method, std::uint64_t size);

// Packs `data` with `method`, handing the packed bytes to `sink` piece by piece.
std::expected<void, ZipError> compress(ZipMethod method, Bytes data, const Sink& sink);

// Unpacks the stream that `source` gives. The output is set aside for `size` bytes at once when
// `reserve_size`, otherwise it grows as data arrives; it never grows beyond `size` bytes: a
// stream that would unpack to more is a Size error "longer than declared", one that ends with
// fewer bytes a Size error "shorter than declared". Data that does not decode, or input that
// ends inside the stream, is Corrupt.
std::expected<std::vector<std::uint8_t>, ZipError> decompress(ZipMethod method,
                                                              const Source& source,
                                                              std::uint64_t size,
                                                              bool reserve_size);

}  // namespace base::zip
