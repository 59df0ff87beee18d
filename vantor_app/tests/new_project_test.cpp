/*
 * Checks what a new project starts from: the goals with their format and guide, the sequence
 * presets, and the rule for drop-frame rates. The expected values are written out as tables and
 * compared row by row with what the lookups return, so a changed format, step or order has to be
 * changed here too. Goals lead to guides, whose texts come out in the interface language; presets
 * lead to a project with one sequence. The language is shared by the whole process, so a test that
 * changes it does so through a guard that sets it back to English.
 */
#include "vantor_app/editor/state/new_project.hpp"

#include <gtest/gtest.h>

#include "ui/i18n/language.hpp"
#include "vantor_app/editor/state/guide.hpp"

namespace vantor_app::editor {
namespace {

// Sets the interface language for a scope. The destructor goes back to English, not to the
// language before, and it also runs when a failed ASSERT leaves the test early, so later tests
// still find English.
struct Language {
    explicit Language(ui::UiLanguage language) { ui::set_ui_language(language); }
    ~Language() { ui::set_ui_language(ui::UiLanguage::en); }
};

TEST(StarterGoals, EachOpensItsFormatAndGuide) {
    Language english(ui::UiLanguage::en);
    struct Row {
        // The goal as a number. 0 to 6 name the goals; 7, one past the last, and no_goal_byte must
        // give no goal.
        std::uint8_t byte;
        std::string_view key;
        std::string_view title;
        PictureSize size;
        document::FrameRate rate;
        std::vector<std::string_view> steps;
        std::string_view last_text;
    };
    // The short is the one upright format, 1080 x 1920 at 30 frames a second; the other six are
    // 1920 x 1080 at 25.
    const Row rows[] = {
        {0,
         "vantor-short",
         "Make a short for social media",
         {1080, 1920},
         {30, 1},
         {"import", "place", "split", "title", "captions", "export"},
         "Export"},
        {1,
         "vantor-trim",
         "Trim a long recording",
         {1920, 1080},
         {25, 1},
         {"import", "split", "delete", "play", "export"},
         "Export"},
        {2,
         "vantor-holiday",
         "Cut together holiday clips",
         {1920, 1080},
         {25, 1},
         {"import", "place", "arrange", "transition", "music", "export"},
         "Export"},
        {3,
         "vantor-subtitles",
         "Add subtitles",
         {1920, 1080},
         {25, 1},
         {"import", "place", "captions", "export"},
         "Export"},
        {4,
         "vantor-music-titles",
         "Add music and titles",
         {1920, 1080},
         {25, 1},
         {"import", "place", "music", "title", "export"},
         "Export"},
        {5,
         "vantor-youtube",
         "Export for YouTube",
         {1920, 1080},
         {25, 1},
         {"import", "place", "colour", "export"},
         "Export"},
        {6,
         "vantor-slideshow",
         "Make a slideshow from photos",
         {1920, 1080},
         {25, 1},
         {"import", "place", "transition", "music", "export"},
         "Export"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        const auto goal = starter_goal(row.byte);
        ASSERT_TRUE(goal);
        const GoalRow& table = goal_row(*goal);
        EXPECT_EQ(table.size, row.size);
        EXPECT_EQ(table.rate, row.rate);
        const EditorGuide guide = guide_of_goal(*goal);
        EXPECT_EQ(guide.key, row.key);
        EXPECT_EQ(guide.title, row.title);
        EXPECT_TRUE(guide.done.empty());
        // The counts must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(guide.steps.size(), row.steps.size());
        for (std::size_t i = 0; i < row.steps.size(); ++i)
            EXPECT_EQ(guide.steps[i].id, row.steps[i]);
        EXPECT_EQ(guide.steps.front().text, "Import your clips");
        EXPECT_EQ(guide.steps.back().text, row.last_text);
    }
    EXPECT_FALSE(starter_goal(7));
    EXPECT_FALSE(starter_goal(no_goal_byte));
}

TEST(StarterGoals, StepTextsFollowTheGoalAndTheLanguage) {
    Language english(ui::UiLanguage::en);
    struct Row {
        StarterGoal goal;
        std::string_view step;
        // Empty where the goal has no such step.
        std::optional<std::string_view> text;
    };
    // The text depends on the goal as well as the step: "captions" reads differently for a short
    // and for subtitles, and a trim has no such step at all.
    const Row rows[] = {
        {StarterGoal::short_video, "captions", "Add captions"},
        {StarterGoal::subtitles, "captions", "Import or type the captions"},
        {StarterGoal::short_video, "place", "Put them in the timeline"},
        {StarterGoal::holiday, "arrange", "Drag clips into order"},
        {StarterGoal::holiday, "transition", "Add transitions between clips"},
        {StarterGoal::music_titles, "music", "Add music and let it step back for speech"},
        {StarterGoal::youtube, "colour", "Touch up the colour"},
        {StarterGoal::trim, "delete", "Delete the parts you do not need"},
        {StarterGoal::trim, "play", "Play it to check"},
        {StarterGoal::short_video, "split", "Split where you want to cut"},
        {StarterGoal::short_video, "title", "Add a title"},
        // Not a step of that goal.
        {StarterGoal::trim, "captions", std::nullopt},
        {StarterGoal::trim, "speed", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.step));
        const auto text = guide_step_text(row.goal, row.step);
        ASSERT_EQ(text.has_value(), row.text.has_value());
        if (text) {
            // guide_step_text() gives a text that app_texts() turns into words of the current
            // language, which is why the English guard is needed above.
            EXPECT_EQ(ui::app_texts(*text), *row.text);
        }
    }
    // The guide is built after the switch, so its steps come out in German. Both guards end by
    // setting English, so the order in which they are destroyed does not matter.
    Language german(ui::UiLanguage::de);
    EXPECT_EQ(guide_of_goal(StarterGoal::short_video).steps.front().text, "Clips importieren");
}

TEST(SequencePresets, SixRowsOfSquarePixelsWithoutDropFrame) {
    struct Row {
        std::string_view id;
        PictureSize size;
        document::FrameRate rate;
    };
    const Row rows[] = {
        {"hd", {1920, 1080}, {25, 1}},       {"uhd", {3840, 2160}, {25, 1}},
        {"vertical", {1080, 1920}, {30, 1}}, {"portrait", {1080, 1350}, {30, 1}},
        {"square", {1080, 1080}, {30, 1}},   {"hd720", {1280, 720}, {25, 1}},
    };
    // Checked first because the loop indexes the presets by row; this also fixes their order.
    ASSERT_EQ(sequence_presets().size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const SequencePreset& preset = sequence_presets()[i];
        SCOPED_TRACE(std::string(rows[i].id));
        EXPECT_EQ(preset.id, rows[i].id);
        EXPECT_EQ(preset.size, rows[i].size);
        EXPECT_EQ(preset.rate, rows[i].rate);
        const document::Project project = starter_project(preset.size, preset.rate);
        ASSERT_EQ(project.timeline.sequences->size(), 1u);
        const document::Sequence& sequence = *project.timeline.sequences->front();
        EXPECT_EQ(project.active, sequence.id);
        // The false stands for no drop-frame and {1, 1} for square pixels; neither comes from the
        // preset, which gives just size and rate.
        EXPECT_EQ(sequence.video,
                  (document::VideoFormat{
                      rows[i].size.width, rows[i].size.height, rows[i].rate, false, {1, 1}}));
    }
}

TEST(SequencePresets, TheSequenceIsNamedInTheInterfaceLanguage) {
    // Makes a new project on each call, so the name follows the language at that moment.
    const auto name = [] {
        const document::Project p = starter_project({1080, 1080}, {30, 1});
        return p.timeline.sequences->front()->name;
    };
    EXPECT_EQ(name(), "Sequence 1");
    Language german(ui::UiLanguage::de);
    EXPECT_EQ(name(), "Sequenz 1");
}

TEST(DropFrame, OnlyRatesOverTenOhOneOfWholeThirties) {
    // The numerator must be a multiple of 30000 above zero and the denominator exactly 1001. So
    // 24000/1001 fails on the first part, 0/1001 is no rate at all, and 30000/1000 fails on the
    // second although it looks close.
    const std::pair<document::FrameRate, bool> rows[] = {
        {{30000, 1001}, true},  {{60000, 1001}, true}, {{120000, 1001}, true},
        {{24000, 1001}, false}, {{30, 1}, false},      {{25, 1}, false},
        {{60, 1}, false},       {{0, 1001}, false},    {{30000, 1000}, false},
    };
    for (const auto& [rate, drop] : rows)
        EXPECT_EQ(drop_frame_rate(rate), drop) << rate.num << "/" << rate.den;
}

}  // namespace
}  // namespace vantor_app::editor
