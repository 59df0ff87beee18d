/*
 * Checks which frame a `VideoReader` gives for a time and how much seeking and decoding that
 * costs. The first tests run over a scripted decoder that counts its calls and can fail on
 * request, so the reader's choices between keeping, reading on and seeking are visible. The later
 * ones open real clips through `open_video_reader`, whose frames show their own number or are
 * compared with ffmpeg's output. Further tests cover reading ahead, promised times, reused planes,
 * and files or tracks that cannot be opened. In nearly all of them a frame is identified by its
 * pixels rather than by its reported time.
 */
#include "media/video_reader.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <random>

#include "base/testing/desktop_locale.hpp"
#include "fixtures.hpp"

namespace media {
namespace {

using base::Time;

// Frames of 1/10 s from 0 to 2.9 s, each filled with its index; seeks land one frame early, like
// the platform decoder's.
class TenthsDecoder final : public VideoDecoder {
  public:
    // The counters and switches are public so that a test can change them between calls, after the
    // reader has taken the decoder over. A failed seek is not counted; a read is counted even when
    // it meets the end or a broken frame.
    int seeks = 0;
    int reads = 0;
    bool fail_seek = false;
    std::int64_t frames = 30;
    // Frame numbers start at 0, so -1 matches none and nothing fails.
    std::int64_t fail_read_at = -1;  // this frame fails to decode

    const VideoStreamInfo& info() const override { return info_; }
    std::expected<void, base::MediaError> seek(Time t) override {
        // Returns before the position changes, so a failed seek leaves the decoder where it was.
        if (fail_seek) return std::unexpected(base::MediaError::decode("seek failed"));
        ++seeks;
        // Landing early makes the reader pass over a frame: a seek to 0.5 s sets the next frame to
        // 4, and the reader must read on to 5. Near the start the position is held at 0.
        next_ = std::max<std::int64_t>(base::time_to_frames(10, 1, t, false) - 1, 0);
        return {};
    }
    std::expected<std::optional<DecodedFrame>, base::MediaError> next_frame() override {
        ++reads;
        if (next_ >= frames) return std::nullopt;
        if (next_ == fail_read_at) {
            // Steps past the broken frame first, so that the following read goes on with the next
            // frame instead of failing for ever.
            ++next_;
            return std::unexpected(base::MediaError::decode("a broken frame"));
        }
        DecodedFrame d;
        // The index is stored in one byte, so it stays unique below 256 frames; the tests here use
        // at most 100.
        d.frame =
            VideoFrame::from_bgra8(1, 1, std::vector<std::uint8_t>(4, std::uint8_t(next_))).value();
        d.start = Time{next_, 10};
        d.duration = Time{1, 10};
        ++next_;
        return d;
    }

