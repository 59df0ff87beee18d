/*
 * Holds the fixed colour, motion and alignment choices for titles and finds the place of a stored
 * value in them. The tables are constants at namespace scope, so the spans handed out stay valid
 * after the call. The remaining functions are stateless decisions about recent colours, seek times
 * and when a text field needs loading.
 */
#include "vantor_app/editor/views/panels/title_elements_model.hpp"

#include <algorithm>
#include <array>

#include "vantor_app/editor/state/panel_colour.hpp"

namespace vantor_app::editor::panels {

using ui::AppText;

namespace {

constexpr std::array<document::Rgba, 7> swatches{{
    {1.0f, 1.0f, 1.0f, 1.0f},
    {0.0f, 0.0f, 0.0f, 1.0f},
    {1.0f, 0.82f, 0.25f, 1.0f},
    {0.88f, 0.2f, 0.17f, 1.0f},
    {0.23f, 0.51f, 0.96f, 1.0f},
    {0.13f, 0.65f, 0.35f, 1.0f},
    {0.55f, 0.36f, 0.96f, 1.0f},
}};

using M = document::TitleMotion;
constexpr std::array<MotionChoice, 6> motions{{
    {M::None, AppText::animation_cut},
    {M::Fade, AppText::animation_fade},
    {M::Rise, AppText::animation_rise},
    {M::FromLeft, AppText::animation_from_left},
    {M::Zoom, AppText::animation_zoom},
    {M::Typewriter, AppText::animation_typing},
}};

constexpr std::array<AppText, 3> alignments{AppText::align_left, AppText::align_centre,
                                            AppText::align_right};

}  // namespace

std::span<const document::Rgba> title_swatches() {
    return swatches;
}

// Compares floats exactly and ignores alpha, so a half-transparent white still marks the white
// swatch.
std::optional<std::size_t> marked_swatch(const document::Rgba& colour) {
    for (std::size_t i = 0; i < swatches.size(); ++i)
        if (swatches[i].r == colour.r && swatches[i].g == colour.g && swatches[i].b == colour.b)
            return i;
    return std::nullopt;
}

std::vector<document::Rgba> recent_title_colours(const ui::RecentColours& recent) {
    std::vector<document::Rgba> colours;
    for (const ui::ColourSlot& slot : recent) {
        if (!slot) continue;
        // A colour that came from a swatch goes back to the table's own floats, or marked_swatch
        // would miss it: 0.82 is byte 209, and 209 / 255 is about 0.8196.
        const auto swatch = std::ranges::find_if(
            swatches, [&](const document::Rgba& s) { return colour_bytes(s) == *slot; });
        colours.push_back(swatch != swatches.end()
                              ? *swatch
                              : document::Rgba{(*slot)[0] / 255.0f, (*slot)[1] / 255.0f,
                                               (*slot)[2] / 255.0f, 1.0f});
    }
    return colours;
}

std::span<const MotionChoice> title_motions() {
    return motions;
}

// A motion that is not among the choices shows as the first segment.
std::size_t motion_segment(std::span<const MotionChoice> choices, document::TitleMotion motion) {
    const auto it = std::ranges::find(choices, motion, &MotionChoice::motion);
    return it == choices.end() ? 0 : std::size_t(it - choices.begin());
}

std::span<const AppText> title_alignments() {
    return alignments;
}

base::Time word_seek_time(double seconds) {
    return base::time_from_seconds(1'000'000, seconds);
}

// Here last is the text most recently loaded, not what the field now holds. During composition
// nothing is loaded, so half-entered input is not overwritten; the difference remains and a later
// call picks it up.
std::optional<std::string> title_text_to_load(std::string_view stored, std::string_view last,
                                              bool composing) {
    if (composing || stored == last) return std::nullopt;
    return std::string(stored);
}

}  // namespace vantor_app::editor::panels
