#include "media/ffmpeg/wave_chunks.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "fixtures.hpp"
#include "media/audio_reader.hpp"
#include "media/probe_worker.hpp"

namespace media {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Chunk {
    std::string tag;
    std::uint32_t declared;
    std::size_t bytes;  // written after the header, zeros
};

// A file of form `form` ("RIFF", "RIFX", "RF64" ...) and type "WAVE" made of `chunks` as declared,
// each followed by its bytes; sizes big-endian for "RIFX".
Bytes wave(const char* form, const std::vector<Chunk>& chunks, const char* type = "WAVE") {
    const bool big_endian = std::string_view(form) == "RIFX";
    Bytes out;
    const auto tag = [&](std::string_view t) { out.insert(out.end(), t.begin(), t.end()); };
    const auto number = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(std::uint8_t(v >> (big_endian ? 24 - 8 * i : 8 * i)));
    };
    tag(form);
    number(0);
    tag(type);
    for (const Chunk& c : chunks) {
        tag(c.tag);
        number(c.declared);
        out.resize(out.size() + c.bytes, 0);
    }
    return out;
}

// A "ds64" chunk of 28 bytes whose data size (at its byte 8) is `data_size`.
Chunk ds64() {
    return {"ds64", 28, 28};
}
Bytes with_ds64_data_size(Bytes file, std::uint64_t data_size) {
    for (int i = 0; i < 8; ++i) file[20 + 8 + std::size_t(i)] = std::uint8_t(data_size >> (8 * i));
    return file;
}

std::filesystem::path write_file(const std::string& name, const Bytes& bytes) {
    const auto file = testing::fixture_folder() / name;
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return file;
}

bool fits(const std::filesystem::path& path) {
    auto file = MediaFile::open(path);
    EXPECT_TRUE(file) << path;
    auto fit = ffmpeg::wave_chunks_fit(*file);
    EXPECT_TRUE(fit) << path;
    return *fit;
}

// 224 bytes that made FFmpeg allocate 1.7 GB, as the fuzzer found: after 64 bytes of sound, a
// LIST chunk declaring about 4 GB holding an INFO tag that declares 1.7 GB.
Bytes huge_info_tag() {
    Bytes file = wave("RIFF", {{"fmt ", 16, 16}, {"data", 64, 64}, {"LIST", 0xFFFFFFF0, 0}});
    for (const char c : std::string_view("INFOINAM")) file.push_back(std::uint8_t(c));
    for (int i = 0; i < 4; ++i) file.push_back(0x66);
    file.resize(file.size() + 96, 'a');
    const std::uint8_t format[16] = {1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x80, 0x3E, 0, 0, 2, 0, 16, 0};
    std::copy(std::begin(format), std::end(format), file.begin() + 20);
    return file;
}

TEST(WaveChunks, ChunksReachedMustFitInTheFile) {
    struct Case {
        const char* name;
        Bytes file;
        bool fits;
    };
    const Chunk fmt{"fmt ", 16, 16};
    const Case cases[] = {
        {"chunks as declared", wave("RIFF", {fmt, {"LIST", 10, 10}, {"data", 8, 8}}), true},
        {"a tag chunk past the end before the sound",
         wave("RIFF", {fmt, {"LIST", 1000, 10}, {"data", 8, 8}}), false},
        {"a tag chunk past the end after the sound",
         wave("RIFF", {fmt, {"data", 8, 8}, {"LIST", 1000, 10}}), false},
        {"a tag chunk past the end after an odd chunk and its pad byte",
         wave("RIFF", {fmt, {"junk", 3, 4}, {"LIST", 1000, 10}}), false},
        {"an odd chunk without its pad byte at the end", wave("RIFF", {fmt, {"junk", 3, 3}}), true},
        {"a chunk ending at the end", wave("RIFF", {fmt, {"LIST", 10, 10}}), true},
        {"a header cut short", wave("RIFF", {fmt, {"data", 8, 8}, {"LI", 0, 0}}), true},
        {"sound cut short", wave("RIFF", {fmt, {"data", 1000, 10}}), true},
        {"sound of unknown length", wave("RIFF", {fmt, {"data", 0xFFFFFFFF, 10}}), true},
        {"sound of no length", wave("RIFF", {fmt, {"data", 0, 10}, {"LIST", 1000, 10}}), true},
        {"big-endian sizes", wave("RIFX", {fmt, {"LIST", 10, 10}, {"data", 8, 8}}), true},
        {"a big-endian size past the end", wave("RIFX", {fmt, {"LIST", 1000, 10}}), false},
        {"RF64 sound whose length ds64 gives",
         with_ds64_data_size(
             wave("RF64", {ds64(), fmt, {"data", 0xFFFFFFFF, 8}, {"LIST", 1000, 10}}), 8),
         false},
        {"RF64 sound reaching the end",
         with_ds64_data_size(
             wave("RF64", {ds64(), fmt, {"data", 0xFFFFFFFF, 8}, {"LIST", 1000, 10}}), 1u << 20),
         true},
        {"BW64 like RF64",
         with_ds64_data_size(wave("BW64", {ds64(), fmt, {"data", 8, 8}, {"LIST", 1000, 10}}), 8),
         false},
        {"not a WAV file", wave("RIFF", {{"LIST", 1000, 10}}, "AVI "), true},
        {"shorter than a form header", Bytes{'R', 'I', 'F', 'F'}, true},
        {"the fuzzer's file", huge_info_tag(), false},
    };
    for (const Case& c : cases) EXPECT_EQ(fits(write_file("chunks.wav", c.file)), c.fits) << c.name;
}

TEST(WaveChunks, ReadersRefuseAChunkPastTheEnd) {
    const auto file = write_file("huge-info-tag.wav", huge_info_tag());
    const auto damaged = base::MediaError::damaged("a chunk runs past the end of the file");
    const auto probe = spawn_probe_worker(file.string(), base::MediaLimits{});
    ASSERT_FALSE(probe);
    EXPECT_EQ(probe.error(), damaged);
    const auto reader = open_audio_reader(file, {});
    ASSERT_FALSE(reader);
    EXPECT_EQ(reader.error(), damaged);
}

TEST(WaveChunks, WavFilesOfFfmpegRead) {
    // LIST INFO before the sound, bext, RF64's ds64
    const std::string sound = "-f lavfi -i sine=r=8000:d=0.2 -metadata title=Tone -c:a pcm_s16le";
    for (const auto& [name, args] :
         {std::pair{"tagged.wav", sound}, std::pair{"bext.wav", sound + " -write_bext 1"},
          std::pair{"tagged-rf64.wav", sound + " -rf64 always"}}) {
        const auto file = testing::ffmpeg_fixture(name, args);
        EXPECT_TRUE(fits(file)) << name;
        const auto probe = spawn_probe_worker(file.string(), base::MediaLimits{});
        ASSERT_TRUE(probe) << name << ": " << probe.error().debug();
        EXPECT_EQ(probe->audio_tracks.size(), 1u) << name;
    }
}

}  // namespace
}  // namespace media
