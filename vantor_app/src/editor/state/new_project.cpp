/*
 * Holds the tables of starter goals, guide steps and sequence presets, and turns a picture size
 * and frame rate into a summary line, a video format or a new project. Goals are found by
 * position, and the step ids in a goal's row lead to their texts through step_texts, so the tables
 * have to agree with each other and with the StarterGoal values.
 */
#include "vantor_app/editor/state/new_project.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "ui/i18n/decimal_text.hpp"
#include "ui/i18n/plural.hpp"

namespace vantor_app::editor {
namespace {

using namespace std::string_view_literals;
using ui::AppText;

constexpr std::array short_steps = {"import"sv, "place"sv,    "split"sv,
                                    "title"sv,  "captions"sv, "export"sv};
constexpr std::array trim_steps = {"import"sv, "split"sv, "delete"sv, "play"sv, "export"sv};
constexpr std::array holiday_steps = {"import"sv,     "place"sv, "arrange"sv,
                                      "transition"sv, "music"sv, "export"sv};
constexpr std::array subtitles_steps = {"import"sv, "place"sv, "captions"sv, "export"sv};
constexpr std::array music_titles_steps = {"import"sv, "place"sv, "music"sv, "title"sv, "export"sv};
constexpr std::array youtube_steps = {"import"sv, "place"sv, "colour"sv, "export"sv};
constexpr std::array slideshow_steps = {"import"sv, "place"sv, "transition"sv, "music"sv,
                                        "export"sv};

constexpr PictureSize wide{1920, 1080};
constexpr document::FrameRate pal{25, 1};

// A row's position is its StarterGoal value, because goal_row indexes with it. Adding or moving a
// row therefore needs the same change in the enum.
const std::array<GoalRow, 7> goals = {{
    {"short", AppText::goal_short, AppText::goal_short_about, {1080, 1920}, {30, 1}, short_steps},
    {"trim", AppText::goal_trim, AppText::goal_trim_about, wide, pal, trim_steps},
    {"holiday", AppText::goal_holiday, AppText::goal_holiday_about, wide, pal, holiday_steps},
    {"subtitles", AppText::goal_subtitles, AppText::goal_subtitles_about, wide, pal,
     subtitles_steps},
    {"music-titles", AppText::goal_music_titles, AppText::goal_music_titles_about, wide, pal,
     music_titles_steps},
    {"youtube", AppText::goal_youtube, AppText::goal_youtube_about, wide, pal, youtube_steps},
    {"slideshow", AppText::goal_slideshow, AppText::goal_slideshow_about, wide, pal,
     slideshow_steps},
}};

struct StepText {
    std::string_view id;
    AppText text;
};

// Every id used in a goal's steps needs a row here, since guide_step_text dereferences the search
// result without testing for the end.
constexpr std::array<StepText, 12> step_texts = {{
    {"import", AppText::checklist_import},
    {"place", AppText::checklist_timeline},
    {"split", AppText::checklist_split},
    {"delete", AppText::checklist_delete},
    {"play", AppText::checklist_play},
    {"title", AppText::checklist_title},
    {"captions", AppText::checklist_captions},
    {"arrange", AppText::checklist_order},
    {"transition", AppText::checklist_transitions},
    {"music", AppText::checklist_music},
    {"colour", AppText::checklist_colour},
    {"export", AppText::checklist_export},
}};

// The order carries meaning: open_preferred_project uses the stored preference as an index, so
// moving a row changes what a saved choice selects. Preference 1 gives "uhd".
constexpr std::array<SequencePreset, 6> presets = {{
    {"hd", {1920, 1080}, {25, 1}, AppText::format_hd},
    {"uhd", {3840, 2160}, {25, 1}, AppText::format_4k},
    {"vertical", {1080, 1920}, {30, 1}, AppText::format_vertical},
    {"portrait", {1080, 1350}, {30, 1}, AppText::format_portrait},
    {"square", {1080, 1080}, {30, 1}, AppText::format_square},
    {"hd720", {1280, 720}, {25, 1}, AppText::format_720p},
}};

}  // namespace

// With seven goals, bytes 0 to 6 convert and 7 or more give nothing. goal_row does no range check
// of its own, so a raw byte should pass through here first.
std::optional<StarterGoal> starter_goal(std::uint8_t byte) {
    if (byte >= goals.size()) return std::nullopt;
    return static_cast<StarterGoal>(byte);
}

const GoalRow& goal_row(StarterGoal goal) {
    return goals[static_cast<std::size_t>(goal)];
}

// A step outside the goal's own list gives nothing even when step_texts knows it, as with "play"
// for the short goal.
std::optional<ui::AppText> guide_step_text(StarterGoal goal, std::string_view step) {
    if (std::ranges::find(goal_row(goal).steps, step) == goal_row(goal).steps.end())
        return std::nullopt;
    // In this goal the captions step means importing existing captions, so it replaces the general
    // text.
    if (goal == StarterGoal::subtitles && step == "captions")
        return AppText::checklist_import_captions;
    return std::ranges::find(step_texts, step, &StepText::id)->text;
}

std::span<const SequencePreset> sequence_presets() {
    return presets;
}

std::string format_sequence_summary(PictureSize size, document::FrameRate rate) {
    const ui::UiLanguage language = ui::ui_language();
    const std::string w = ui::decimal_text(size.width, 0, language);
    const std::string h = ui::decimal_text(size.height, 0, language);
    // Rates with a denominator of 1 get no decimals and others get two, so 25/1 shows as 25 while
    // 30000/1001 is rounded to hundredths.
    const std::string fps = ui::decimal_text(rate.fps(), rate.den == 1 ? 0 : 2, language);
    return ui::fill_placeholders(ui::app_texts(AppText::format_summary),
                                 {{"w", w}, {"h", h}, {"fps", fps}});
}

bool drop_frame_rate(document::FrameRate rate) {
    // 30000/1001 and 60000/1001 pass, while 24000/1001 fails on the remainder and 30/1 on the
    // denominator. The zero test is needed because 0 also divides evenly.
    return rate.den == 1001 && rate.num % 30000 == 0 && rate.num != 0;
}

document::VideoFormat sequence_format(PictureSize size, document::FrameRate rate) {
    // The drop-frame flag is derived from the rate here, so callers cannot pass one that
    // contradicts it.
    return document::VideoFormat{size.width, size.height, rate, drop_frame_rate(rate), {1, 1}};
}

document::Project starter_project(PictureSize size, document::FrameRate rate) {
    return document::Project::with_sequence(
        std::string(ui::app_texts(AppText::first_sequence_name)), sequence_format(size, rate));
}

}  // namespace vantor_app::editor