  private:
    // Matches the tenth-of-a-second frames produced above; a change to one needs the other.
    VideoStreamInfo info_ = [] {
        VideoStreamInfo info;
        info.frame_rate = FrameRate{10, 1};
        return info;
    }();
    std::int64_t next_ = 0;
};

// The reader owns the decoder, and `decoder` is a plain pointer for looking into it, valid as long
// as the reader keeps it.
struct Probe {
    TenthsDecoder* decoder;
    VideoReader reader;
};

Probe tenths() {
    auto decoder = std::make_unique<TenthsDecoder>();
    // Taken before the move, which leaves `decoder` empty. Moving a `unique_ptr` does not move the
    // object, so the address holds.
    TenthsDecoder* raw = decoder.get();
    return {raw, VideoReader(std::move(decoder))};
}

// No frame becomes -1, which no byte can equal, so one comparison covers both the frame and the
// end of the stream.
int index_of(const std::optional<DecodedFrame>& f) {
    return f ? (*f->frame.planes[0].bytes)[0] : -1;
}

TEST(VideoReader, PositionsByTheCurrentFrame) {
    auto [decoder, reader] = tenths();
    EXPECT_EQ(index_of(reader.frame_at(Time{1, 2}).value()), 5);
    EXPECT_EQ(decoder->seeks, 1) << "a new reader seeks";
    const int reads = decoder->reads;
    // 0.55 s lies within frame 5, which spans 0.5 s up to but not including 0.6 s.
    auto again = reader.frame_at(Time{55, 100}).value();
    EXPECT_EQ(index_of(again), 5);
    EXPECT_EQ(decoder->reads, reads) << "the current frame answers without decoding";
    EXPECT_EQ(index_of(reader.frame_at(Time{6, 10}).value()), 6)
        << "a frame's end belongs to the next one";
    EXPECT_EQ(index_of(reader.frame_at(Time{35, 10}).value()), -1) << "after the end";
}

TEST(VideoReader, ReadsForwardUpToThreeSecondsAndSeeksBeyond) {
    auto [decoder, reader] = tenths();
    // The usual 30 frames end at 3.0 s, too early to tell a three-second jump from the end of the
    // stream.
    decoder->frames = 100;
    ASSERT_EQ(index_of(reader.frame_at(Time{}).value()), 0);
    ASSERT_EQ(decoder->seeks, 1);
    EXPECT_EQ(index_of(reader.frame_at(Time{29, 10}).value()), 29);
    EXPECT_EQ(decoder->seeks, 1) << "2.9 s ahead reads forward";
    // One read for frame 0 and 29 more for frames 1 to 29. The distance is measured from the
    // current frame, so from 2.9 s the next request at 5.9 s is exactly 3 s away and seeks.
    EXPECT_EQ(decoder->reads, 30) << "through every frame between";
    EXPECT_EQ(index_of(reader.frame_at(Time{59, 10}).value()), 59);
    EXPECT_EQ(decoder->seeks, 2) << "3 s ahead seeks";
    EXPECT_EQ(index_of(reader.frame_at(Time{1, 1}).value()), 10);
    EXPECT_EQ(decoder->seeks, 3) << "going back seeks";
    EXPECT_EQ(index_of(reader.frame_at(Time{-1, 1}).value()), 0) << "negative times read as 0";
}

TEST(VideoReader, AfterTheLastFrame) {
    auto [decoder, reader] = tenths();
    EXPECT_EQ(index_of(reader.frame_at(Time{295, 100}).value()), 29);
    // the stream ends while reading forward: the last frame lasts to 3.0 s
    EXPECT_EQ(index_of(reader.frame_at(Time{299, 100}).value()), 29);
    // The end is a successful answer without a frame, not an error, and the reader must still be
    // able to go back afterwards.
    EXPECT_FALSE(reader.frame_at(Time{3, 1}).value().has_value());
    EXPECT_EQ(index_of(reader.frame_at(Time{2, 1}).value()), 20);
}

TEST(VideoReader, SeekFailureKeepsTheCurrentFrame) {
    auto [decoder, reader] = tenths();
    ASSERT_EQ(index_of(reader.frame_at(Time{1, 1}).value()), 10);
    decoder->fail_seek = true;
    // Going back needs a seek, which fails here. The read count below shows that frame 10 was
    // still held and was not decoded again.
    EXPECT_EQ(reader.frame_at(Time{0, 1}).error(), base::MediaError::decode("seek failed"));
    decoder->fail_seek = false;
    const int reads = decoder->reads;
    EXPECT_EQ(index_of(reader.frame_at(Time{105, 100}).value()), 10);
    EXPECT_EQ(decoder->reads, reads);
}

TEST(VideoReader, ReadsOneFrameAheadAndHandsItOut) {
    auto [decoder, reader] = tenths();
    reader.read_ahead();
    EXPECT_EQ(decoder->reads, 0) << "nothing is read ahead before the first frame";
    ASSERT_EQ(index_of(reader.frame_at(Time{1, 2}).value()), 5);
    const int reads = decoder->reads;
    // Reading ahead must not replace the current frame: a request at 0.55 s still gets frame 5
    // while frame 6 waits.
    reader.read_ahead();
    EXPECT_EQ(decoder->reads, reads + 1);
    ASSERT_NE(reader.frame_read_ahead(), nullptr);
    EXPECT_EQ((*reader.frame_read_ahead()->frame.planes[0].bytes)[0], 6);
    reader.read_ahead();
    EXPECT_EQ(decoder->reads, reads + 1) << "one frame is kept at a time";
    EXPECT_EQ(index_of(reader.frame_at(Time{55, 100}).value()), 5) << "the current frame stays";
    EXPECT_EQ(index_of(reader.frame_at(Time{6, 10}).value()), 6);
    EXPECT_EQ(decoder->reads, reads + 1) << "the kept frame answers";
    // Once handed out, the frame is the current one and no longer counts as read ahead.
    EXPECT_EQ(reader.frame_read_ahead(), nullptr);
}

// The same requests to a reader that reads ahead after each and to one that never does give the
// same frames, ends and errors, and seek alike.
TEST(VideoReader, ReadingAheadChangesNoAnswer) {
    struct Step {
        std::int64_t hundredths;
        bool fail_seek = false;
    };
    struct Walk {
        const char* what;
        std::vector<Step> steps;
        std::int64_t broken_frame = -1;
    };
    // Times run to 3.1 s, past the end at 3.0 s, so the walk also asks for frames that are not
    // there.
    std::vector<Step> forward;
    for (std::int64_t h = 0; h <= 310; h += 10) forward.push_back({h});
    const Walk walks[] = {
        {"frame by frame past the end", forward},
        {"within frames", {{0}, {5}, {9}, {10}, {15}, {19}, {20}}},
        {"forward jumps and back", {{0}, {10}, {200}, {10}, {11}, {250}, {290}, {0}}},
        {"a failed seek", {{100}, {110}, {0, true}, {120}, {130}, {0}}},
        {"a broken frame on the way", forward, 5},
        {"at the end and back", {{280}, {290}, {300}, {290}, {295}, {299}, {300}}},
    };
    // Errors, ends and frames all become text, so one comparison covers whichever of them the two
    // readers give.
    const auto answer = [](const auto& got) {
        if (!got) return got.error().text();
        return std::to_string(index_of(*got));
    };
    for (const Walk& walk : walks) {
        auto plain = tenths();
        auto ahead = tenths();
        // With reading ahead, the broken frame is met one request early. Its error must be kept
        // and given to the request that reaches that frame, as in the plain reader.
        plain.decoder->fail_read_at = ahead.decoder->fail_read_at = walk.broken_frame;
        for (const Step& step : walk.steps) {
            // Set on both decoders before either is asked, so the two readers face the same
            // failure at the same step.
            plain.decoder->fail_seek = ahead.decoder->fail_seek = step.fail_seek;
            const Time t{step.hundredths, 100};
            EXPECT_EQ(answer(plain.reader.frame_at(t)), answer(ahead.reader.frame_at(t)))
                << walk.what << " at " << step.hundredths;
            ahead.reader.read_ahead();
        }
        // Seeks must match, but reads are not compared, since reading ahead may decode a frame
        // that no request ever uses.
        EXPECT_EQ(plain.decoder->seeks, ahead.decoder->seeks) << walk.what;
    }
}

TEST(DecodedFrame, CoversItsSpanAndAtLeastAMicrosecond) {
    DecodedFrame f;
    f.start = Time{1, 1};
    f.duration = Time{1, 10};
    EXPECT_TRUE(f.covers(Time{1, 1}));
    // The span is half open: 1.09 s is inside 1.0 to 1.1 s, while 1.1 s itself belongs to the next
    // frame.
    EXPECT_TRUE(f.covers(Time{109, 100}));
    EXPECT_FALSE(f.covers(Time{11, 10}));
    EXPECT_FALSE(f.covers(Time{99, 100}));
    // A frame without a duration is treated as lasting one microsecond, so it still covers its own
    // start; half a microsecond later is inside, a full one is not.
    f.duration = Time{};
    EXPECT_TRUE(f.covers(Time{1000000, 1000000} + Time{0, 1}));
    EXPECT_TRUE(f.covers(Time{1, 1} + Time{1, 2000000}));
    EXPECT_FALSE(f.covers(Time{1, 1} + Time{1, 1000000}));
}

// 90 frames of 64x64 at 30000/1001 coded by `coding` into `name`; frame n shows n / 16 on its
// left half and n % 16 on its right half, as grey levels 16 apart.
std::filesystem::path counted_clip(const std::string& name, const std::string& coding) {
    const auto raw = testing::fixture_folder() / "counted.gray";
    // The raw frames are shared by all codings of the clip. A file that already exists is used as
    // it stands, so a changed pattern has no effect until that file is gone.
    if (!std::filesystem::exists(raw)) {
        std::ofstream out(raw, std::ios::binary);
        for (int n = 0; n < 90; ++n)
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) out.put(char((x < 32 ? n / 16 : n % 16) * 16 + 8));
    }
    return testing::ffmpeg_fixture(name, "-f rawvideo -pix_fmt gray -s 64x64 -r 30000/1001 -i '" +
                                             raw.string() + "' " + coding + " -pix_fmt yuv420p");
}

// Key frames every 12, losslessly coded.
std::filesystem::path counted_clip() {
    return counted_clip("counted.mp4", "-c:v libx264 -qp 0 -g 12");
}

int counted_index(const DecodedFrame& d) {
    // Converting first lets the same code read packed and two-plane frames, with the colour
    // description that came with the frame.
    auto packed = d.frame.to_bgra8(d.colour);
    EXPECT_TRUE(packed.has_value());
    const auto& px = *packed->planes[0].bytes;
    const std::size_t row = 32 * packed->planes[0].stride;
    // Reads green in the middle row at columns 16 and 48, the centre of each half and far from the
    // edge between them. Levels 40 and 88 give 2 x 16 + 5 = 37.
    return (px[row + 16 * 4 + 1] / 16) * 16 + px[row + 48 * 4 + 1] / 16;
}

TEST(VideoReader, FindsTheExactFrameAtRandomAndSequentialTimes) {
    const auto clip = counted_clip();
    for (PlaneLayout layout : {PlaneLayout::Packed, PlaneLayout::BiPlanar420}) {
        auto reader = open_video_reader(clip, {std::nullopt, layout}, {});
        ASSERT_TRUE(reader.has_value()) << reader.error().debug();
        EXPECT_EQ(reader->info().frame_rate, (FrameRate{30000, 1001}));
        EXPECT_EQ(reader->info().width, 64u);
        EXPECT_EQ(reader->info().matrix, YCbCrMatrix::Bt601) << "unknown below 720 rows";
        std::mt19937 random(layout == PlaneLayout::Packed ? 1 : 2);
        std::vector<Time> times;
        // Times in steps of 1/7000 s, most of them between frame starts. The 90 frames last 90 x
        // 1001 / 30000 = 3.003 s, and 3003 x 7 - 1 is the last step before that end.
        for (int i = 0; i < 500; ++i)
            times.push_back(Time::normalize(
                std::uniform_int_distribution<std::int64_t>(0, 3003 * 7 - 1)(random), 7000));
        // Then forward at 60 a second, about two requests to a frame, so repeated frames and steps
        // to the next one both occur.
        for (int k = 0; k < 180; ++k) times.push_back(Time{k, 60});
        for (const Time t : times) {
            auto frame = reader->frame_at(t);
            ASSERT_TRUE(frame.has_value()) << frame.error().debug();
            ASSERT_TRUE(frame->has_value()) << base::format_time(t);
            const std::int64_t want = base::time_to_frames(30000, 1001, t, false);
            ASSERT_EQ(counted_index(**frame), want) << base::format_time(t);
            EXPECT_TRUE((*frame)->covers(t));
            // The layout decides the range reported with a frame: two-plane frames are marked as
            // full range and packed ones are not.
            EXPECT_EQ((*frame)->colour.full_range, layout == PlaneLayout::BiPlanar420);
        }
        EXPECT_FALSE(reader->frame_at(Time{4, 1}).value().has_value()) << "after the last frame";
    }
}

// Reads that promise the next read's time, over frames that no other refers to, get the same
// frames, bytes and all, as a walk through every frame; a read earlier than promised too.
TEST(VideoReader, ReadsPromisingTheNextTimeGetTheSameFrames) {
    // three B-frames between the others, none of them referred to, a key frame every 30
    const auto clip =
        counted_clip("counted-b.mp4", "-c:v libx264 -crf 8 -g 30 -bf 3 -b-pyramid none");
    // Makes sure the encoder really produced B-frames; without them the test would pass without
    // trying what it is meant for.
    ASSERT_NE(testing::run("ffprobe -v error -select_streams v -show_entries frame=pict_type "
                           "-of csv '" +
                           clip.string() + "'")
                  .find(",B"),
              std::string::npos);
    auto walk = open_video_reader(clip, {}, {});
    ASSERT_TRUE(walk.has_value()) << walk.error().debug();
    std::vector<DecodedFrame> every;
    for (std::int64_t k = 0; k < 90; ++k) {
        auto frame = walk->frame_at(base::frames_to_time(30000, 1001, k));
        ASSERT_TRUE(frame && *frame);
        ASSERT_EQ(counted_index(**frame), k);
        // Keeps every frame as the reference for the walks below. This reader is given no
        // promises, so each frame is decoded in full order.
        every.push_back(**frame);
    }
    struct Read {
        std::int64_t frame;
        std::optional<std::int64_t> promised;  // the frame whose start the read promises
    };
    struct Walk {
        const char* what;
        std::vector<Read> reads;
    };
    std::vector<Read> sparse, broken;
    // The last of these reads, frame 84, promises frame 91, which is past the clip's 90 frames.
    for (std::int64_t k = 0; k < 90; k += 7) sparse.push_back({k, k + 7});
    // frame 33 is a B-frame sent to the decoder while frame 20 is read
    for (std::int64_t k = 0; k < 20; ++k) broken.push_back({k, k + 1});
    // Frame 20 promises 80 but 33 is asked for next, and 33 promises 60 but 44 follows. A promise
    // is a hint about the next request, and a broken one must cost no correctness.
    broken.insert(broken.end(), {{20, 80}, {33, 60}, {44, {}}});
    const Walk walks[] = {
        {"every seventh frame", sparse},
        {"frames at and after key frames",
         {{0, 29}, {29, 31}, {31, 59}, {59, 60}, {60, 89}, {89, {}}}},
        {"reads earlier than promised", broken},
        {"a promise past the end", {{70, 200}, {89, {}}}},
    };
    for (const Walk& w : walks) {
        auto reader = open_video_reader(clip, {}, {});
        ASSERT_TRUE(reader.has_value());
        for (const Read& read : w.reads) {
            // Stays empty for reads without a promise.
            std::optional<Time> then;
            if (read.promised) then = base::frames_to_time(30000, 1001, *read.promised);
            auto frame = reader->frame_at(base::frames_to_time(30000, 1001, read.frame), then);
            ASSERT_TRUE(frame && *frame) << w.what << ", frame " << read.frame;
            EXPECT_EQ(counted_index(**frame), read.frame) << w.what;
            // Stricter than the number, which survives changes of several grey levels: a frame
            // decoded without one it depends on could still show the right number.
            EXPECT_TRUE(*(*frame)->frame.planes[0].bytes ==
                        *every[read.frame].frame.planes[0].bytes)
                << w.what << ", frame " << read.frame;
        }
    }
}

// Two seconds of testsrc2 at 320x240, a key frame every 12 frames.
std::filesystem::path colours_clip() {
    return testing::ffmpeg_fixture("colours.mp4",
                                   "-f lavfi -i testsrc2=size=320x240:rate=30000/1001:duration=2 "
                                   "-c:v libx264 -preset ultrafast -g 12");
}

TEST(VideoReader, PackedFramesMatchFfmpeg) {
    const auto clip = colours_clip();
    auto reader = open_video_reader(clip, {}, {});
    ASSERT_TRUE(reader.has_value()) << reader.error().debug();
    // Two steps forward and one back to frame 13, so frames reached by going back are compared
    // too.
    for (std::int64_t k : {0, 17, 40, 13}) {
        const Time start = base::frames_to_time(30000, 1001, k);
        auto frame = reader->frame_at(start);
        ASSERT_TRUE(frame.has_value() && frame->has_value());
        // ffmpeg shows the first frame from its -ss on: ask a microsecond early
        char ss[32];
        // Frame 17 starts at 0.5672333 s; a microsecond less, rounded down, gives 0.567232, and
        // the first frame from there on is 17. Frame 0 would give a negative time, so it asks for
        // 0 instead.
        std::snprintf(ss, sizeof ss, "%.6f", std::floor(start.seconds() * 1e6 - 1) / 1e6);
        const std::string theirs =
            testing::run("ffmpeg -nostdin -v error -ss " + std::string(k == 0 ? "0" : ss) +
                         " -i '" + clip.string() + "' -frames:v 1 -pix_fmt bgra -f rawvideo -");
        const auto& ours = *(*frame)->frame.planes[0].bytes;
        // Equal sizes also mean that our rows have no padding, which the byte-by-byte comparison
        // below relies on.
        ASSERT_EQ(theirs.size(), ours.size());
        int worst = 0;
        for (std::size_t i = 0; i < ours.size(); ++i)
            worst = std::max(worst, std::abs(int(ours[i]) - int(std::uint8_t(theirs[i]))));
        // Two levels of difference are allowed, since the two conversions may round differently.
        EXPECT_LE(worst, 2) << "frame " << k;
    }
}

// A walk that drops each frame once it has the next gets frames written over the planes of those
// it dropped, equal to the frames of a walk that holds every frame.
TEST(VideoReader, FramesWrittenOverDroppedOnesEqualNewOnes) {
    const auto clip = colours_clip();
    for (PlaneLayout layout : {PlaneLayout::Packed, PlaneLayout::BiPlanar420}) {
        auto walk = open_video_reader(clip, {std::nullopt, layout}, {});
        auto holding = open_video_reader(clip, {std::nullopt, layout}, {});
        ASSERT_TRUE(walk && holding);
        // Holding these copies keeps their planes in use, so this reader cannot write later frames
        // over them.
        std::vector<DecodedFrame> held;
        // Addresses kept for comparison and never read through, since the planes behind them may
        // have been written over since.
        std::vector<const std::vector<std::uint8_t>*> planes;
        for (std::int64_t k = 0; k < 30; ++k) {
            const Time t = base::frames_to_time(30000, 1001, k);
            auto theirs = holding->frame_at(t);
            ASSERT_TRUE(theirs && *theirs);
            held.push_back(**theirs);
            // Lives for one turn of the loop. Keeping it longer would hold its planes and stop the
            // reuse that the test looks for.
            const auto ours = walk->frame_at(t);
            ASSERT_TRUE(ours && *ours);
            const VideoFrame& a = (*ours)->frame;
            const VideoFrame& b = held.back().frame;
            // from the third frame on, each goes into the planes of the one two before it
            ASSERT_EQ(a.planes.size(), b.planes.size());
            for (std::size_t p = 0; p < a.planes.size(); ++p)
                EXPECT_TRUE(*a.planes[p].bytes == *b.planes[p].bytes) << "frame " << k;
            if (k >= 2) {
                // Equal pixels alone would not show any reuse; the address proves that the planes
                // of the frame two back were taken again.
                EXPECT_EQ(a.planes[0].bytes.get(), planes[k - 2]) << "frame " << k;
            }
            planes.push_back(a.planes[0].bytes.get());
        }
    }
}

TEST(VideoReader, AFailedSeekNamesTheTimeSought) {
    // The file opens although its samples are missing, so the failure appears at the first request
    // for a frame.
    auto reader =
        open_video_reader(testing::without_samples(counted_clip(), "no-samples.mp4"), {}, {});
    ASSERT_TRUE(reader.has_value()) << reader.error().debug();
    for (const char* locale : base::test::kDesktopLocales) {
        const base::test::DesktopLocale desktop(locale);
        const auto frame = reader->frame_at(Time{3, 2});
        ASSERT_FALSE(frame.has_value());
        // The time must be written with a point in every locale tried, including any that use a
        // decimal comma.
        EXPECT_EQ(frame.error().text(), "decoder: could not seek to 1.500 s") << locale;
    }
}

TEST(VideoReader, FilesWithoutAPicture) {
    const auto tone = testing::ffmpeg_fixture("tone.m4a", "-f lavfi -i sine=duration=1 -c:a aac");
    const auto still =
        testing::ffmpeg_fixture("still.png", "-f lavfi -i testsrc2=size=64x48 -frames:v 1");
    // Sound alone, a still image and a track number that does not exist all give this same error.
    const auto none = base::MediaError::unsupported("the file has no picture the system can read");
    EXPECT_EQ(open_video_reader(tone, {}, {}).error(), none);
    EXPECT_EQ(open_video_reader(still, {}, {}).error(), none);
    // The first option selects a track: the clip has no track 99, while track 1 is its picture.
    EXPECT_EQ(
        open_video_reader(counted_clip(), VideoReadOptions{99, PlaneLayout::Packed}, {}).error(),
        none);
    EXPECT_TRUE(open_video_reader(counted_clip(), VideoReadOptions{1, PlaneLayout::Packed}, {})
                    .has_value());
    base::MediaLimits narrow;
    // Half the clip's 64 pixels. Exceeding a limit is reported as its own kind of error, not as a
    // missing picture.
    narrow.max_side = 32;
    EXPECT_EQ(open_video_reader(counted_clip(), {}, narrow).error().kind(),
              base::MediaErrorKind::Limit);
}

}  // namespace
}  // namespace media
