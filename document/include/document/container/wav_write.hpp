#pragma once
// Writing sound held in memory as a WAV file of 16-bit integer samples with triangular dither,
// replacing the target atomically. Any thread.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <vector>

#include "base/media_error.hpp"

namespace document::container {

struct SoundBlock {
    std::uint32_t sample_rate = 48000;
    // One array per channel, all as long as the first (the frame count); full scale -1 to 1.
    std::vector<std::vector<float>> channels;
};

// Integer PCM for one or two channels, the extensible format (channel mask 0) for more. A
// sample that is not finite counts as 0; dither comes from a generator seeded afresh for each
// file, so equal sound gives equal files. Failures: Invalid "no channels to write" (before any
// file is touched), Invalid "too many channels" (over 65,535), Limit "WAV files cannot pass
// 4 GB; choose FLAC or a shorter range" when the RIFF size (the file's length less 8) would
// pass `riff_limit`, Invalid "the channels differ in length", Io for the file system ("the
// target is a folder", ...). After a failure the target is unchanged.
std::expected<void, base::AudioError> write_wav_file(const std::filesystem::path& target,
                                                     const SoundBlock& sound,
                                                     std::uint64_t riff_limit = 0xFFFF'FFFF);

}  // namespace document::container
