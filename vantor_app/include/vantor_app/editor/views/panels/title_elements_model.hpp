#pragma once
// The shared pieces of the title inspector and the speech panel, as plain data: the title
// colour choices, which one a colour marks and the recent colours as title colours, the motion
// choices and the segment a motion selects, the alignment choices, the time a word click seeks to,
// and when the title's text area takes the stored text again.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/time.hpp"
#include "document/rgba.hpp"
#include "document/title_spec.hpp"
#include "ui/i18n/app_texts.hpp"
#include "ui/theme/recent_colours.hpp"

namespace vantor_app::editor::panels {

// White, black, yellow, red, blue, green and violet, opaque.
std::span<const document::Rgba> title_swatches();
// The first swatch whose red, green and blue equal the colour's exactly.
std::optional<std::size_t> marked_swatch(const document::Rgba& colour);
// The filled recent colours in order, opaque; one whose bytes are a swatch's is that swatch.
std::vector<document::Rgba> recent_title_colours(const ui::RecentColours& recent);

struct MotionChoice {
    document::TitleMotion motion;
    ui::AppText label;
};
// Cut, Fade, Rise, From left, Zoom, Typing.
std::span<const MotionChoice> title_motions();
// The first choice of the motion, else 0.
std::size_t motion_segment(std::span<const MotionChoice> choices, document::TitleMotion motion);

// Left, Centre, Right.
std::span<const ui::AppText> title_alignments();

// A word's start as a time: the seconds in whole microseconds, reduced.
base::Time word_seek_time(double seconds);

// The text the title's input must load: the stored text when it differs from what the input
// last committed or was made with, unless an input method is composing; none otherwise.
std::optional<std::string> title_text_to_load(std::string_view stored, std::string_view last,
                                              bool composing);

}  // namespace vantor_app::editor::panels
