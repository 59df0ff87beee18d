#pragma once
// The ways to begin from the start screen: the seven goals, each with its sequence format and
// guide steps, and the six sequence presets. Pure tables and the projects they make; the
// editor's steps that open them are in new_project_steps.hpp.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "document/frame_rate.hpp"
#include "document/project.hpp"
#include "document/sequence.hpp"
#include "media/picture_size.hpp"
#include "ui/i18n/app_texts.hpp"

namespace vantor_app::editor {

// A start-screen goal, stored as its byte; 255 is no goal.
enum class StarterGoal : std::uint8_t {
    short_video = 0,
    trim = 1,
    holiday = 2,
    subtitles = 3,
    music_titles = 4,
    youtube = 5,
    slideshow = 6,
};
inline constexpr std::uint8_t no_goal_byte = 255;

// The goal of a byte; none beyond the seventh.
std::optional<StarterGoal> starter_goal(std::uint8_t byte);

using media::PictureSize;

struct GoalRow {
    // "short", "trim", …; the guide's key is "vantor-" followed by it.
    std::string_view id;
    ui::AppText title;
    ui::AppText about;
    PictureSize size;
    document::FrameRate rate;
    // Guide step ids in order: "import", "place", "split", "delete", "play", "title",
    // "captions", "arrange", "transition", "music", "colour", "export".
    std::span<const std::string_view> steps;
};

const GoalRow& goal_row(StarterGoal goal);

// The text of one of the goal's steps ("captions" reads "Import or type the captions" for the
// subtitles goal); a step id of no goal gives its own id back as none.
std::optional<ui::AppText> guide_step_text(StarterGoal goal, std::string_view step);

struct SequencePreset {
    std::string_view id;
    PictureSize size;
    document::FrameRate rate;
    ui::AppText label;  // "Widescreen HD", …
};

// hd, uhd, vertical, portrait, square, hd720; the size cards offer the first five.
std::span<const SequencePreset> sequence_presets();

// "{w} × {h}, {fps} frames a second" in the interface language; a whole rate without decimals,
// another with two ("29.97").
std::string format_sequence_summary(PictureSize size, document::FrameRate rate);

// Drop-frame timecode suits the rate: 30000/1001 and its multiples over 1001.
bool drop_frame_rate(document::FrameRate rate);

// Square pixels, drop frame as the rate suits.
document::VideoFormat sequence_format(PictureSize size, document::FrameRate rate);

// A project of one sequence named "Sequence 1" in the interface language in that format.
document::Project starter_project(PictureSize size, document::FrameRate rate);

}  // namespace vantor_app::editor
