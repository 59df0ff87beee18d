#pragma once
// Files of chunks made byte by byte in the tests of the chunk checks.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures.hpp"
#include "media/audio_reader.hpp"
#include "media/ffmpeg/chunk_sizes.hpp"
#include "media/probe_worker.hpp"

namespace media::testing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// An ID3v2 tag of `version` with `flags` whose header declares `declared` bytes after it,
// followed by `bytes`.
inline Bytes id3_tag(std::uint8_t version, std::uint32_t declared, const Bytes& bytes,
                     std::uint8_t flags = 0) {
    Bytes tag{'I', 'D', '3', version, 0, flags};
    for (int shift = 21; shift >= 0; shift -= 7)
        tag.push_back(std::uint8_t(declared >> shift & 0x7F));
    return tag + bytes;
}

// A JPEG picture frame declaring 200 MB in a tag declaring 256 MB: FFmpeg allocates the 200 MB
// from a file holding only this tag.
inline Bytes huge_id3_tag() {
    Bytes picture{'A', 'P', 'I', 'C', 0x0B, 0xEB, 0xC2, 0x00, 0, 0, 0};
    for (const char c : std::string_view("image/jpeg")) picture.push_back(std::uint8_t(c));
    picture.insert(picture.end(), {0, 3, 0});
    return id3_tag(3, 0x0FFFFFFF, picture);
}

// `bytes` written as the fixture `name`.
inline std::filesystem::path write_file(const std::string& name, const Bytes& bytes) {
    const auto file = fixture_folder() / name;
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return file;
}

// What `check` (wave_chunks_fit, avi_chunks_fit) says of the file; a failed open or read fails
// the test.
inline bool fits(const std::filesystem::path& path,
                 std::expected<bool, base::IoError> (*check)(const MediaFile&)) {
    auto file = MediaFile::open(path);
    EXPECT_TRUE(file) << path;
    if (!file) return false;
    auto fit = check(*file);
    EXPECT_TRUE(fit) << path;
    return fit && *fit;
}

// The probe and the sound reader refuse `file` as damaged with chunk_past_end.
inline void expect_readers_refuse(const std::filesystem::path& file) {
    const auto damaged = base::MediaError::damaged(std::string(ffmpeg::chunk_past_end));
    const auto probe = spawn_probe_worker(file.string(), base::MediaLimits{});
    ASSERT_FALSE(probe);
    EXPECT_EQ(probe.error(), damaged);
    const auto reader = open_audio_reader(file, {});
    ASSERT_FALSE(reader);
    EXPECT_EQ(reader.error(), damaged);
}

}  // namespace media::testing
