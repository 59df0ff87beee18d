/*
 * Checks how push_run_text joins styled slices into one text with runs that store byte ends, and
 * what values a default RunStyle holds. Each merge case pushes "hello" and then a second slice,
 * and compares the run ends and the joined text.
 */
#include "text/run_style.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace text {
namespace {

RunStyle sized(float size) {
    RunStyle style;
    style.size = size;
    return style;
}

TEST(PushRunText, MergesEqualNeighboursAndKeepsDifferentOnes) {
    RunStyle with_language;
    with_language.language = "de";
    const struct {
        const char* name;
        RunStyle first;
        // Ends are cumulative: "hello" fills bytes 0 to 5 and "world!" ends at 11, so a merge
        // leaves {11} and a split {5, 11}.
        RunStyle second;
        std::string second_slice;
        std::vector<std::uint64_t> ends;
    } cases[] = {
        {"equal styles merge", RunStyle{}, RunStyle{}, "world!", {11}},
        {"another size splits", RunStyle{}, sized(13), "world!", {5, 11}},
        {"an empty slice still adds a run", RunStyle{}, sized(13), "", {5, 5}},
        {"a language only on one side splits", RunStyle{}, with_language, "world!", {5, 11}},
        {"a NaN size never merges, not even with itself",
         sized(NAN),
         sized(NAN),
         "world!",
         {5, 11}},
    };
    for (const auto& c : cases) {
        std::string text;
        std::vector<TextRun> runs;
        push_run_text(text, runs, "hello", c.first);
        push_run_text(text, runs, c.second_slice, c.second);
        std::vector<std::uint64_t> ends;
        for (const TextRun& run : runs) ends.push_back(run.end);
        EXPECT_EQ(ends, c.ends) << c.name;
        EXPECT_EQ(text, "hello" + c.second_slice) << c.name;
    }
}

TEST(RunStyle, DefaultsAreTheProcessWideStyle) {
    // Comparing addresses shows that both calls return one shared object, not equal copies.
    const RunStyle& defaults = default_run_style();
    EXPECT_EQ(&defaults, &default_run_style());
    EXPECT_EQ(defaults, RunStyle{});
    EXPECT_EQ(defaults.family, "Helvetica");
    EXPECT_EQ(defaults.weight, 400);
    EXPECT_EQ(defaults.width, 100);
    EXPECT_EQ(defaults.size, 12.0f);
    EXPECT_EQ(defaults.ligatures, 1);
    EXPECT_FALSE(defaults.language);
}

}  // namespace
}  // namespace text
