/*
 * Checks detect_scene_changes and colour_histogram. A generated clip with two known cuts goes
 * through a MediaCache into a SceneScan, and the times found are compared with the known
 * positions, with the times ffmpeg's own scene score gives, and with the positions expected once a
 * clip is placed, trimmed and sped up. The histogram is tested apart from any file, on flat
 * pictures built in memory.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "fixtures.hpp"
#include "media/cache/scene_changes.hpp"

namespace media {
namespace {

using base::Time;

// Red for 2 s, blue for 1.5 s, then the test pattern for 2 s; 24 frames a second put both cuts
// on frame boundaries.
std::filesystem::path three_scenes() {
    return testing::ffmpeg_fixture(
        "scenes.mp4",
        "-f lavfi -i color=c=red:size=320x240:rate=24:duration=2 "
        "-f lavfi -i color=c=blue:size=320x240:rate=24:duration=1.5 "
        "-f lavfi -i testsrc=size=320x240:rate=24:duration=2 "
        "-filter_complex '[0][1][2]concat=n=3:v=1:a=0' -pix_fmt yuv420p -c:v libx264");
}

// The times ffmpeg's own scene score passes 0.3 at.
std::vector<double> ffmpeg_scene_times(const std::filesystem::path& file) {
    // showinfo reports on stderr, so 2>&1 is what brings its pts_time values into the returned
    // text.
    const std::string out =
        testing::run("ffmpeg -nostdin -hide_banner -i '" + file.string() +
                     "' -vf \"select='gt(scene,0.3)',showinfo\" -f null - 2>&1");
    std::vector<double> times;
    const std::regex pts("pts_time:([0-9.]+)");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), pts); it != std::sregex_iterator();
         ++it)
        times.push_back(std::stod((*it)[1]));
    return times;
}

struct Scenes {
    std::shared_ptr<MemoryCeiling> ceiling = std::make_shared<MemoryCeiling>(1ULL << 40);
    std::shared_ptr<MediaCache> cache =
        MediaCache::create(CacheBudgets{1 << 28, 1 << 20, 1 << 20}, {ceiling});
    // The item number 3 has to match the one scan() puts into each SceneScan.
    Scenes() { cache->set_sources({{3, three_scenes()}}); }

    SceneScan scan(Time start, Time duration, Time in, double speed) const {
        return SceneScan{cache, 3, FrameRate{24, 1}, start, duration, in, speed};
    }
};

std::vector<double> seconds_of(const std::vector<Time>& times) {
    std::vector<double> out;
    for (const Time t : times) out.push_back(t.seconds());
    return out;
}

TEST(SceneChanges, FindsTheCutsFfmpegFinds) {
    const Scenes s;
    const auto found = detect_scene_changes(s.scan(Time{}, Time{11, 2}, Time{}, 1.0));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_NEAR(found[0].seconds(), 2.0, 1.0 / 6);
    EXPECT_NEAR(found[1].seconds(), 3.5, 1.0 / 6);
    // The denominator must divide 1000, so a time is a whole number of milliseconds: 7/2 passes,
    // 49/24 would not.
    for (const Time t : found) EXPECT_EQ(1000 % t.den, 0) << t.num << "/" << t.den;

    const auto reference = ffmpeg_scene_times(three_scenes());
    ASSERT_EQ(reference.size(), found.size());
    for (std::size_t k = 0; k < found.size(); ++k)
        EXPECT_NEAR(found[k].seconds(), reference[k], 1.0 / 6) << k;
}

TEST(SceneChanges, SequenceTimesFollowTheClipsPlaceAndSpeed) {
    const Scenes s;
    // from 1 s into the source at double speed, placed at 10 s: cuts at 10.5 and 11.25
    const auto found =
        seconds_of(detect_scene_changes(s.scan(Time{10, 1}, Time{9, 4}, Time{1, 1}, 2.0)));
    ASSERT_EQ(found.size(), 2u);
    // A cut at source time c lands at start + (c - in) / speed: 10 + (2 - 1) / 2 = 10.5 and 10 +
    // (3.5 - 1) / 2 = 11.25. Double speed also halves any error in source time, hence 1/12 here
    // against 1/6 at normal speed.
    EXPECT_NEAR(found[0], 10.5, 1.0 / 12);
    EXPECT_NEAR(found[1], 11.25, 1.0 / 12);
}

TEST(SceneChanges, CutsOnTheClipsEdgesOrTooCloseAreLeftOut) {
    const Scenes s;
    struct Case {
        const char* what;
        Time start, duration, in;
        std::size_t splits;
    };
    // The second case covers source 2 to 5 s, so the cut at 2 s falls on its start and only 3.5 s
    // splits it. The last covers 0.5 to 3.5 s, so the cut at 3.5 s falls on its end and only 2 s
    // is left.
    const Case cases[] = {
        {"a span under one sample", Time{}, Time{1, 10}, Time{}, 0},
        {"the first cut before the clip's first sample", Time{}, Time{3, 1}, Time{2, 1}, 1},
        {"only one scene", Time{}, Time{3, 2}, Time{}, 0},
        {"a clip ending at the second cut", Time{5, 1}, Time{3, 1}, Time{1, 2}, 1},
    };
    for (const Case& k : cases)
        EXPECT_EQ(detect_scene_changes(s.scan(k.start, k.duration, k.in, 1.0)).size(), k.splits)
            << k.what;
}

TEST(SceneChanges, AMissingItemGivesNoSplits) {
    const Scenes s;
    SceneScan scan = s.scan(Time{}, Time{5, 1}, Time{}, 1.0);
    scan.media = 42;
    EXPECT_TRUE(detect_scene_changes(scan).empty());
}

raster::Picture flat(std::array<float, 4> rgba, std::uint64_t pixels) {
    std::vector<float> s;
    for (std::uint64_t i = 0; i < pixels; ++i) s.insert(s.end(), rgba.begin(), rgba.end());
    return raster::Picture::from_rgba_f32(std::move(s), pixels, 1, 4).value();
}

TEST(ColourHistogram, BinsByQuantisedStraightColour) {
    struct Case {
        std::array<float, 4> rgba;
        std::size_t bin;
    };
    // The bin is 16 r + 4 g + b with each channel reduced to a level from 0 to 3: red gives 3 x 16
    // = 48. Colour is divided by opacity first, so 0.5 at opacity 0.5 counts as full white, 63.
    // Fully transparent pixels land in bin 0, and values outside 0 to 1 are clamped.
    for (const Case& k : {Case{{1, 0, 0, 1}, 48}, Case{{0, 0, 1, 1}, 3}, Case{{0, 0, 0, 0}, 0},
                          Case{{0.5f, 0.5f, 0.5f, 0.5f}, 63}, Case{{0.3f, 0.6f, -1, 1}, 16 + 8},
                          Case{{2, 2, 2, 1}, 63}}) {
        const ColourHistogram h = colour_histogram(flat(k.rgba, 3));
        // Three equal pixels give 1, not 3: the bins hold shares of the picture.
        EXPECT_FLOAT_EQ(h[k.bin], 1.0f) << k.bin;
    }
}

}  // namespace
}  // namespace media
