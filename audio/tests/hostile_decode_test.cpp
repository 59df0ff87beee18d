// Damaged and hostile files made in the test, each with the exact outcome it must give.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include "audio/decode/decode_audio_file.hpp"
#include "audio_fixtures.hpp"
#include "base/riff_chunk.hpp"
#include "base/testing/address_sanitizer.hpp"
#include "base/testing/limited_child.hpp"

namespace audio {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ffmpeg_fixture;
using testing::test_sound;
using testing::write_fixture;

// Folds success and failure into one string, so a table row can hold either the exact error text
// or the codec, channels, frames and rate. Runs under the default limits; a test of other limits
// has to call decode_audio_file itself.
std::string outcome(const std::filesystem::path& file) {
    const auto decoded = decode_audio_file(file, AudioLimits{});
    if (!decoded) return decoded.error().text();
    return "decoded " + decoded->codec + " " + std::to_string(decoded->channels) + "x" +
           std::to_string(decoded->frames) + " at " + std::to_string(decoded->sample_rate);
}

// Overwrites bytes already in `b`, least significant first, and does not grow it: `at + bytes`
// must not pass the end. Writing 16 in two bytes gives 0x10, 0x00.
void put_le(Bytes& b, std::size_t at, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}
// The big-endian twin, with the same signature so that `edited` can choose between the two.
// Writing 33 in two bytes gives 0x00, 0x21.
void put_be(Bytes& b, std::size_t at, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        b[at + std::size_t(i)] = std::uint8_t(v >> (8 * (bytes - 1 - i)));
}

// Offset of the first match anywhere in the file, by plain byte search with no walk over chunks.
// Throws when the tag is absent, so a fixture without it ends the test instead of being edited at
// a wrong place.
std::size_t find(const Bytes& b, std::string_view tag) {
    const auto at = std::search(b.begin(), b.end(), tag.begin(), tag.end());
    if (at == b.end()) throw std::runtime_error("no " + std::string(tag));
    return std::size_t(at - b.begin());
}

// A WAV file: "fmt " for 16-bit PCM, the chunks given, then "data" declaring `data_length`
// bytes and holding `payload`.
Bytes wav(std::uint16_t channels, std::uint32_t rate, std::uint32_t byte_rate,
          const std::vector<std::pair<std::string, Bytes>>& chunks, std::uint32_t data_length,
          std::size_t payload) {
    // The 16 bytes of a PCM format chunk, little-endian: format tag 1, channels, rate, byte rate,
    // bytes per frame, bits per sample.
    Bytes format(16);
    put_le(format, 0, 1, 2);
    put_le(format, 2, channels, 2);
    put_le(format, 4, rate, 4);
    // Taken from the caller and not worked out from rate and channels, so a test can state a byte
    // rate that contradicts them.
    put_le(format, 8, byte_rate, 4);
    // Two bytes for each channel's sample: 32 channels make frames of 64 bytes, so a payload of 64
    // * 62 bytes holds 62 frames.
    put_le(format, 12, channels * 2u, 2);
    put_le(format, 14, 16, 2);
    Bytes body = {'W', 'A', 'V', 'E'};
    base::append_riff_chunk(body, "fmt ", format);
    for (const auto& [id, bytes] : chunks) {
        // Room for a four-letter id and its closing zero. The copy below takes exactly four
        // characters, so an id must have at least that many.
        char name[5] = {};
        std::copy_n(id.begin(), 4, name);
        base::append_riff_chunk(body, name, bytes);
    }
    // This chunk's header is written by hand because its declared length may differ from the bytes
    // that follow, which is what the length tests rely on.
    for (const char c : std::string_view("data")) body.push_back(std::uint8_t(c));
    for (int shift = 0; shift < 32; shift += 8) body.push_back(std::uint8_t(data_length >> shift));
    // The payload is zeros, which are silence in 16-bit PCM.
    body.resize(body.size() + payload, 0);
    Bytes file;
    base::append_riff_chunk(file, "RIFF", body);
    return file;
}

// `base` with the 16-bit fields of its format chunk `id` at `channels_at` and `bits_at`
// rewritten, or cut inside that chunk when `cut_at` is set.
struct HeaderEdit {
    // The four-letter chunk id as it stands in the file; both offsets below count from its first
    // byte.
    std::string id;
    // WAV stores its header fields little-endian and AIFF big-endian.
    bool big_endian;
    // Includes the 8 bytes of chunk id and length: the channel count is 2 bytes into a "fmt "
    // chunk's content, hence 10, and at the very start of COMM's, hence 8.
    std::size_t channels_at;
    std::size_t bits_at;
};

// Works on its own copy of the file, so one fixture serves many edits. An empty optional leaves
// its field as it was, while 0 is a value and is written.
Bytes edited(Bytes file, const HeaderEdit& edit, std::optional<std::uint16_t> channels,
             std::optional<std::uint16_t> bits, std::optional<std::size_t> cut_at = {}) {
    const std::size_t chunk = find(file, edit.id);
    const auto put = edit.big_endian ? put_be : put_le;
    if (channels) put(file, chunk + edit.channels_at, *channels, 2);
    if (bits) put(file, chunk + edit.bits_at, *bits, 2);
    // Also counted from the chunk id: 20 keeps the 8-byte header and 12 bytes of content. The
    // chunk's own length field is left alone, so it declares more than the file still holds.
    if (cut_at) file.resize(chunk + *cut_at);
    return file;
}

// Flips two bytes in the middle of each frame listed, leaving its header alone.
Bytes corrupted(Bytes file, const std::vector<std::pair<std::uint64_t, std::uint64_t>>& packets,
                const std::vector<std::size_t>& frames) {
    // A frame must be listed once: the same XOR a second time would restore it. The change spans
    // two neighbouring bytes, a burst of at most 16 bits, which a 16-bit CRC such as FLAC's frame
    // footer detects in every case.
    for (const std::size_t f : frames) {
        // `at` throws for a frame number the file does not have, here and in the two writes below.
        const auto [pos, size] = packets.at(f);
        file.at(pos + size / 2) ^= 0x5A;
        file.at(pos + size / 2 + 1) ^= 0xA5;
    }
    return file;
}

// Sixteen zero bytes after each frame listed: FLAC's parser keeps them in the frame's packet,
// whose checksum they leave holding, and they are no frame of their own.
Bytes zeros_after(Bytes file, const std::vector<std::pair<std::uint64_t, std::uint64_t>>& packets,
                  const std::vector<std::size_t>& frames) {
    // Goes from the last frame to the first, because an insertion shifts everything behind it.
    // That keeps the positions in `packets` right for the frames still to come, provided `frames`
    // is in ascending order.
    for (auto f = frames.rbegin(); f != frames.rend(); ++f) {
        const auto [pos, size] = packets.at(*f);
        file.insert(file.begin() + std::ptrdiff_t(pos + size), 16, 0);
    }
    return file;
}

// Position and size of each packet in the order ffprobe lists them, so that an index here is the
// frame number `corrupted` and `zeros_after` take. ffprobe prints both values as JSON strings,
// hence the conversion to numbers.
std::vector<std::pair<std::uint64_t, std::uint64_t>> packet_places(const std::filesystem::path& f) {
    const auto probe = testing::ffprobe_json(f, "-show_entries packet=pos,size");
    std::vector<std::pair<std::uint64_t, std::uint64_t>> places;
    for (const auto& packet : *probe.as_object()->find("packets")->as_array()) {
        const auto& fields = *packet.as_object();
        places.emplace_back(std::stoull(*fields.find("pos")->as_string()),
                            std::stoull(*fields.find("size")->as_string()));
    }
    return places;
}

// An Ogg page opening a stream of `serial` whose only packet is `payload`, its CRC made right.
Bytes ogg_opening_page(std::uint32_t serial, std::string_view payload) {
    Bytes page = {'O', 'g', 'g', 'S', 0, 2};  // version 0, the first page of its stream
    // The fixed page header is 27 bytes; the fields not set below, such as the granule position
    // and page number, stay zero.
    page.resize(27, 0);
    put_le(page, 14, serial, 4);
    // One entry in the segment table, pushed next.
    page[26] = 1;
    // A single length byte describes the packet only while the payload is under 255 bytes: Ogg
    // reads 255 as a segment that goes on in the next. The text used here has 17.
    page.push_back(std::uint8_t(payload.size()));
    page.insert(page.end(), payload.begin(), payload.end());
    // Taken over the whole page while its CRC field, bytes 22 to 25, is still zero, as Ogg defines
    // it. Everything else must therefore be in place before this loop.
    std::uint32_t crc = 0;  // polynomial 0x04C11DB7, not reflected
    for (const std::uint8_t byte : page) {
        crc ^= std::uint32_t(byte) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? crc << 1 ^ 0x04C11DB7u : crc << 1;
    }
    put_le(page, 22, crc, 4);
    return page;
}

// `ogg` with `count` pages opening streams of no known codec after its first ten pages: the demuxer
// reports each as bad data and goes on with the next.
Bytes with_unknown_streams(Bytes ogg, std::size_t count) {
    const std::string_view capture = "OggS";
    // The first page starts at offset 0 and each search begins one byte past the last match, so
    // ten rounds end at the start of the eleventh page. Without the `+ 1` a search would find the
    // same page again.
    auto at = ogg.begin();
    for (int page = 0; page < 10; ++page) at = std::search(at + 1, ogg.end(), capture.begin(), capture.end());
    if (at == ogg.end()) throw std::runtime_error("fewer than 10 pages");
    // Gathered apart and inserted in one go, since inserting into `ogg` would invalidate `at`.
    Bytes pages;
    for (std::size_t i = 0; i < count; ++i) {
        // Each page gets a serial number of its own, 0x1000, 0x1001 and so on, so each opens a
        // separate stream.
        const Bytes page = ogg_opening_page(0x1000 + std::uint32_t(i), "no codec's header");
        pages.insert(pages.end(), page.begin(), page.end());
    }
    ogg.insert(at, pages.begin(), pages.end());
    return ogg;
}

// Frame numbers at an even distance: step 1 gives neighbours, and step 2 leaves a whole frame
// between damaged ones. frame_run(1, 4096, 2) runs 1, 3, 5 up to 8191.
std::vector<std::size_t> frame_run(std::size_t first, std::size_t count, std::size_t step) {
    std::vector<std::size_t> frames;
    for (std::size_t i = 0; i < count; ++i) frames.push_back(first + i * step);
    return frames;
}

// Half a second of AAC in an M4A whose last run of sample times, as the fuzzer found it, says
// 2^32 - 1 samples of nearly 2^32 ticks each: FFmpeg adds the track's length up to below zero.
std::filesystem::path below_zero_length() {
    Bytes m4a = testing::read_bytes(
        ffmpeg_fixture("below-zero-source.m4a", "-f lavfi -i sine=r=8000:d=0.5 -c:a aac"));
    // The box type is followed by 4 bytes of version and flags, then the count of runs at 8, then
    // the runs from 12 on, each a 32-bit sample count and a 32-bit duration.
    const std::size_t stts = find(m4a, "stts");
    const std::size_t runs = std::size_t(m4a[stts + 8]) << 24 | std::size_t(m4a[stts + 9]) << 16 |
                             std::size_t(m4a[stts + 10]) << 8 | m4a[stts + 11];
    // Start of the last run; there must be at least one. With 3 runs it lies 12 + 16 bytes past
    // the type.
    const std::size_t last = stts + 12 + 8 * (runs - 1);
    // Overwrites eight bytes in place, so no box size or offset in the file changes. Count times
    // duration comes to just under 2^64, more than a signed 64-bit total can hold.
    put_be(m4a, last, 0xFFFFFFFF, 4);
    put_be(m4a, last + 4, 0xFFC074F0, 4);
    return write_fixture("below-zero.m4a", m4a);
}

TEST(DecodeHostile, EachFileGivesItsOwnOutcome) {
    // 0.2 seconds at 8000 Hz is 1600 mono frames, the count expected below for the copy without an
    // extension.
    const Bytes small_wav = testing::read_bytes(
        ffmpeg_fixture("small.wav", "-f lavfi -i sine=r=8000:d=0.2 -c:a pcm_s16le"));
    const Bytes small_aiff = testing::read_bytes(
        ffmpeg_fixture("small.aiff", "-f lavfi -i sine=r=8000:d=0.2 -c:a pcm_s16be"));
    // Channel count and bits per sample lie 2 and 14 bytes into the WAV chunk, and 0 and 6 into
    // the AIFF one, plus 8 for the chunk header.
    const HeaderEdit fmt{"fmt ", false, 10, 22};
    const HeaderEdit comm{"COMM", true, 8, 14};

    // 263 seconds at 8000 Hz are 2104000 samples, about 8219 frames of 256: enough to damage every
    // second frame 4097 times.
    const auto many = ffmpeg_fixture(
        "many.flac", "-f lavfi -i sine=f=440:r=8000:d=263 -c:a flac -frame_size 256");
    const Bytes many_bytes = testing::read_bytes(many);
    const auto packets = packet_places(many);
    // The highest frame damaged below is 1 + 4096 * 2 = 8193.
    ASSERT_GE(packets.size(), 8200u);
    // A damaged frame is expected to drop out of the length and not to be filled with silence: 64
    // lost frames take 16384 samples, leaving 2087616.
    const std::string many_decoded =
        "decoded flac 1x" + std::to_string(263 * 8000 - 64 * 256) + " at 8000";
    const Bytes stereo_flac =
        testing::read_bytes(ffmpeg_fixture("cut.flac", test_sound(48000, 2, 2) + " -c:a flac"));
    const Bytes stereo_wav =
        testing::read_bytes(ffmpeg_fixture("cut.wav", test_sound(48000, 2, 1) + " -c:a pcm_s16le"));
    // A page duration of one microsecond makes the muxer close pages as early as it can, which
    // gives the more than ten pages `with_unknown_streams` looks for. The 2 seconds are the 16000
    // samples expected below.
    const Bytes paged = testing::read_bytes(ffmpeg_fixture(
        "paged.oga", "-f lavfi -i sine=f=440:r=8000:d=2 -c:a flac -frame_size 256 -page_duration 1"));
    // Made ahead of the table because its row needs the file twice, to decode it and to count the
    // samples FFmpeg gets from it.
    const auto surround_mp4 = ffmpeg_fixture("51.mp4", test_sound(48000, 6, 0.5) + " -c:a libopus");
    const auto negative_length = below_zero_length();
    // Keeps the first half of the bytes, wherever in a frame that falls.
    const auto cut = [](Bytes b) {
        b.resize(b.size() / 2);
        return b;
    };

    struct Case {
        const char* name;
        std::filesystem::path file;
        std::string outcome;
    };
    // Bounds are tried from both sides. 64 damaged frames in a row decode and 65 fail; 4096
    // damaged frames with whole ones between them decode and 4097 fail. A run and the total are
    // thus separate bounds, as the scattered damage never makes a run longer than one.
    const Case cases[] = {
        {"0 channels.wav", write_fixture("0ch.wav", edited(small_wav, fmt, 0, {})),
         "over a limit: 0 channels"},
        {"33 channels.wav", write_fixture("33ch.wav", edited(small_wav, fmt, 33, {})),
         "over a limit: 33 channels"},
        {"0 bits.wav", write_fixture("0bit.wav", edited(small_wav, fmt, {}, 0)),
         "damaged audio data: 0 bits per sample"},
        {"65 bits.wav", write_fixture("65bit.wav", edited(small_wav, fmt, {}, 65)),
         "damaged audio data: 65 bits per sample"},
        {"short fmt.wav", write_fixture("shortfmt.wav", edited(small_wav, fmt, {}, {}, 20)),
         "damaged audio data: short format chunk"},
        {"0 channels.aiff", write_fixture("0ch.aiff", edited(small_aiff, comm, 0, {})),
         "over a limit: 0 channels"},
        {"33 channels.aiff", write_fixture("33ch.aiff", edited(small_aiff, comm, 33, {})),
         "over a limit: 33 channels"},
        {"0 bits.aiff", write_fixture("0bit.aiff", edited(small_aiff, comm, {}, 0)),
         "damaged audio data: 0 bits per sample"},
        {"65 bits.aiff", write_fixture("65bit.aiff", edited(small_aiff, comm, {}, 65)),
         "damaged audio data: 65 bits per sample"},
        {"short COMM.aiff", write_fixture("shortcomm.aiff", edited(small_aiff, comm, {}, {}, 12)),
         "damaged audio data: short COMM chunk"},
        {"500 Hz.wav", ffmpeg_fixture("500.wav", "-f lavfi -i sine=r=500:d=1 -c:a pcm_s16le"),
         "over a limit: sample rate 500 Hz"},
        {"silent.mp4",
         ffmpeg_fixture("silent.mp4", "-f lavfi -i color=c=gray:size=32x32:rate=10:duration=0.5"),
         "not a supported audio format: system codec could not open the file (not a supported "
         "media format: the file has no sound the system can read)"},
        {"silent.mkv",
         ffmpeg_fixture("silent.mkv", "-f lavfi -i color=c=gray:size=32x32:rate=10:duration=0.5"),
         "not a supported audio format: no audio track"},
        {"6 channel opus.ogg",
         ffmpeg_fixture("51.ogg", test_sound(48000, 6, 0.5) + " -c:a libopus"),
         "not a supported audio format: Opus files with more than two channels"},
        {"6 channel opus.mp4", surround_mp4,  // as long as ffmpeg decodes it: MP4 keeps the padding
         "decoded system 6x" + std::to_string(testing::ffmpeg_samples(surround_mp4).size() / 6) +
             " at 48000"},
        {"64 damaged frames in a row",
         write_fixture("64.flac", corrupted(many_bytes, packets, frame_run(100, 64, 1))),
         many_decoded},
        {"65 damaged frames in a row",
         write_fixture("65.flac", corrupted(many_bytes, packets, frame_run(100, 65, 1))),
         "damaged audio data: too many damaged packets"},
        {"65 frames in a row with zeros after them",
         write_fixture("65-zeros.flac", zeros_after(many_bytes, packets, frame_run(100, 65, 1))),
         "damaged audio data: too many damaged packets"},
        {"4096 damaged frames apart",
         write_fixture("4096.flac", corrupted(many_bytes, packets, frame_run(1, 4096, 2))),
         "decoded flac 1x" + std::to_string(263 * 8000 - 4096 * 256) + " at 8000"},
        {"4097 damaged frames apart",
         write_fixture("4097.flac", corrupted(many_bytes, packets, frame_run(1, 4097, 2))),
         "damaged audio data: too many damaged packets"},
        {"64 unknown streams in a row",
         write_fixture("64.oga", with_unknown_streams(paged, 64)), "decoded flac 1x16000 at 8000"},
        {"65 unknown streams in a row",
         write_fixture("65.oga", with_unknown_streams(paged, 65)),
         "damaged audio data: too many damaged packets"},
        // a bit-rate estimate of hours from a header's byte rate of 1: not a stated length
        {"estimated length",
         write_fixture("estimate.wav", wav(32, 768000, 1, {}, 0xFFFFFFF0, 64 * 62)),
         "decoded pcm_s16le 32x62 at 768000"},
        // sample times adding up to a length below zero: not a stated length
        {"length below zero", negative_length,  // as much as ffmpeg decodes
         "decoded aac 1x" + std::to_string(testing::ffmpeg_samples(negative_length).size()) +
             " at 8000"},
    };
    // EXPECT and not ASSERT, so that one wrong outcome does not hide the rest; the name tells
    // which row failed.
    for (const auto& c : cases) EXPECT_EQ(outcome(c.file), c.outcome) << c.name;

    // files that are not sound at all
    const auto picture = ffmpeg_fixture("picture.png", "-f lavfi -i color=red:s=8x8 -frames:v 1");
    const auto folder = testing::fixture_folder();
    // The same picture under names that promise sound, so the outcome shows what the extension
    // decides and what the content does. copy_file without options throws if the target exists, so
    // these names must be new in the folder.
    std::filesystem::copy_file(picture, folder / "picture.wav");
    std::filesystem::copy_file(picture, folder / "picture.m4a");
    // Opening a directory has to end in a file error even though its name looks like a sound.
    std::filesystem::create_directory(folder / "folder.wav");
    const auto missing = folder / "missing.flac";
    std::filesystem::copy_file(picture, folder / "picture");
    std::filesystem::copy_file(write_fixture("sound.wav", small_wav), folder / "sound");
    // The rows for a folder and a missing file build their expected text with base::IoError from
    // the errno and path, so they hold whatever wording the system uses for those errors.
    const Case others[] = {
        {"a picture", folder / "picture.wav", "not a supported audio format: Demuxer not found"},
        // without an extension, found by its bytes and never handed to the system codec
        {"a picture without an extension", folder / "picture",
         "not a supported audio format: Demuxer not found"},
        {"a sound without an extension", folder / "sound", "decoded pcm_s16le 1x1600 at 8000"},
        {"a picture with a system extension", folder / "picture.m4a",
         "not a supported audio format: system codec could not open the file (not a supported "
         "media format: the file has no sound the system can read)"},
        {"noise", write_fixture("noise.bin", Bytes(3000, 0x5C)),
         "damaged audio data: Invalid data found when processing input"},
        {"empty", write_fixture("empty.wav", {}),
         "damaged audio data: Invalid data found when processing input"},
        {"a folder", folder / "folder.wav",
         "file error: " + base::IoError::from_errno(EISDIR).at_path(folder / "folder.wav").text()},
        {"missing", missing,
         "file error: " + base::IoError::from_errno(ENOENT).at_path(missing).text()},
    };
    for (const auto& c : others) EXPECT_EQ(outcome(c.file), c.outcome) << c.name;

    // 44.1 kHz MP3 frames followed by 48 kHz ones
    Bytes mixed = testing::read_bytes(
        ffmpeg_fixture("at44.mp3", "-f lavfi -i sine=r=44100:d=1 -c:a libmp3lame -write_xing 0"));
    // Written without an ID3v2 tag or a Xing frame, so its first sound frame follows the last one
    // of the other file directly.
    const Bytes at48 = testing::read_bytes(
        ffmpeg_fixture("at48.mp3",
                       "-f lavfi -i sine=r=48000:d=1 -c:a libmp3lame -write_xing 0"
                       " -id3v2_version 0"));
    // MP3 frames each carry their own header, so two files joined end to end still read as one
    // stream, with the rate changing at the join.
    mixed.insert(mixed.end(), at48.begin(), at48.end());
    EXPECT_EQ(outcome(write_fixture("mixed.mp3", mixed)),
              "damaged audio data: channel count or sample rate changes inside the file");

    // cut in the middle: what is there decodes
    for (const auto& [name, bytes, full] : {std::tuple{"half.flac", cut(stereo_flac), 96000u},
                                            std::tuple{"half.wav", cut(stereo_wav), 48000u}}) {
        // Asserted before use, since the frame count can only be read from a decoded sound.
        const auto decoded = decode_audio_file(write_fixture(name, bytes), AudioLimits{});
        ASSERT_TRUE(decoded) << name << ": " << decoded.error().text();
        // Half the bytes of a FLAC file need not hold exactly half its frames, so a range is
        // checked: for 96000 frames, more than 32000 and fewer than 64000.
        EXPECT_GT(decoded->frames, full / 3) << name;
        EXPECT_LT(decoded->frames, full * 2 / 3) << name;
    }
}

// Samples that are not numbers, infinite or (as doubles) past the largest float become zero.
TEST(DecodeHostile, SamplesThatAreNotNumbersBecomeZero) {
    // Overwrites the first samples of a real file with `odd`, decodes it and returns as many
    // samples as were overwritten. The element type of `odd` must match the codec: float for
    // pcm_f32le, double for pcm_f64le.
    const auto first_samples = [](const std::string& name, const std::string& codec,
                                  const auto& odd) {
        Bytes file = testing::read_bytes(
            ffmpeg_fixture(name, "-f lavfi -i sine=r=8000:d=0.1 -c:a " + codec));
        // The 8 skips the chunk id and length. The values are copied in the host's byte order,
        // which must be little-endian to suit these codecs. Four floats take 16 bytes and five
        // doubles 40, well inside 800 samples.
        std::memcpy(file.data() + find(file, "data") + 8, odd.data(), sizeof odd);
        const auto decoded = decode_audio_file(write_fixture("odd-" + name, file), AudioLimits{});
        // An empty vector compares unequal to the expected samples, so a failed decode shows up as
        // a failed check.
        if (!decoded) return std::vector<float>{};
        const auto& samples = decoded->sound.channels.at(0);
        return std::vector<float>(samples.begin(), samples.begin() + std::ssize(odd));
    };
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    // 1e38 is below the largest float, about 3.4e38, and must come through unchanged: large finite
    // samples are not zeroed.
    EXPECT_EQ(first_samples("floats.wav", "pcm_f32le", std::array{nan, inf, -inf, 1e38f}),
              (std::vector<float>{0, 0, 0, 1e38f}));
    // 1e300 is finite as a double but has no finite float value, so the check has to hold for the
    // converted sample too.
    EXPECT_EQ(first_samples("doubles.wav", "pcm_f64le",
                            std::array<double, 5>{nan, inf, -inf, 1e38, 1e300}),
              (std::vector<float>{0, 0, 0, 1e38f, 0}));
}

TEST(DecodeHostile, EveryLimitHolds) {
    // One second of stereo at 48000 Hz is 96000 samples, as max_samples counts over both channels.
    const auto flac = ffmpeg_fixture("limits.flac", test_sound(48000, 2, 1) + " -c:a flac");
    // Matroska states no length: the decoded blocks meet the sample limit
    const auto opus = ffmpeg_fixture("limits.mkv", test_sound(48000, 2, 1) + " -c:a libopus");
    struct Case {
        std::filesystem::path file;
        AudioLimits limits;
        const char* outcome;
    };
    // Each row tightens one limit and leaves the others at their defaults, so the text shows which
    // one was met. Several sit one step past the file: 95999 samples for 96000, and a lowest rate
    // of 48001 for 48000 Hz.
    const Case cases[] = {
        {flac, {.max_packets = 10}, "over a limit: too many packets"},
        {flac, {.max_samples = 95999}, "over a limit: too much audio to hold in memory"},
        {opus, {.max_samples = 1000}, "over a limit: too much audio to hold in memory"},
        // nor a length below zero
        {below_zero_length(), {.max_samples = 100},
         "over a limit: too much audio to hold in memory"},
        {flac, {.max_channels = 1}, "over a limit: 2 channels"},
        {flac, {.min_sample_rate = 48001}, "over a limit: sample rate 48000 Hz"},
        {flac, {.max_sample_rate = 44100}, "over a limit: sample rate 48000 Hz"},
    };
    for (const auto& c : cases) {
        const auto decoded = decode_audio_file(c.file, c.limits);
        ASSERT_FALSE(decoded) << c.outcome;
        EXPECT_EQ(decoded.error().text(), c.outcome);
    }
    // A limit equal to the file's own 96000 samples lets it through: the bound is inclusive.
    EXPECT_TRUE(decode_audio_file(flac, {.max_samples = 96000}));
}

TEST(DecodeHostile, DeclaredLengthsTakeNoMemory) {
#if LUMORA_TEST_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer reserves address space of its own";
#endif
    // Mono 16-bit WAV whose fact chunk and data length both claim `samples`, while 1000 bytes, or
    // 500 frames, follow. Twice 1600000000 is 3200000000, which still fits the 32-bit length.
    const auto declaring = [](std::uint32_t samples) {
        Bytes fact(4);
        put_le(fact, 0, samples, 4);
        return wav(1, 48000, 96000, {{"fact", fact}}, 2 * samples, 1000);
    };
    // The two claims lie on either side of the default sample limit, so one is refused by its
    // declared length and the other gets as far as decoding.
    const auto over = write_fixture("declares-1.6e9.wav", declaring(1600000000));
    const auto under = write_fixture("declares-1.4e9.wav", declaring(1400000000));
    // Shows that the file is tiny: 1056 bytes, of which 56 are headers.
    ASSERT_LE(std::filesystem::file_size(over), 1100u);
    // Decodes under a limit of 256 MiB. The 1400000000 declared samples would need 5.6 GB as
    // floats, so memory reserved by declaration could not fit.
    const auto limited = [](const std::filesystem::path& file) {
        return base::test::run_limited(256ull << 20, [&] { return outcome(file); });
    };
    EXPECT_EQ(limited(over), "over a limit: too much audio to hold in memory");
    // within the limit as declared, yet only what the file holds is decoded and held
    EXPECT_EQ(limited(under), "decoded pcm_s16le 1x500 at 48000");

    // the fuzzer's 224 bytes: after the sound, a LIST chunk declaring about 4 GB holding an INFO
    // tag declaring 1.7 GB, which FFmpeg would allocate
    Bytes tag = wav(1, 8000, 16000, {}, 64, 64);
    // Both lengths are little-endian: 0xFFFFFFF0 for the list and 0x66666666 for the tag. These
    // bytes go after the finished RIFF chunk.
    for (const char c : std::string_view("LIST\xF0\xFF\xFF\xFFINFOINAM\x66\x66\x66\x66"))
        tag.push_back(std::uint8_t(c));
    // 96 letters stand where the tag declares its 1.7 GB of text.
    tag.resize(tag.size() + 96, 'a');
    // 108 bytes of WAV, 20 of list and tag headers and 96 of text. The size pins the layout, so a
    // change in how chunks are written shows here first.
    ASSERT_EQ(tag.size(), 224u);
    EXPECT_EQ(limited(write_fixture("huge-info-tag.wav", tag)),
              "damaged audio data: a chunk runs past the end of the file");

    // the fuzzer's 204-byte AVI: in its header, an INFO list declaring about 4 GB holding a tag
    // declaring 1.7 GB
    Bytes hdrl{'h', 'd', 'r', 'l'};
    // A main AVI header of the usual 56 bytes, all zero, so that the list after it is reached
    // inside the file's header part.
    base::append_riff_chunk(hdrl, "avih", Bytes(56));
    Bytes body{'A', 'V', 'I', ' '};
    base::append_riff_chunk(body, "LIST", hdrl);
    // Appended to the body before the RIFF chunk is made around it, so this list lies inside the
    // RIFF chunk, unlike the one in the WAV above.
    for (const char c : std::string_view("LIST\xF0\xFF\xFF\xFFINFOINAM\x80\x09\x1E\x67"))
        body.push_back(std::uint8_t(c));
    body.resize(body.size() + 96, 'a');
    Bytes avi;
    base::append_riff_chunk(avi, "RIFF", body);
    // 8 bytes of RIFF header, 80 up to the end of the hdrl list, 20 of list and tag headers and 96
    // of text.
    ASSERT_EQ(avi.size(), 204u);
    EXPECT_EQ(limited(write_fixture("huge-info-tag.avi", avi)),
              "damaged audio data: a chunk runs past the end of the file");
}

}  // namespace
}  // namespace audio
