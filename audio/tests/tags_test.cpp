// Tags, covers and chapters against ffprobe's view of the same file.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "audio/decode/decode_audio_file.hpp"
#include "audio_fixtures.hpp"

namespace audio {
namespace {

using testing::ffmpeg_fixture;
using testing::quoted;

// The chapters stand out of time order, at 30, 10 and 20 s (START counts in the 1/1000 s
// timebase), so a decoder that kept the file's order would fail the comparison below.
const char* const metadata = R"(;FFMETADATA1
title=Song Title
artist=Some Artist
album=An Album
comment=Just a comment

[CHAPTER]
TIMEBASE=1/1000
START=30000
END=34000
title=Third
[CHAPTER]
TIMEBASE=1/1000
START=10000
END=20000
title=First
[CHAPTER]
TIMEBASE=1/1000
START=20000
END=30000
title=Second
)";

// A missing key and a value that is not a string both give an empty string, so two absent tags
// compare as equal. The callers therefore also check some values against literals.
std::string text_of(const base::JsonObject& object, std::string_view key) {
    const base::JsonValue* value = object.find(key);
    return value != nullptr && value->as_string() ? *value->as_string() : std::string();
}

TEST(DecodeAudioFile, TagsCoversAndChaptersAsFfprobeShowsThem) {
    const auto folder = testing::fixture_folder();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before ffmpeg reads it.
    std::ofstream(folder / "meta.txt") << metadata;
    const auto back = ffmpeg_fixture("back.png", "-f lavfi -i color=red:s=16x16 -frames:v 1");
    const auto front = ffmpeg_fixture("front.jpg", "-f lavfi -i color=blue:s=16x16 -frames:v 1");
    // The inputs are numbered 0 for the tone, 1 for the metadata, 2 for the back cover and 3 for
    // the front one. The order of the -map options makes the audio stream 0, the back cover stream
    // 1 and the front cover stream 2. The tone lasts 35 s so that the last chapter, ending at 34
    // s, lies within it.
    const auto file = ffmpeg_fixture(
        "tagged.mp3", "-f lavfi -i sine=r=8000:d=35 -i " + quoted(folder / "meta.txt") + " -i " +
                          quoted(back) + " -i " + quoted(front) +
                          " -map 0:a -map 2 -map 3 -map_metadata 1 -map_chapters 1"
                          " -c:a libmp3lame -c:v copy -disposition:v attached_pic"
                          " -metadata:s:v:0 comment='Cover (back)'"
                          " -metadata:s:v:1 comment='Cover (front)' -id3v2_version 3");
    const auto decoded = decode_audio_file(file, AudioLimits{});
    ASSERT_TRUE(decoded) << decoded.error().text();

    const auto probe = testing::ffprobe_json(file, "-show_format -show_streams -show_chapters");
    // The lookups from here on dereference without a check, so this test relies on ffprobe's
    // output having the format, its tags, the streams and the chapters.
    const auto& root = *probe.as_object();
    const auto& tags = *root.find("format")->as_object()->find("tags")->as_object();
    EXPECT_EQ(decoded->tags.title, text_of(tags, "title"));
    EXPECT_EQ(decoded->tags.artist, text_of(tags, "artist"));
    EXPECT_EQ(decoded->tags.album, text_of(tags, "album"));
    EXPECT_EQ(decoded->tags.comment, text_of(tags, "comment"));
    // The comparisons above would also hold if both sides were empty; the literal shows that the
    // tag really reached the file.
    EXPECT_EQ(decoded->tags.title, "Song Title");

    // the front cover, a JPEG, after a PNG back cover
    const auto& streams = *root.find("streams")->as_array();
    // The audio and both covers; the size must be certain before stream 2 is indexed.
    ASSERT_EQ(streams.size(), 3u);
    EXPECT_EQ(text_of(*streams[2].as_object(), "codec_name"), "mjpeg");
    ASSERT_TRUE(decoded->tags.cover);
    EXPECT_EQ(decoded->tags.cover->kind, CoverKind::Jpeg);
    // The picture was copied into the file without re-encoding, so the cover must equal the JPEG
    // byte for byte.
    EXPECT_EQ(*decoded->tags.cover->bytes, testing::read_bytes(front));

    // ffprobe lists them as the file holds them: 30, 10, 20
    std::vector<AudioChapter> probed;
    for (const auto& chapter : *root.find("chapters")->as_array()) {
        const auto& fields = *chapter.as_object();
        // ffprobe gives the start as decimal text in seconds. Were the field missing, text_of
        // would return an empty string and std::stod would throw, which fails the test.
        probed.push_back({std::stod(text_of(fields, "start_time")),
                          text_of(*fields.find("tags")->as_object(), "title")});
    }
    ASSERT_EQ(probed.size(), 3u);
    // Proves that the file holds the chapters unsorted; otherwise the order checked below would
    // say nothing about the decoder.
    EXPECT_EQ(probed.front().title, "Third");
    std::stable_sort(probed.begin(), probed.end(),
                     [](const auto& a, const auto& b) { return a.start < b.start; });
    // The loop indexes both lists by the same number, so a difference in length has to stop the
    // test here.
    ASSERT_EQ(decoded->chapters.size(), probed.size());
    for (std::size_t i = 0; i < probed.size(); ++i) {
        EXPECT_DOUBLE_EQ(decoded->chapters[i].start, probed[i].start);
        EXPECT_EQ(decoded->chapters[i].title, probed[i].title);
    }
    EXPECT_EQ(decoded->chapters[0].title, "First");
}

TEST(DecodeAudioFile, TheLastTagMetWinsAndOversizedCoversAreIgnored) {
    // The title is given twice, once for the container and once for the audio stream, and the
    // stream's is the one expected.
    const auto layered =
        ffmpeg_fixture("layered.mka",
                       "-f lavfi -i sine=r=8000:d=0.5 -c:a flac -metadata title=Outer"
                       " -metadata:s:a:0 title=Inner");
    const auto decoded = decode_audio_file(layered, AudioLimits{});
    ASSERT_TRUE(decoded) << decoded.error().text();
    EXPECT_EQ(decoded->tags.title, "Inner");

    // a noise picture of about 11 MB, over the 8 MiB a cover may have
    const auto big = ffmpeg_fixture(
        "big.png", "-f rawvideo -pix_fmt rgb24 -s 1920x1920 -i /dev/urandom -frames:v 1");
    // The raw picture has 1920 * 1920 * 3 = 11059200 bytes, and noise hardly compresses. The check
    // makes sure that the PNG really exceeds 8 * 1024 * 1024 bytes, as a smaller one would not
    // reach the limit.
    ASSERT_GT(std::filesystem::file_size(big), 8388608u);
    const auto covered = ffmpeg_fixture(
        "big-cover.mp3", "-f lavfi -i sine=r=8000:d=0.5 -i " + quoted(big) +
                             " -map 0 -map 1 -c:a libmp3lame -c:v copy"
                             " -disposition:v attached_pic -metadata:s:v comment='Cover (front)'");
    // A cover over the limit must not fail the decoding: the sound is still returned, only without
    // a cover.
    const auto without = decode_audio_file(covered, AudioLimits{});
    ASSERT_TRUE(without) << without.error().text();
    EXPECT_FALSE(without->tags.cover);
}

TEST(DecodeAudioFile, TheFirst999ChaptersMetAreKept) {
    // 1500 chapters from 1500 s down to 1 s
    std::ofstream meta(testing::fixture_folder() / "many.txt");
    meta << ";FFMETADATA1\n";
    // Counting down puts the latest chapter first in the file, so the first 999 met are those from
    // 1500 down to 502. Keeping the 999 earliest would give 1 to 999 instead.
    for (int start = 1500; start >= 1; --start)
        meta << "[CHAPTER]\nTIMEBASE=1/1000\nSTART=" << start * 1000
             << "\nEND=" << start * 1000 + 500 << "\ntitle=c" << start << "\n";
    // The stream lives until the end of the test, so it has to be closed here for ffmpeg to find
    // the whole text.
    meta.close();
    const auto file =
        ffmpeg_fixture("chapters.mp3", "-f lavfi -i sine=r=8000:d=1 -i " +
                                           quoted(testing::fixture_folder() / "many.txt") +
                                           " -map 0 -map_chapters 1 -c:a libmp3lame");
    const auto probe = testing::ffprobe_json(file, "-show_chapters");
    // All 1500 chapters are in the file, so the cut to 999 is the decoder's own.
    ASSERT_EQ(probe.as_object()->find("chapters")->as_array()->size(), 1500u);
    const auto decoded = decode_audio_file(file, AudioLimits{});
    ASSERT_TRUE(decoded) << decoded.error().text();
    ASSERT_EQ(decoded->chapters.size(), 999u);
    // The chapters kept come back in time order: index 0 is the one at 502 s and index 998 the one
    // at 1500 s. All of them start after the end of the 1 s tone and are kept all the same.
    for (std::size_t i = 0; i < 999; ++i) {
        EXPECT_EQ(decoded->chapters[i].start, double(502 + i));
        EXPECT_EQ(decoded->chapters[i].title, "c" + std::to_string(502 + i));
    }
}

}  // namespace
}  // namespace audio
