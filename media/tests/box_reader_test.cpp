/*
 * Builds small QuickTime movies byte by byte, writes them to the fixture folder and checks what
 * read_movie_boxes makes of them: tracks, timecode and key frames, or the exact error. The
 * builders nest as the boxes do, so a size is computed from a body that is already complete. Most
 * tests go through read(); those on ffmpeg's movies call read_movie_boxes with a path and a size
 * of their own. The random damage comes from fixed seeds, so a failing round repeats. The last
 * test runs the whole probe on a movie that FFmpeg refuses and the box reader can still describe.
 */
#include "media/box_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <random>

#include "esds_channels.hpp"
#include "fixtures.hpp"
#include "media/probe_worker.hpp"

namespace media {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Big-endian building blocks of synthetic movie files.
Bytes u8(std::uint8_t v) {
    return {v};
}
Bytes u16(std::uint16_t v) {
    return {std::uint8_t(v >> 8), std::uint8_t(v)};
}
Bytes u32(std::uint32_t v) {
    return {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
}
Bytes u64(std::uint64_t v) {
    Bytes out = u32(std::uint32_t(v >> 32));
    const Bytes low = u32(std::uint32_t(v));
    out.insert(out.end(), low.begin(), low.end());
    return out;
}
// Leaves out the terminating zero, so a four-letter type takes exactly four bytes.
Bytes text(const char* s) {
    return Bytes(s, s + std::strlen(s));
}
Bytes zeros(std::size_t n) {
    return Bytes(n, 0);
}
// An empty part adds no bytes, so passing {} is how a test leaves an optional box out.
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// The size counts its own four bytes and the four of the type, so a payload of 8 bytes makes a box
// of 16. The type must have four characters, or the size would no longer match the bytes.
Bytes box(const char* type, std::initializer_list<Bytes> payload) {
    const Bytes body = cat(payload);
    return cat({u32(std::uint32_t(body.size() + 8)), text(type), body});
}
// A table box: version and flags, the count, the entries.
Bytes table(const char* type, std::uint32_t count, std::initializer_list<Bytes> entries) {
    // The count is written as given, not derived from the entries, so a test can claim more
    // entries than it supplies.
    return box(type, {zeros(4), u32(count), cat(entries)});
}

// The matrix is stored row by row. The first eight values are used here as 16.16 fixed point,
// where 0x10000 is 1.0; the last one is 2.30, where 1.0 is 0x40000000.
Bytes identity_matrix() {
    return cat({u32(0x10000), u32(0), u32(0), u32(0), u32(0x10000), u32(0), u32(0), u32(0),
                u32(0x40000000)});
}

// The matrix must begin 40 bytes into the payload: 4 of version and flags, 8 of dates, 4 of id,
// then 24 that stay zero here. The box ends after it, without the width and height that normally
// follow, so picture sizes in these tests come from the sample description.
Bytes tkhd(std::uint32_t id, const Bytes& matrix) {
    return box("tkhd", {zeros(4), zeros(8), u32(id), zeros(8), zeros(16), matrix});
}
// Version 0 layout, with 32-bit dates and duration. The language packs three letters into five
// bits each, counted from 0x60: 0x15C7 splits into 5, 14 and 7, which is "eng".
Bytes mdhd(std::uint32_t timescale, std::uint32_t duration, std::uint16_t language) {
    return box("mdhd",
               {zeros(4), zeros(8), u32(timescale), u32(duration), u16(language), zeros(2)});
}
// The handler type sits 8 bytes into the payload, after version and flags and a component type
// left at zero.
Bytes hdlr(const char* handler) {
    return box("hdlr", {zeros(8), text(handler), zeros(12)});
}

// The fixed part of a picture description is 86 bytes with its size field, and the child boxes
// start right behind it. Changing one of the zero runs would move width, height and children away
// from where the format puts them.
Bytes video_entry(std::initializer_list<Bytes> children) {
    const Bytes body = cat({text("avc1"), zeros(8), zeros(16), u16(320), u16(240), zeros(46),
                            u16(24), u16(0xFFFF), cat(children)});
    // Only 4 is added, because the body already begins with the type; box() adds 8 since its body
    // does not.
    return cat({u32(std::uint32_t(body.size() + 4)), body});
}

// A picture track of 6 samples at 600 units a second, key frames 1 and 4 (and two numbers that
// name no sample), composition offsets, an edit list starting at 20 after an empty edit.
Bytes video_track(std::uint32_t id) {
    // The matrix has a = 0, b = 1, c = -1, d = 0, a turn by 90 degrees. The empty edit is the one
    // whose media time is 0xFFFFFFFF, that is -1. Sample numbers count from 1, so 0 and 9 in the
    // sync table lie outside 1 to 6. The "alis" handler inside minf comes after "vide" and would
    // replace it if the reader took the last hdlr it met.
    return box("trak",
               {
                   tkhd(id, cat({u32(0), u32(0x10000), u32(0), u32(0xFFFF0000), u32(0), u32(0),
                                 u32(0), u32(0), u32(0x40000000)})),
                   box("edts", {table("elst", 2,
                                      {cat({u32(100), u32(0xFFFFFFFF), u32(0x10000)}),
                                       cat({u32(100), u32(20), u32(0x10000)})})}),
                   box("mdia",
                       {
                           mdhd(600, 120, 0x15C7),
                           hdlr("vide"),
                           box("minf",
                               {
                                   hdlr("alis"),
                                   box("stbl",
                                       {
                                           box("stsd", {zeros(4), u32(1),
                                                        video_entry({
                                                            box("colr", {text("nclx"), u16(1),
                                                                         u16(1), u16(1), u8(0x80)}),
                                                            box("pasp", {u32(4), u32(3)}),
                                                        })}),
                                           table("stts", 1, {cat({u32(6), u32(20)})}),
                                           table("ctts", 2,
                                                 {cat({u32(1), u32(40)}), cat({u32(5), u32(20)})}),
                                           table("stss", 4, {u32(1), u32(4), u32(0), u32(9)}),
                                           box("stsz", {zeros(4), u32(0), u32(6), u32(10), u32(10),
                                                        u32(10), u32(10), u32(10), u32(10)}),
                                       }),
                               }),
                       }),
               });
}

// A timecode track whose one sample lies at `sample_offset`.
Bytes timecode_track(std::uint32_t sample_offset) {
    // After 12 zero bytes come the flags, where 1 means drop-frame, then timescale, frame duration
    // and frames per second. 30000 over 1001 is 29.97 frames a second, which people count as 30.
    const Bytes entry_body =
        cat({text("tmcd"), zeros(8), zeros(4), u32(1), u32(30000), u32(1001), u8(30), zeros(3)});
    // Finding the frame number takes three tables together: stsc puts one sample in the first
    // chunk, stsz says it is 4 bytes long, and stco gives the chunk's place in the file.
    return box("trak",
               {
                   tkhd(3, identity_matrix()),
                   box("mdia",
                       {
                           mdhd(30000, 1001, 0x55C4),
                           hdlr("tmcd"),
                           box("minf",
                               {box("stbl",
                                    {
                                        box("stsd", {zeros(4), u32(1),
                                                     u32(std::uint32_t(entry_body.size() + 4)),
                                                     entry_body}),
                                        table("stsc", 1, {cat({u32(1), u32(1), u32(1)})}),
                                        box("stsz", {zeros(4), u32(4), u32(1)}),
                                        table("stco", 1, {u32(sample_offset)}),
                                    })}),
                       }),
               });
}

// ftyp, mdat holding the frame number 107892, moov; `extra` goes at the end of moov.
Bytes synthetic_movie(const Bytes& extra = {}) {
    // This box is 16 bytes long, and the sample offset depends on that size.
    const Bytes ftyp = box("ftyp", {text("qt  "), zeros(4)});
    // In drop-frame counting 107892 is one hour: 30 * 3600 = 108000 numbers, less 2 in each of 54
    // minutes.
    const Bytes mdat = box("mdat", {u32(107892)});
    // The 8 skips mdat's own header, so the offset is 16 + 8 = 24. Because moov comes after mdat,
    // nothing added to moov, `extra` included, can move the sample.
    const auto sample_offset = std::uint32_t(ftyp.size() + 8);
    const Bytes moov =
        box("moov", {
                        box("mvhd", {zeros(4), zeros(8), u32(600), u32(120), zeros(80)}),
                        video_track(7),
                        timecode_track(sample_offset),
                        extra,
                    });
    return cat({ftyp, mdat, moov});
}

std::filesystem::path write_file(const std::string& name, const Bytes& bytes) {
    const auto file = testing::fixture_folder() / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a caller opens the file. An existing file of that name is overwritten.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return file;
}

// Every call reuses the name movie.mov, so the file holds the bytes of the latest call only. The
// size passed on is the true one.
std::expected<MovieBoxes, base::MediaError> read(const Bytes& bytes,
                                                 const base::MediaLimits& limits = {}) {
    const auto file = write_file("movie.mov", bytes);
    return read_movie_boxes(file, bytes.size(), limits);
}

TEST(MovieBoxReader, ReadsTracksTimecodeAndKeyFrames) {
    auto movie = read(synthetic_movie());
    ASSERT_TRUE(movie.has_value()) << movie.error().debug();
    EXPECT_EQ(movie->timescale, 600u);
    EXPECT_EQ(movie->duration, 120u);
    ASSERT_EQ(movie->tracks.size(), 2u);
    // Tracks keep the order of their trak boxes, so the picture track is first and the timecode
    // track second.
    const BoxTrack& v = movie->tracks[0];
    EXPECT_EQ(v.handler, fourcc("vide")) << "the data handler inside minf does not count";
    EXPECT_EQ(v.track_id, 7u);
    EXPECT_EQ(v.language, std::optional<std::string>("eng"));
    EXPECT_EQ(v.media_start, 20) << "the empty edit is passed over";
    EXPECT_EQ(v.sample_count, 6u);

    // The rate follows from 600 units a second and 20 units a sample, which is 30. The duration is
    // 120 / 600, compared in lowest terms as 1/5.
    const VideoTrackInfo info = video_track_from_boxes(v);
    EXPECT_EQ(info.codec.kind, VideoCodec::Kind::H264);
    EXPECT_EQ(info.width, 320u);
    EXPECT_EQ(info.height, 240u);
    EXPECT_EQ(info.pixel_aspect, (PixelAspect{4, 3}));
    EXPECT_EQ(info.colour,
              (ColourInfo{true, YCbCrMatrix::Bt709, ColourPrimaries::Bt709, TransferCurve::Bt709}));
    EXPECT_EQ(info.frame_rate, (FrameRate{30, 1}));
    EXPECT_EQ(info.frame_count, std::optional<std::uint64_t>(6));
    EXPECT_EQ(info.rotation, 90);
    EXPECT_EQ(info.duration, (base::Time{1, 5}));

    // decode times 0, 20, ... 100; offsets 40 then 20; minus the edit's 20: samples 1 and 4
    // show at 20 and 60 units
    EXPECT_EQ(keyframe_times(v), (std::vector<base::Time>{{1, 30}, {1, 10}}));

    EXPECT_EQ(movie->tracks[1].language, std::nullopt) << "0x55C4 spells und";
    EXPECT_EQ(movie->start_timecode, (StartTimecode{107892, {30000, 1001}, true}));
}

// The track is filled in by hand and has no sync table, so all three samples count as key frames,
// one unit of 1/25 second apart.
TEST(MovieBoxReader, KeyFramesWithoutSyncTableAreEverySample) {
    BoxTrack t;
    t.media_timescale = 25;
    t.time_to_sample = {{3, 1}};
    t.sample_count = 3;
    EXPECT_EQ(keyframe_times(t), (std::vector<base::Time>{{0, 1}, {1, 25}, {2, 25}}));
    // A timescale of 0 leaves no unit to express times in, so the list is empty and nothing is
    // divided by zero.
    t.media_timescale = 0;
    EXPECT_TRUE(keyframe_times(t).empty());
}

TEST(MovieBoxReader, KeyFramesAreOnlyThoseOfSamplesTheFileHolds) {
    // one time-to-sample entry of 20,000,000 samples in a file of a few hundred bytes
    const auto movie = [](const Bytes& stsz) {
        // There is no sync table here, so keyframe_times lists every sample. If the count came
        // from stts alone, a tiny file would make it build 20,000,000 times.
        return box(
            "moov",
            {box("trak",
                 {box("mdia", {mdhd(600, 0, 0), hdlr("vide"),
                               box("minf", {box("stbl", {
                                                            table("stts", 1,
                                                                  {cat({u32(20000000), u32(20)})}),
                                                            stsz,
                                                        })})})})});
    };
    // With a constant size the file's length bounds the count: these movies are 148 bytes, which
    // allows 148 samples of one byte or 37 of four.
    struct Case {
        const char* name;
        Bytes stsz;
        std::uint64_t samples;  // 0: as many as the file has bytes
    };
    const Case cases[] = {
        {"sample sizes of three samples",
         box("stsz", {zeros(4), u32(0), u32(3), u32(10), u32(10), u32(10)}), 3},
        {"20,000,000 samples of one byte", box("stsz", {zeros(4), u32(1), u32(20000000)}), 0},
        {"20,000,000 samples of four bytes", box("stsz", {zeros(4), u32(4), u32(20000000)}), 0},
        {"no sample sizes", {}, 0},
    };
    for (const Case& c : cases) {
        const Bytes file = movie(c.stsz);
        const auto read_back = read(file);
        ASSERT_TRUE(read_back.has_value()) << c.name << ": " << read_back.error().debug();
        const BoxTrack& t = read_back->tracks.at(0);
        const std::uint32_t constant = t.constant_sample_size;
        // The constant size is taken from what was read back. When it is 0 and the case names no
        // count, there were no sample sizes at all and the track must have no samples.
        const std::uint64_t samples = c.samples != 0  ? c.samples
                                      : constant != 0 ? file.size() / constant
                                                      : 0;
        EXPECT_EQ(t.sample_count, samples) << c.name;
        const auto times = keyframe_times(t);
        ASSERT_EQ(times.size(), samples) << c.name;
        // With no samples, `samples - 1` would wrap around to a huge number. For three samples the
        // last time is 2 * 20 / 600, or 1/15 second.
        if (!times.empty()) {
            EXPECT_EQ(times.back(), base::Time::normalize(std::int64_t(samples - 1) * 20, 600))
                << c.name;
        }
    }
}

TEST(MovieBoxReader, RotationFromTheTrackMatrix) {
    // Places a, b, c and d at indexes 0, 1, 3 and 4 of the nine, the part of the matrix that turns
    // and scales.
    const auto m = [](std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
        return std::array<std::int32_t, 9>{a, b, 0, c, d, 0, 0, 0, 0x40000000};
    };
    constexpr std::int32_t one = 0x10000;
    EXPECT_EQ(rotation_from_matrix(m(0, one, -one, 0)), 90);
    EXPECT_EQ(rotation_from_matrix(m(-one, 0, 0, -one)), 180);
    EXPECT_EQ(rotation_from_matrix(m(0, -one, one, 0)), 270);
    EXPECT_EQ(rotation_from_matrix(m(one, 0, 0, one)), 0);
    // This matrix mirrors the picture (its determinant is -1) and the next one shears it. Neither
    // is a pure quarter turn, so both give 0 rather than the nearest angle.
    EXPECT_EQ(rotation_from_matrix(m(0, one, one, 0)), 0);
    EXPECT_EQ(rotation_from_matrix(m(0, one, -one, one)), 0);
}

// Version 1 headers carry 64-bit durations; a QuickTime version 2 sound description carries its
// rate as a double, kept only from 0 up to 10 million; a media timescale of 0 gives no length.
TEST(MovieBoxReader, LongHeadersAndQuickTimeSoundDescriptions) {
    // The older fields hold decoys: 2 channels and a rate of 44100 in 16.16 form. The values that
    // count come later, as the double and the 32-bit channel count of 6. A rejected double must
    // therefore give 0, not 44100.
    const auto sound_track = [](std::uint32_t timescale, double rate) {
        const Bytes entry_body =
            cat({text("lpcm"), zeros(8), u16(2), zeros(6), u16(2), zeros(6), u32(44100u << 16),
                 zeros(4), u64(std::bit_cast<std::uint64_t>(rate)), u32(6), zeros(20)});
        return box(
            "trak",
            {tkhd(1, identity_matrix()),
             box("mdia", {box("mdhd", {u32(0x01000000), zeros(16), u32(timescale), u64(1ull << 33),
                                       u16(0x55C4), zeros(2)}),
                          hdlr("soun"),
                          box("minf", {box("stbl", {box("stsd", {zeros(4), u32(1),
                                                                 u32(std::uint32_t(entry_body.size() + 4)),
                                                                 entry_body})})})})});
    };
    // The fraction is cut off, not rounded, so 9999999.5 reads as 9999999. The upper bound is
    // itself excluded. NaN fails every ordered comparison, so a range check has to accept on true
    // instead of rejecting on true, or NaN would reach the conversion to an integer.
    const struct {
        std::uint32_t timescale;
        double rate;
        std::uint32_t read_rate;
        base::Time duration;
    } cases[] = {
        {48000, 96000.0, 96000, base::Time{1ll << 33, 48000}},
        {48000, 9999999.5, 9999999, base::Time{1ll << 33, 48000}},
        {48000, 10000000.0, 0, base::Time{1ll << 33, 48000}},
        {48000, -1.0, 0, base::Time{1ll << 33, 48000}},
        {48000, std::numeric_limits<double>::quiet_NaN(), 0, base::Time{1ll << 33, 48000}},
        {0, 48000.0, 48000, base::Time{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        // Both durations, 5,000,000,000 here and 2^33 in the track, exceed 32 bits, so a reader
        // that kept only the low half would be noticed.
        const Bytes moov =
            box("moov", {box("mvhd", {u32(0x01000000), zeros(16), u32(1000), u64(5'000'000'000),
                                      zeros(80)}),
                         sound_track(c.timescale, c.rate)});
        auto movie = read(cat({box("ftyp", {text("qt  "), zeros(4)}), moov}));
        ASSERT_TRUE(movie.has_value()) << movie.error().debug();
        EXPECT_EQ(movie->timescale, 1000u);
        EXPECT_EQ(movie->duration, 5'000'000'000u);
        ASSERT_EQ(movie->tracks.size(), 1u);
        const BoxTrack& track = movie->tracks[0];
        EXPECT_EQ(track.media_duration, 1ull << 33);
        EXPECT_EQ(track.sample_rate, c.read_rate);
        EXPECT_EQ(track.channels, 6u);
        EXPECT_EQ(audio_track_from_boxes(track).duration, c.duration);
    }
}

// A timecode description's rate: its timescale over its frame duration when that lies from 0.01
// to 1000 frames a second, else its frames-per-second byte when not 0, else no start timecode.
TEST(MovieBoxReader, TimecodeRateFromFramesPerSecondWithoutATimescale) {
    // 30000 / 1 is above 1000 and 1 / 101 is just under 0.01, so both fall back to the byte. The
    // flag is set in all six descriptions, yet the results at 25 frames a second are expected
    // without drop-frame.
    const struct {
        std::uint32_t timescale, frame_duration;
        std::uint8_t frames_per_second;
        std::optional<StartTimecode> read;
    } cases[] = {
        {0, 0, 25, StartTimecode{42, {25, 1}, false}},
        {30000, 1001, 30, StartTimecode{42, {30000, 1001}, true}},  // the drop-frame flag is set
        {30000, 1, 25, StartTimecode{42, {25, 1}, false}},
        {1, 101, 25, StartTimecode{42, {25, 1}, false}},
        {30000, 1, 0, std::nullopt},
        {0, 0, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.timescale) + "/" + std::to_string(c.frame_duration));
        const Bytes ftyp = box("ftyp", {text("qt  "), zeros(4)});
        const Bytes mdat = box("mdat", {u32(42)});
        // The flags field is 1 in every case; only the three numbers of the rate vary.
        const Bytes entry_body = cat({text("tmcd"), zeros(8), zeros(4), u32(1), u32(c.timescale),
                                      u32(c.frame_duration), u8(c.frames_per_second), zeros(3)});
        const auto offset = std::uint32_t(ftyp.size() + 8);
        // Unlike timecode_track, this one gives the sample's length in the stsz table and not as a
        // constant, and it has no mvhd, tkhd or mdhd, none of which the timecode needs.
        const Bytes moov = box(
            "moov",
            {box("trak",
                 {box("mdia",
                      {hdlr("tmcd"),
                       box("minf",
                           {box("stbl", {
                                            box("stsd", {zeros(4), u32(1),
                                                         u32(std::uint32_t(entry_body.size() + 4)),
                                                         entry_body}),
                                            table("stsc", 1, {cat({u32(1), u32(1), u32(1)})}),
                                            box("stsz", {zeros(4), u32(0), u32(1), u32(4)}),
                                            table("stco", 1, {u32(offset)}),
                                        })})})})});
        auto movie = read(cat({ftyp, mdat, moov}));
        ASSERT_TRUE(movie.has_value()) << movie.error().debug();
        EXPECT_EQ(movie->start_timecode, c.read);
    }
}

TEST(MovieBoxReader, Failures) {
    const Bytes moov_ok = box("moov", {box("mvhd", {zeros(4), zeros(8), u32(600), u32(1)})});
    // Wraps one box in just enough parents for the reader to reach it as part of a picture track's
    // sample table.
    const auto in_stbl = [](const Bytes& stbl_child) {
        return box(
            "moov",
            {box("trak", {box("mdia", {hdlr("vide"), box("minf", {box("stbl", {stbl_child})})})})});
    };
    struct Case {
        const char* name;
        Bytes file;
        base::MediaLimits limits;
        base::MediaError error;
    };
    base::MediaLimits few_boxes;
    // Two empty free boxes use this up, so the moov behind them is one too many.
    few_boxes.max_boxes = 2;
    base::MediaLimits shallow;
    shallow.max_box_depth = 1;
    base::MediaLimits one_track;
    one_track.max_streams = 1;
    base::MediaLimits few_samples;
    // Applies both to the entries of a table and to a count with a constant sample size; 3 exceeds
    // it in each case.
    few_samples.max_samples = 2;
    base::MediaLimits small_boxes;
    // Counts the payload of a box that is read whole, not that of its containers: hdlr has exactly
    // 24 bytes and passes, while stts has 4 + 4 + 24 = 32 and is refused.
    small_boxes.max_box_bytes = 24;
    const auto impossible = [](const char* type) {
        return base::MediaError::damaged(std::string("box ") + type + " has an impossible size");
    };
    const auto cut = base::MediaError::damaged("a box is cut short");
    // A size of 0 means the rest of the file, so the "junk" box with its impossible size of 3 is
    // never looked at and only moov is missed. A size of 1 announces a 64-bit size after the type,
    // so that header needs 16 bytes. The short stts claims two entries of 8 bytes but holds 12
    // bytes.
    const Case cases[] = {
        {"no moov",
         box("free", {zeros(4)}),
         {},
         base::MediaError::damaged("the file has no movie header (moov)")},
        {"size 0 runs to the end",
         cat({u32(0), text("free"), u32(3), text("junk")}),
         {},
         base::MediaError::damaged("the file has no movie header (moov)")},
        {"64-bit size beyond the file",
         cat({u32(1), text("free"), u64(1000), zeros(8)}),
         {},
         impossible("free")},
        {"64-bit size in under 16 bytes", cat({u32(1), text("free"), u32(0)}), {}, cut},
        {"size below its header", cat({u32(4), text("free"), zeros(8)}), {}, impossible("free")},
        {"size beyond the file", cat({u32(100), text("moov"), zeros(8)}), {}, impossible("moov")},
        {"too many boxes", cat({box("free", {}), box("free", {}), moov_ok}), few_boxes,
         base::MediaError::limit("too many boxes")},
        {"nested too deeply", box("moov", {box("trak", {box("mdia", {})})}), shallow,
         base::MediaError::limit("boxes nest too deeply")},
        {"too many tracks", box("moov", {box("trak", {}), box("trak", {})}), one_track,
         base::MediaError::limit("too many tracks")},
        {"table above max_samples", in_stbl(table("stts", 3, {zeros(24)})), few_samples,
         base::MediaError::limit("a sample table has too many entries")},
        {"table shorter than its count",
         in_stbl(table("stts", 2, {zeros(12)})),
         {},
         base::MediaError::damaged("a sample table is shorter than its count")},
        {"constant-size samples above max_samples",
         in_stbl(box("stsz", {zeros(4), u32(4), u32(3)})), few_samples,
         base::MediaError::limit("too many samples")},
        {"sample description too large",
         in_stbl(box("stsd", {zeros(4), u32(1), u32(500), text("avc1"), zeros(8)})),
         {},
         base::MediaError::damaged("a sample description has an impossible size")},
        {"sample description too small",
         in_stbl(box("stsd", {zeros(4), u32(1), u32(8), zeros(8)})),
         {},
         base::MediaError::damaged("a sample description has an impossible size")},
        {"short stsd", in_stbl(box("stsd", {zeros(4), u32(1)})), {}, cut},
        {"payload too large", in_stbl(table("stts", 3, {zeros(24)})), small_boxes,
         base::MediaError::limit("box stts is too large to read")},
        {"empty tkhd", box("moov", {box("trak", {box("tkhd", {})})}), {}, cut},
        {"short hdlr",
         box("moov", {box("trak", {box("mdia", {box("hdlr", {zeros(4)})})})}),
         {},
         cut},
        {"short mvhd", box("moov", {box("mvhd", {zeros(6)})}), {}, cut},
    };
    for (const Case& c : cases) {
        auto movie = read(c.file, c.limits);
        ASSERT_FALSE(movie.has_value()) << c.name;
        // The whole error is compared, so a limit reported as damage, or the wrong box name, fails
        // too.
        EXPECT_EQ(movie.error(), c.error) << c.name << ": " << movie.error().debug();
    }
    // The counterpart of the size 0 case above: here the box that runs to the end is the one
    // wanted, and reading succeeds.
    EXPECT_TRUE(read(cat({box("free", {}), u32(0), text("moov"),
                          box("mvhd", {zeros(4), zeros(8), u32(600), u32(1)})}))
                    .has_value())
        << "a moov of size 0 runs to the end";
}

TEST(MovieBoxReader, TruncatedMoviesFromFfmpeg) {
    const auto whole = testing::ffmpeg_fixture(
        "short.mov",
        "-f lavfi -i testsrc2=size=160x120:rate=25:duration=1 -c:v libx264 -preset ultrafast");
    const auto size = std::filesystem::file_size(whole);
    // The uncut movie is read first, so the errors below can only come from the cutting. One
    // second at 25 frames a second gives the 25 samples.
    auto complete = read_movie_boxes(whole, size, {});
    ASSERT_TRUE(complete.has_value()) << complete.error().debug();
    ASSERT_EQ(complete->tracks.size(), 1u);
    EXPECT_EQ(complete->tracks[0].sample_count, 25u);

    std::ifstream in(whole, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), {});
    struct Cut {
        std::size_t keep;
        const char* error;
    };
    // ffmpeg writes ftyp, wide, mdat, then moov at the end
    const Cut cuts[] = {
        {size - 40, "box moov has an impossible size"},
        {size / 2, "box mdat has an impossible size"},
        {40, "box mdat has an impossible size"},
        {30, "the file has no movie header (moov)"},
    };
    for (const Cut& c : cuts) {
        // The reader is told the shortened length, which matches the file on disk.
        const auto file = write_file("cut.mov", Bytes(bytes.begin(), bytes.begin() + long(c.keep)));
        auto movie = read_movie_boxes(file, c.keep, {});
        ASSERT_FALSE(movie.has_value()) << c.keep;
        EXPECT_EQ(movie.error(), base::MediaError::damaged(c.error));
    }
}

TEST(MovieBoxReader, DamagedMoviesFailCleanly) {
    // bytes of a real movie's boxes changed at random: every reading ends, with boxes or an error
    const Bytes movie = synthetic_movie();
    std::mt19937 random(11);
    int failures = 0;
    for (int round = 0; round < 400; ++round) {
        Bytes damaged = movie;
        // Between 1 and 4 bytes change. In the assignment below, the new value is drawn before the
        // position, an order the language fixes since C++17, so the seed gives the same damage
        // everywhere.
        const int changes = 1 + int(random() % 4);
        for (int i = 0; i < changes; ++i)
            damaged[random() % damaged.size()] = std::uint8_t(random());
        auto result = read(damaged);
        failures += !result.has_value();
        // Tables that were read can still hold absurd numbers, so the key frame times are computed
        // as well; their values do not matter here.
        if (result)
            for (const BoxTrack& t : result->tracks) keyframe_times(t);
    }
    // Shows that the damage does reach the parts the reader checks.
    EXPECT_GT(failures, 0);
}

TEST(MovieBoxReader, SoundChannelsComeFromTheDecoderConfiguration) {
    // MP4 writers put 2 in the sample entry's channel field whatever the track holds
    struct Case {
        const char* name;
        int channels;
    };
    const Case cases[] = {
        {"aac1.mp4", 1}, {"aac2.mp4", 2}, {"aac6.mp4", 6}, {"aac1.mov", 1}, {"aac6.mov", 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file =
            testing::ffmpeg_fixture(c.name, "-f lavfi -i sine=duration=0.3 -ac " +
                                                std::to_string(c.channels) + " -c:a aac");
        // Confirms that the encoder really made the channel count asked for, so a mismatch below
        // is the reader's doing.
        ASSERT_EQ(testing::ffprobe(file)["streams.stream.0.channels"], std::to_string(c.channels));
        auto movie = read_movie_boxes(file, std::filesystem::file_size(file), {});
        ASSERT_TRUE(movie.has_value()) << movie.error().debug();
        ASSERT_EQ(movie->tracks.size(), 1u);
        EXPECT_EQ(audio_track_from_boxes(movie->tracks[0]).channels, std::uint32_t(c.channels));
    }
}

TEST(MovieBoxReader, DamagedDecoderConfigurationsAreReadSafely) {
    const auto file =
        testing::ffmpeg_fixture("aac1.mp4", "-f lavfi -i sine=duration=0.3 -ac 1 -c:a aac");
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as the
    // declaration of a function.
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Bytes tag{'e', 's', 'd', 's'};
    const auto at = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
    ASSERT_NE(at, bytes.end());
    // The four bytes before the type are the box's size, which counts from 4 bytes before `at`.
    // The payload starts after the type, so a size of 40 would leave 32 bytes.
    const std::size_t size = (std::size_t{at[-4]} << 24) | (at[-3] << 16) | (at[-2] << 8) | at[-1];
    const Bytes payload(at + 4, at - 4 + size);
    EXPECT_EQ(esds_channels(payload), 1u);
    // changed and cut at random, it gives some count or none, and reads nothing outside
    std::mt19937 random(5);
    for (int round = 0; round < 2000; ++round) {
        // Bytes are changed before the cut, while the length is surely not 0; after a cut to
        // nothing, the remainder by the length would divide by zero. The cut keeps from 0 bytes up
        // to all of them.
        Bytes damaged = payload;
        for (int i = 0, n = 1 + int(random() % 3); i < n; ++i)
            damaged[random() % damaged.size()] = std::uint8_t(random());
        damaged.resize(random() % (damaged.size() + 1));
        const auto channels = esds_channels(damaged);
        if (channels) {
            EXPECT_LE(*channels, 24u);
        }
    }
}

TEST(MovieBoxReader, StandsInWhenThePlatformCannotOpenTheMovie) {
    // FFmpeg refuses a sample description table without entries; the box reader passes it over
    const Bytes text_track =
        box("trak", {box("mdia", {hdlr("text"),
                                  box("minf", {box("stbl", {box("stsd", {zeros(4), u32(0)})})})})});
    const auto file = write_file("boxes-only.mov", synthetic_movie(text_track));
    auto probe = spawn_probe_worker(file.string(), base::MediaLimits{});
    ASSERT_TRUE(probe.has_value()) << probe.error().debug();
    // The text names the reader used and also why the system's own reader gave up.
    EXPECT_EQ(probe->reader,
              "box reader (the system could not open it: " +
                  base::MediaError::unsupported("the system cannot read this file").text() + ")");
    EXPECT_EQ(probe->container, ContainerKind::QuickTime);
    EXPECT_EQ(probe->duration, (base::Time{1, 5}));
    // The timecode track and the text track appear in neither list.
    ASSERT_EQ(probe->video_tracks.size(), 1u);
    EXPECT_TRUE(probe->audio_tracks.empty());
    EXPECT_EQ(probe->video_tracks[0].width, 320u);
    EXPECT_EQ(probe->video_tracks[0].track_id, 7u);
    EXPECT_EQ(probe->keyframe_times, (std::vector<base::Time>{{1, 30}, {1, 10}}));
    EXPECT_EQ(probe->start_timecode, (StartTimecode{107892, {30000, 1001}, true}));
}

}  // namespace
}  // namespace media
