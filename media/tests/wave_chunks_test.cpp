/*
 * Builds small WAV files byte by byte and checks whether ffmpeg::wave_chunks_fit accepts the sizes
 * their chunks declare. wave() lays out 12 bytes of form header, then 8 bytes of header before
 * each chunk's body, and the other helpers patch or append bytes at offsets that follow from this
 * layout. Two tables cover plain chunks and ID3 tags inside chunks. The remaining tests use sound
 * files or tags written by FFmpeg, which must pass and still be read, and an oversized file that
 * the readers must refuse.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "chunk_files.hpp"
#include "media/ffmpeg/chunk_sizes.hpp"
#include "media/probe_worker.hpp"

namespace media {
namespace {

using testing::Bytes;
using testing::write_file;
using testing::operator+;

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
    // Lowest byte first unless the form is RIFX: 1000 is 0x3E8, so E8 03 00 00 in RIFF and 00 00
    // 03 E8 in RIFX.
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
        // `declared` and `bytes` are independent, which is how a case claims more than it holds.
        // No pad byte is added after an odd chunk; a case that wants one counts it in `bytes`, as
        // {"junk", 3, 4} does.
        out.resize(out.size() + c.bytes, 0);
    }
    return out;
}

// A "ds64" chunk of 28 bytes whose data size (at its byte 8) is `data_size`.
Chunk ds64() {
    return {"ds64", 28, 28};
}
Bytes with_ds64_data_size(Bytes file, std::uint64_t data_size) {
    // ds64 must be the first chunk: its header starts at 12 and its body at 20, so the size lies
    // in bytes 28 to 35, lowest first.
    for (int i = 0; i < 8; ++i) file[20 + 8 + std::size_t(i)] = std::uint8_t(data_size >> (8 * i));
    return file;
}

bool fits(const std::filesystem::path& path) {
    return testing::fits(path, ffmpeg::wave_chunks_fit);
}

// 224 bytes that made FFmpeg allocate 1.7 GB, as the fuzzer found: after 64 bytes of sound, a
// LIST chunk declaring about 4 GB holding an INFO tag that declares 1.7 GB.
Bytes huge_info_tag() {
    // LIST gets only its header here, since the bytes pushed below are its body. That makes 12 +
    // 24 + 72 + 8 = 116 bytes, and 8 + 4 + 96 more give 224.
    Bytes file = wave("RIFF", {{"fmt ", 16, 16}, {"data", 64, 64}, {"LIST", 0xFFFFFFF0, 0}});
    for (const char c : std::string_view("INFOINAM")) file.push_back(std::uint8_t(c));
    // Four equal bytes read the same in either byte order: 0x66666666 is 1,717,986,918.
    for (int i = 0; i < 4; ++i) file.push_back(0x66);
    file.resize(file.size() + 96, 'a');
    const std::uint8_t format[16] = {1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x80, 0x3E, 0, 0, 2, 0, 16, 0};
    // Offset 20 is the body of the first chunk, so fmt has to stay first and keep its 16 bytes.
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
    // The results turn on which headers are reached. After "junk" and its pad byte the next header
    // is at 12 + 24 + 8 + 4 = 48; looking at 47 would miss LIST. Sound declared with length 0 is
    // expected to end the walk, so the oversized LIST behind it does not count. In RF64 the ds64
    // size decides: with 8 that LIST is reached, with 1 << 20 the sound already runs past the end.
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

// A WAV file of a format chunk and a chunk `id` holding `bytes`, then 8 bytes of sound.
Bytes wave_holding(const char* id, const Bytes& bytes) {
    Bytes file = wave("RIFF", {{"fmt ", 16, 16}, {id, std::uint32_t(bytes.size()), 0}});
    file.insert(file.end(), bytes.begin(), bytes.end());
    // The declared size leaves the pad byte out. Without it the data header would start at an odd
    // offset, one byte before the place where a reader looks.
    if (bytes.size() % 2 == 1) file.push_back(0);
    const Bytes sound = wave("RIFF", {{"data", 8, 8}});
    // Drops the second file's form header and keeps its data chunk, 8 bytes of header and 8 of
    // zeros.
    file.insert(file.end(), sound.begin() + 12, sound.end());
    return file;
}

TEST(WaveChunks, Id3TagsMustFitInTheFile) {
    struct Case {
        const char* name;
        Bytes file;
        bool fits;
    };
    const Bytes huge = testing::huge_id3_tag();
    const Bytes title{'T', 'I', 'T', '2', 0, 0, 0, 3, 0, 0, 0, 'a', 'b'};
    // A huge tag behind a good one is found only by stepping over the first by its exact length.
    // With flag 0x10 in version 4 this includes a footer of 10 bytes; stopping before it would
    // find "3DI" instead of "ID3".
    const Case cases[] = {
        {"a tag that fits", wave_holding("ID3 ", testing::id3_tag(3, 13, title)), true},
        {"a tag declaring 256 MB", wave_holding("ID3 ", huge), false},
        {"in a lower-case chunk", wave_holding("id3 ", huge), false},
        {"a second tag declaring 256 MB",
         wave_holding("ID3 ", testing::id3_tag(3, 13, title) + huge), false},
        {"after a version 4 tag's footer",
         wave_holding("ID3 ", testing::id3_tag(4, 13, title, 0x10) +
                                  Bytes{'3', 'D', 'I', 4, 0, 0x10, 0, 0, 0, 13} + huge),
         false},
        {"a version the reader skips", wave_holding("ID3 ", testing::id3_tag(5, 0x0FFFFFFF, {})),
         true},
        {"a tag in a chunk the reader does not take for one", wave_holding("junk", huge), true},
    };
    for (const Case& c : cases) EXPECT_EQ(fits(write_file("id3.wav", c.file)), c.fits) << c.name;
}

TEST(WaveChunks, AnId3TagOfFfmpegInAWavFileIsReadAndFits) {
    const auto mp3 = testing::ffmpeg_fixture(
        "tagged.mp3", "-f lavfi -i sine=r=8000:d=0.1 -metadata title=Tagged -id3v2_version 3");
    std::ifstream in(mp3, std::ios::binary);
    Bytes tag(10);
    in.read(reinterpret_cast<char*>(tag.data()), 10);
    // The size has 7 bits in each byte, highest first, and leaves out the 10 bytes of header: 0,
    // 0, 2, 1 give 2 * 128 + 1 = 257.
    const std::size_t length =
        std::size_t(tag[6]) << 21 | std::size_t(tag[7]) << 14 | std::size_t(tag[8]) << 7 | tag[9];
    tag.resize(10 + length);
    in.read(reinterpret_cast<char*>(tag.data() + 10), std::streamsize(length));
    Bytes file = wave_holding("id3 ", tag);
    const std::uint8_t format[16] = {1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x80, 0x3E, 0, 0, 2, 0, 16, 0};
    std::copy(std::begin(format), std::end(format), file.begin() + 20);
    const auto path = write_file("id3-tagged.wav", file);
    EXPECT_TRUE(fits(path));
    // The title coming back shows that FFmpeg reads a tag in an "id3 " chunk, so the check above
    // was made on bytes that matter.
    EXPECT_EQ(testing::ffprobe(path)["format.tags.title"], "Tagged");
    const auto probe = spawn_probe_worker(path.string(), base::MediaLimits{});
    ASSERT_TRUE(probe) << probe.error().debug();
    EXPECT_EQ(probe->audio_tracks.size(), 1u);
}

TEST(WaveChunks, ReadersRefuseAChunkPastTheEnd) {
    const auto file = write_file("huge-info-tag.wav", huge_info_tag());
    testing::expect_readers_refuse(file);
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
