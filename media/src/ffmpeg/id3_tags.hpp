#pragma once
// ID3v2 tags as FFmpeg's ID3 reader meets them: a tag of version 2, 3 or 4 makes it allocate up
// to the 28-bit size the tag's header declares, whatever the file holds.

#include <cstdint>
#include <expected>

#include "base/io_error.hpp"
#include "chunk_reader.hpp"

namespace media::ffmpeg {

// Walks the tags that follow one another from `at` (each header "ID3", a version byte and a
// revision byte other than 0xFF, flags, four size bytes below 0x80; the next tag after the size,
// and a footer of 10 bytes in a version 4 tag that says so): false when a tag of version 2, 3 or
// 4 declares a size running past the end of the file. Fails only with a read error.
std::expected<bool, base::IoError> id3_tags_fit(ChunkReader& reader, std::uint64_t at);

}  // namespace media::ffmpeg
