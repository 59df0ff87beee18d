// Random cases of the playhead's frame grid and of snapping, checked by Python models over
// exact fractions.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "timeline_fixture.hpp"
#include "vantor_app/editor/commands/navigation.hpp"
#include "vantor_app/editor/commands/snapping.hpp"

namespace vantor_app::editor {
namespace {

using ai::testing::ProjectBuilder;
using base::Time;

// Writes the exact fraction, such as 5/1, so the model gets the value without any decimal
// rounding.
std::string text(Time t) {
    return std::to_string(t.num) + "/" + std::to_string(t.den);
}

// The shortest text that reads back as the same double.
std::string text(double v) {
    // Large enough for every double, whose shortest form takes at most 24 characters, so the error
    // code of to_chars needs no look.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    return std::string(buffer, end);
}

// In JSON a fraction has to travel as a string, since 1/2 is no JSON number.
std::string quoted(Time t) {
    return "\"" + text(t) + "\"";
}

// The model's verdict on the lines: empty when every line agrees.
std::string run_model(const char* script, const std::string& lines) {
    // Must live until the model has run, as the input file lies in this directory.
    base::test::ScratchDir scratch;
    const std::filesystem::path input = scratch.path() / "cases.txt";
    std::FILE* file = std::fopen(input.c_str(), "w");
    std::fwrite(lines.data(), 1, lines.size(), file);
    // Closing flushes the buffered text, so the model started next reads all of it.
    std::fclose(file);
    const base::test::CommandRun run =
        base::test::run_command(std::string(LUMORA_PYTHON) + " " LUMORA_TEST_DATA "/" + script +
                                " < '" + input.string() + "'");
    // The callers expect an empty string. Putting the exit status in front makes a crashed model
    // fail the test even when it printed nothing.
    return run.status == 0 ? run.output : "exit " + std::to_string(run.status) + "\n" + run.output;
}

// Picks a denominator, then a numerator evenly within the range. The bounds are cut towards zero:
// 0.01 to 2 gives 480 to 96000 over 48000, but 0 to 2 over 1, so a time of zero can come out
// although the range starts above it.
Time random_time(std::mt19937_64& random, double from_seconds, double to_seconds) {
    static constexpr std::int64_t dens[] = {1, 1000, 1'000'000, 48000, 1'001'000, 90000};
    const std::int64_t den = dens[random() % std::size(dens)];
    std::uniform_int_distribution<std::int64_t> num(std::int64_t(from_seconds * double(den)),
                                                    std::int64_t(to_seconds * double(den)));
    return Time::normalize(num(random), den);
}

// Writes 1700 cases for each of six rates, one line of nine fields per case: rate, drop flag,
// time, step count, snapped time, step target, entry text and the time read back from that text.
TEST(TimelineModels, SnapStepAndEntryAgreeWithFractions) {
    struct Rate {
        document::FrameRate rate;
        bool drop;
    };
    // 30000/1001 stands here twice, with and without drop-frame timecode.
    const std::vector<Rate> rates{{{24000, 1001}, false}, {{30000, 1001}, false},
                                  {{30000, 1001}, true},  {{25, 1}, false},
                                  {{60, 1}, false},       {{1, 1}, false}};
    // The fixed seed repeats the same cases on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937_64 random(20261228);
    std::string lines;
    for (const Rate& r : rates) {
        ProjectBuilder b(r.rate, 1, 1);
        b.sequence().video.drop_frame = r.drop;
        testing::TimelineWindow f(b);
        const document::Sequence& sequence = f.sequence();
        for (int i = 0; i < 1700; ++i) {
            // Starts at -1, so times before zero are tried as well.
            const Time t = random_time(random, -1, 4000);
            // The remainder is 0 to 200, which gives steps from -100 to 100, zero included.
            const std::int64_t n = std::int64_t(random() % 201) - 100;
            const std::string entry_text = timecode_entry_text(sequence, t);
            const auto entry = timecode_entry_time(sequence.video, entry_text);
            ASSERT_TRUE(entry) << entry_text;
            lines += std::to_string(r.rate.num) + " " + std::to_string(r.rate.den) + " " +
                     (r.drop ? "1 " : "0 ") + text(t) + " " + std::to_string(n) + " " +
                     text(snap_to_frame(f.editor(), t)) + " " +
                     text(frame_step_target(r.rate, t, n)) + " " + entry_text + " " + text(*entry) +
                     "\n";
        }
    }
    EXPECT_EQ(run_model("frame_grid_model.py", lines), "");
}

// Each round builds a random sequence, asks for the nearest snap point and writes the question and
// the answer as one JSON line. The model then runs once over all 10000 lines.
TEST(TimelineModels, SnappingAgreesWithABruteForceSearch) {
    std::mt19937_64 random(66);
    std::string lines;
    for (int i = 0; i < 10000; ++i) {
        ProjectBuilder b({30, 1}, 2, 1);
        std::string clips;
        std::vector<std::uint64_t> excluded;
        std::uint64_t id = 10;
        for (const std::uint64_t track : {2, 3, 4}) {
            Time at = random_time(random, 0, 3);
            for (std::uint64_t k = random() % 9; k > 0; --k, ++id) {
                const Time length = random_time(random, 0.01, 2);
                // The skip still runs the loop's step, so ids may have gaps but never repeat.
                if (length <= Time{}) continue;
                b.add(track, id, at, length);
                // About a quarter of the clips are excluded. The model gets them too, marked true,
                // and has to leave them out by itself.
                const bool out = random() % 4 == 0;
                if (out) excluded.push_back(id);
                clips += std::string(clips.empty() ? "" : ", ") + "[" + std::to_string(id) + ", " +
                         quoted(at) + ", " + quoted(at + length) + ", " + (out ? "true" : "false") +
                         "]";
                // The gap may be zero, so some clips touch and offer the same time twice as a snap
                // point.
                at = at + length + random_time(random, 0, 1);
            }
        }
        std::string markers;
        for (std::uint64_t k = random() % 3; k > 0; --k) {
            const Time m = random_time(random, 0, 10);
            b.marker(m, "M");
            markers += std::string(markers.empty() ? "" : ", ") + quoted(m);
        }
        std::string range = "null";
        if (random() % 2 == 0) {
            const Time start = random_time(random, 0, 8);
            // May be zero, and then both ends of the range are the same point.
            const Time length = random_time(random, 0, 2);
            b.sequence().in_out = base::TimeRange{start, length};
            range = "[" + quoted(start) + ", " + quoted(start + length) + "]";
        }
        const Time playhead = random_time(random, 0, 10);
        // Even on a logarithmic scale: a zoom between 0.5 and about 31.6 is as likely as one
        // between 31.6 and 2000. An even draw would hardly ever give a small zoom.
        const double zoom = std::exp(
            std::uniform_real_distribution<double>(std::log(0.5), std::log(2000.0))(random));
        const Time t = random_time(random, -0.2, 10.5);
        const document::Project project = b.build();
        const std::vector<Time> points =
            snap_candidates(*project.timeline.sequences->front(), excluded, playhead, t);
        const std::optional<Time> snapped = nearest_snap_point(points, t, snap_threshold(zoom));
        // A null for the snapped time says that no point was near enough, and the model must agree
        // with that as well.
        lines += "{\"zoom\": " + text(zoom) + ", \"t\": " + quoted(t) +
                 ", \"playhead\": " + quoted(playhead) + ", \"clips\": [" + clips +
                 "], \"markers\": [" + markers + "], \"range\": " + range +
                 ", \"snapped\": " + (snapped ? quoted(*snapped) : std::string("null")) + "}\n";
    }
    EXPECT_EQ(run_model("snap_model.py", lines), "");
}

}  // namespace
}  // namespace vantor_app::editor
