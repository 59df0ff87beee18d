/*
 * Builds small AVI files in memory and tests which ones the chunk check accepts, then that the
 * readers refuse an oversized tag and that files written by ffmpeg pass and can be probed. The
 * builders nest: numbers and texts go into chunks, chunks into lists, and lists into a RIFF form.
 * Chunk lengths are taken from the real contents, except where a chunk is given a declared length,
 * which is how a file gets a chunk running past its end.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "chunk_files.hpp"
#include "media/probe_worker.hpp"

namespace media {
namespace {

using testing::Bytes;
using testing::write_file;
using testing::operator+;

void append(Bytes& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}
// Least significant byte first, as RIFF stores numbers: 0x0165 in two bytes is 65 01. bytes must
// not exceed 4, the width of v.
void append_number(Bytes& out, std::uint32_t v, int bytes = 4) {
    for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}
// A chunk whose header declares `declared` bytes, followed by `bytes` (no pad byte added).
Bytes declared_chunk(std::string_view tag, std::uint32_t declared, const Bytes& bytes = {}) {
    Bytes out;
    append(out, tag);
    append_number(out, declared);
    return out + bytes;
}
// A chunk as writers write it: its length, then its bytes and a pad byte after an odd length.
Bytes chunk(std::string_view tag, const Bytes& bytes) {
    Bytes out = declared_chunk(tag, std::uint32_t(bytes.size()), bytes);
    // The pad byte is not part of the length: a chunk of "abc" declares 3 and stores 4 bytes.
    if (bytes.size() % 2 == 1) out.push_back(0);
    return out;
}
// The type counts as contents: an INFO list holding a 12-byte tag chunk declares 16.
Bytes list(std::string_view type, const Bytes& contents) {
    Bytes typed;
    append(typed, type);
    return chunk("LIST", typed + contents);
}
Bytes riff(std::string_view form, const Bytes& contents) {
    Bytes typed;
    append(typed, form);
    return chunk("RIFF", typed + contents);
}
Bytes text(std::string_view t) {
    return Bytes(t.begin(), t.end());
}
Bytes zeros(std::size_t n) {
    return Bytes(n, 0);
}

// A stream header of `type` ("vids", "auds") as writers write it, 56 bytes.
Bytes stream_header(std::string_view type) {
    // 8 bytes of type and handler, ten numbers of 4 and a rectangle of 8 make the 56. The type
    // must be four letters, or the fields after it shift.
    Bytes h = text(type) + zeros(4);  // its handler
    append_number(h, 0);              // flags
    append_number(h, 0);              // priority, language
    append_number(h, 0);              // initial frames
    append_number(h, 1);              // scale
    append_number(h, 25);             // rate
    append_number(h, 0);              // start
    append_number(h, 1);              // length
    append_number(h, 0);              // buffer size
    append_number(h, 0);              // quality
    append_number(h, 0);              // sample size
    return h + zeros(8);              // frame rectangle
}
// A bitmap header of 40 bytes declaring `header_size`, 16 x 16, compression `compression`.
Bytes bitmap(std::string_view compression = "MJPG", std::uint32_t header_size = 40) {
    // The result is 40 bytes whatever header_size says: five fields of 4 bytes and 20 zeros. A
    // larger header_size announces codec data that the caller appends, as 43 does with 3 more
    // bytes.
    Bytes b;
    append_number(b, header_size);
    append_number(b, 16);
    append_number(b, 16);
    append_number(b, 1 | (24 << 16));  // planes, bits
    append(b, compression);
    return b + zeros(20);
}
// A PCM format of 16 bytes, or the Xbox format 0x0165 with 18 bytes.
Bytes wave_format(std::uint32_t format = 1) {
    Bytes f;
    append_number(f, format, 2);
    append_number(f, 1, 2);
    append_number(f, 8000);
    append_number(f, 16000);
    // 2 bytes per frame in the low half and 16 bits per sample in the high half; 8000 frames of 2
    // bytes give the 16000 above.
    append_number(f, 2 | (16 << 16));
    if (format == 0x0165) append_number(f, 0, 2);
    return f;
}

Bytes main_header() {
    return chunk("avih", zeros(56));
}
Bytes video_stream(const Bytes& more = {}) {
    return list("strl", chunk("strh", stream_header("vids")) + chunk("strf", bitmap()) + more);
}
Bytes pictures() {
    return list("movi", chunk("00dc", zeros(10)));
}
// header goes into the hdrl list behind the main header, after_movi behind the pictures. Either
// can hold a chunk that overruns, while the enclosing lengths still match what was really written.
Bytes avi(const Bytes& header, const Bytes& after_movi = {}, std::string_view form = "AVI ") {
    return riff(form, list("hdrl", main_header() + header) + pictures() + after_movi);
}

// 204 bytes that made FFmpeg allocate 1.7 GB: in the header, an "INFO" list declaring about
// 4 GB holding a tag that declares 1.7 GB.
Bytes huge_info_tag() {
    // 12 bytes of form header, 76 of header list and 116 of the INFO list make the 204; the tag
    // holds 96 of the bytes it declares.
    return riff("AVI ", list("hdrl", main_header()) +
                            declared_chunk("LIST", 0xFFFFFFF0,
                                           text("INFO") + declared_chunk("INAM", 1'730'000'000,
                                                                         Bytes(96, 'a'))));
}

bool fits(const std::filesystem::path& path) {
    return testing::fits(path, ffmpeg::avi_chunks_fit);
}

TEST(AviChunks, ChunksTheReaderTakesASizeFromMustFitInTheFile) {
    struct Case {
        const char* name;
        Bytes file;
        bool fits;
    };
    // Declares one byte less than 2 GB with 8 present. Cases using it are refused where the reader
    // would take its size and accepted where the reader does not get to it.
    const Bytes past_end_name = declared_chunk("strn", 0x7FFFFFFF, text("Pictures"));
    // Acceptance turns on the sizes the reader acts on, not on every length in the file: an INFO
    // list that fits passes although its tag declares 100 bytes and has 4. In the short picture
    // format, 8 bytes of format, 8 of JUNK header and 24 zeros make up the 40 bytes the reader
    // takes, so it next meets the overlong name inside JUNK.
    const Case cases[] = {
        {"a header as writers write it", avi(video_stream(chunk("strn", text("Pictures")))), true},
        {"the fuzzer's file", huge_info_tag(), false},
        {"an INFO list within the file", avi(list("INFO", chunk("INAM", text("Tone")))), true},
        {"an INFO list past the end", avi(declared_chunk("LIST", 1000, text("INFO"))), false},
        {"an INFO list too short for its type", avi(declared_chunk("LIST", 2, text("INFO"))),
         false},
        {"a tag overrunning its INFO list, which fits",
         avi(list("INFO", declared_chunk("INAM", 100, text("Tone")))), true},
        {"odd texts without their pad byte",
         avi(list("INFO", declared_chunk("INAM", 5, text("Tones")) +
                              declared_chunk("ISFT", 3, text("abc")) + chunk("ICMT", text("ok"))) +
             video_stream()),
         true},
        {"an INFO list after the pictures past the end",
         avi(video_stream(), declared_chunk("LIST", 1000, text("INFO"))), false},
        {"an INFO list after the pictures and the index",
         avi(video_stream(), chunk("idx1", zeros(16)) + list("INFO", chunk("INAM", text("T")))),
         true},
        {"a stream name past the end", avi(video_stream(past_end_name)), false},
        {"stream data past the end", avi(video_stream(declared_chunk("strd", 1u << 29))), false},
        {"a stream format past the end",
         avi(list("strl", chunk("strh", stream_header("vids")) +
                              declared_chunk("strf", 1u << 29, bitmap()))),
         false},
        {"a short stream header: the reader skips four gigabytes and reads nothing after it",
         avi(list("strl", declared_chunk("strh", 8, text("vids") + zeros(4)) + past_end_name)),
         true},
        {"a short picture format: the reader reads 40 bytes and the name inside what follows",
         avi(list("strl", chunk("strh", stream_header("vids")) + chunk("strf", zeros(8)) +
                              chunk("JUNK", zeros(24) + past_end_name))),
         false},
        {"a picture format with codec data of an odd length",
         avi(list("strl", chunk("strh", stream_header("vids")) +
                              chunk("strf", bitmap("MJPG", 43) + zeros(3)) +
                              chunk("strn", text("Pictures")))),
         true},
        {"a sound format with codec data",
         avi(list("strl", chunk("strh", stream_header("auds")) +
                              chunk("strf", wave_format(0x55) + Bytes{12, 0} + zeros(12)) +
                              chunk("strn", text("Sound")))),
         true},
        {"the Xbox sound format, read by other rules",
         avi(list("strl",
                  chunk("strh", stream_header("auds")) + chunk("strf", wave_format(0x0165)))),
         false},
        {"a chunk of more than 1,000,000 bytes ends the header",
         avi(declared_chunk("JUNK", 2'000'000) + past_end_name), true},
        {"a Nikon list",
         avi(video_stream() + list("ncdt", chunk("ncgt", Bytes{3, 0, 4, 0} + text("NIKO")) +
                                               chunk("ncvr", zeros(6)))),
         true},
        {"an AMV file", avi(declared_chunk("LIST", 1000, text("INFO")), {}, "AMV "), false},
        {"not an AVI file", riff("WAVE", declared_chunk("LIST", 1000, text("INFO"))), true},
        {"shorter than a form header", text("RIFF"), true},
    };
    // The cases share one file name, so the message carries the case's own name.
    for (const Case& c : cases) EXPECT_EQ(fits(write_file("chunks.avi", c.file)), c.fits) << c.name;
}

TEST(AviChunks, ReadersRefuseAChunkPastTheEnd) {
    // The table only asks the check; here the readers themselves must turn the file down.
    const auto file = write_file("huge-info-tag.avi", huge_info_tag());
    testing::expect_readers_refuse(file);
}

TEST(AviChunks, AviFilesOfFfmpegRead) {
    const std::string picture = "-f lavfi -i testsrc=s=64x48:r=10:d=0.3 ";
    const std::string sound = "-f lavfi -i sine=r=8000:d=0.3 ";
    const std::string tags = "-metadata title=Tone -metadata:s:v:0 title=Pictures ";
    // Files from a real writer cover what the table builds by hand: title tags, stream names and,
    // with Tones, a text of odd length.
    for (const auto& [name, args] : {
             std::pair{"mjpeg-pcm.avi", picture + sound + tags + "-c:v mjpeg -c:a pcm_s16le"},
             std::pair{"rgb-mp3.avi", picture + sound + tags +
                                          "-c:v rawvideo -pix_fmt bgr24 "
                                          "-c:a libmp3lame"},
             std::pair{"mpeg4-odd.avi", picture + sound +
                                            "-metadata title=Tones -c:v mpeg4 "
                                            "-c:a pcm_u8"},
         }) {
        const auto file = testing::ffmpeg_fixture(name, args);
        EXPECT_TRUE(fits(file)) << name;
        const auto probe = spawn_probe_worker(file.string(), base::MediaLimits{});
        // Ends the test on failure, as the lines below dereference probe.
        ASSERT_TRUE(probe) << name << ": " << probe.error().debug();
        EXPECT_EQ(probe->video_tracks.size(), 1u) << name;
        EXPECT_EQ(probe->audio_tracks.size(), 1u) << name;
    }
}

}  // namespace
}  // namespace media
