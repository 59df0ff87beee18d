// Waveform bars of random audio clips over the peaks of an ffmpeg-made file, against a numpy
// reference computed from the drawing rule on its own.

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "base/json_write.hpp"
#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "timeline_scene.hpp"
#include "ui/theme/swatches.hpp"

namespace vantor_app::editor::timeline {
namespace {

using testing::a1;
using testing::all_ops;
using testing::Scene;

// 20 s of a stereo sweep whose two channels differ, made by ffmpeg and read back as floats.
media::Waveform sweep_peaks(const base::test::ScratchDir& dir) {
    const auto raw = dir / "sweep.f32";
    // The samples go to the file, and 2>&1 puts ffmpeg's messages into run.output, so a failed run
    // shows its reason.
    const auto run = base::test::run_command(
        "ffmpeg -v error -f lavfi -i "
        "\"aevalsrc=sin(2*PI*(110+40*t)*t)*abs(sin(0.9*t))|0.6*sin(2*PI*330*t)*abs(cos(0.4*t))"
        ":s=48000:d=20\" -f f32le -ac 2 -ar 48000 '" +
        raw.string() + "' 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
    std::ifstream in(raw, std::ios::binary);
    std::vector<float> samples;
    // Reads one float at a time and ends at the first incomplete read, so a cut-off last sample is
    // not added.
    for (float v; in.read(reinterpret_cast<char*>(&v), sizeof v);) samples.push_back(v);
    // Samples of the two channels alternate, which makes 1,920,000 floats for 20 s; a shorter file
    // would otherwise only show up later as differing bars.
    EXPECT_EQ(samples.size(), 2u * 48000 * 20);
    media::WaveformBuilder builder(2, 48000);
    EXPECT_TRUE(builder.add(samples, 2, 48000));
    return std::move(builder).finish({});
}

// Writes what the Python reference needs to draw the same bars: one binary file per level and
// meta.json to make sense of them. A level file holds all pairs of the first channel, then all of
// the next, without a header, so the reader has to split it by the channel count.
void write_peaks(const media::Waveform& w, const base::test::ScratchDir& dir) {
    base::JsonArray steps;
    for (std::size_t l = 0; l < w.levels.size(); ++l) {
        steps.push_back(base::JsonValue::unsigned_integer(w.step(l)));
        std::ofstream out(dir / ("level" + std::to_string(l) + ".bin"), std::ios::binary);
        for (const auto& channel : w.levels[l].channels)
            for (const media::Peak& p : channel) {
                // Each peak is four bytes, min before max, in the machine's own byte order. The 2
                // must stay in step with the size of the members of media::Peak and with the
                // script.
                out.write(reinterpret_cast<const char*>(&p.min), 2);
                out.write(reinterpret_cast<const char*>(&p.max), 2);
            }
    }
    base::JsonObject meta;
    meta.insert("rate", base::JsonValue::unsigned_integer(w.base_rate()));
    meta.insert("steps", std::move(steps));
    // Taken from level 0 for all levels, so the waveform needs at least one level.
    meta.insert("channels", base::JsonValue::unsigned_integer(w.levels[0].channels.size()));
    std::ofstream(dir / "meta.json") << base::write_json(meta);
}

// A rectangle in view pixels, used both for the bars taken from the frame and for those read back
// from the script.
struct Bar {
    float x, y, w, h;
};

// Draws 40 random clips, collects their bars, then hands the same clip values and peaks to the
// script in one run and compares bar by bar. The clip's index ties the three lists drawn, clips
// and expected together.
TEST(TimelineWaveform, BarsMatchAnIndependentReferenceOnRandomClips) {
    base::test::ScratchDir dir;
    const media::Waveform peaks = sweep_peaks(dir);
    write_peaks(peaks, dir);

    // The fixed seed repeats the same clips on each run with the same standard library, so a
    // failing clip number can be looked at again.
    std::mt19937_64 random(17106);
    const auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(random);
    };
    base::JsonArray clips;
    std::vector<std::vector<Bar>> drawn;
    for (int n = 0; n < 40; ++n) {
        Scene s;
        const double start = uniform(0, 8);
        const double duration = uniform(0.2, 10);
        auto& clip = s.clip(a1, 10, testing::secs(start), testing::secs(duration), "A",
                            document::MediaSource{testing::audio_media});
        // Drawing the logarithm evenly makes slowing down as likely as speeding up: half the clips
        // fall between 0.25 and 1 and half between 1 and 4. The zoom below is drawn the same way.
        clip.speed.ratio = std::exp(uniform(std::log(0.25), std::log(4)));
        // A source start of up to 10 s plus 10 s played at up to 4 times speed can reach 50 s, so
        // clips may run past the 20 s that have peaks.
        clip.source_in = testing::secs(uniform(0, 10));
        const double volume = uniform(-60, 12);
        document::make_mut(clip.audio).volume_db = document::Param::number(volume);
        s.input.view.zoom = std::exp(uniform(std::log(0.5), std::log(2000)));
        // Every third clip is seen unscrolled; the others may scroll up to the clip's end, which
        // puts part of it left of the view.
        s.input.view.scroll = n % 3 == 0 ? 0 : uniform(0, start + duration);
        s.input.area = Point{float(uniform(400, 1800)), 400};
        s.peaks[testing::audio_media] = peaks;
        const TimelineFrame f = s.build();

        std::vector<Bar> bars;
        const Colour bar = times_alpha(ui::swatch_colour(5), 0.85f);
        // Bars are told from the frame's other rectangles by their exact colour alone. If the
        // waveform's swatch or alpha changes, this filter finds nothing and the count check below
        // fails.
        for (const auto& op : all_ops(f))
            if (const auto* r = std::get_if<FillRect>(&op); r && r->colour == bar)
                bars.push_back({r->rect.x, r->rect.y, r->rect.width, r->rect.height});
        // Added even when no bar is in view, so that drawn[n] stays the list of clip n.
        drawn.push_back(std::move(bars));

        // A1 is the third row: two video rows of 60 above it, under the 30 px ruler.
        base::JsonObject c;
        // Sends the seconds that the scene's time type really holds, not the raw random double;
        // the rounding in testing::secs would otherwise shift the reference's bars.
        const auto exact = [](double v) {
            return base::JsonValue::number(testing::secs(v).seconds());
        };
        c.insert("start", exact(start));
        c.insert("duration", exact(duration));
        c.insert("source_in", base::JsonValue::number(clip.source_in.seconds()));
        c.insert("speed", base::JsonValue::number(clip.speed.ratio));
        c.insert("volume_db", base::JsonValue::number(volume));
        c.insert("zoom", base::JsonValue::number(s.input.view.zoom));
        c.insert("scroll", base::JsonValue::number(s.input.view.scroll));
        c.insert("width", base::JsonValue::number(s.input.area->x));
        c.insert("top", base::JsonValue::number(150));
        c.insert("height", base::JsonValue::number(52));
        clips.push_back(std::move(c));
    }
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the script opens it.
    std::ofstream(dir / "clips.json") << base::write_json(clips);
    const auto run = base::test::run_command(
        std::string(LUMORA_PYTHON) + " " LUMORA_TEST_DATA "/waveform_reference.py '" +
        dir.path().string() + "' '" + (dir / "clips.json").string() + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::vector<Bar>> expected(drawn.size());
    std::istringstream lines(run.output);
    // Each line of output is a clip index followed by x, y, width and height. A clip without bars
    // has no line and keeps its empty list.
    for (std::size_t n; lines >> n;) {
        Bar b{};
        ASSERT_TRUE(lines >> b.x >> b.y >> b.w >> b.h);
        // Checked before the index is used, since a stray number from the script would write
        // outside the vector.
        ASSERT_LT(n, expected.size());
        expected[n].push_back(b);
    }
    std::size_t total = 0;
    for (std::size_t n = 0; n < drawn.size(); ++n) {
        // Stops the test on a different count, because the loop below uses one index for both
        // lists.
        ASSERT_EQ(drawn[n].size(), expected[n].size()) << "clip " << n;
        total += drawn[n].size();
        for (std::size_t i = 0; i < drawn[n].size(); ++i) {
            // A thousandth of a pixel leaves room for the rounding of float coordinates and of
            // numbers passed as text.
            EXPECT_NEAR(drawn[n][i].x, expected[n][i].x, 1e-3) << n << " bar " << i;
            EXPECT_NEAR(drawn[n][i].y, expected[n][i].y, 1e-3) << n << " bar " << i;
            EXPECT_NEAR(drawn[n][i].w, expected[n][i].w, 1e-3) << n << " bar " << i;
            EXPECT_NEAR(drawn[n][i].h, expected[n][i].h, 1e-3) << n << " bar " << i;
        }
    }
    // Two empty results would agree on every clip; needing over 1000 bars, about 25 a clip, keeps
    // the comparison from passing on nothing.
    EXPECT_GT(total, 1000u);
}

}  // namespace
}  // namespace vantor_app::editor::timeline
