#pragma once
// The Colour workspace's tools for the selected video clip: the basic light and colour
// sliders in three groups, the colour look, in the advanced mode the curve sliders and the
// colour file buttons, then copy and reset. The model reads the clip at its clip-local time.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/time.hpp"
#include "document/clip.hpp"
#include "platform/ui/element.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor::panels {

struct ColourSliderRow {
    std::string id;    // "cc-{name}-{clip}"
    std::string name;  // the "color.basic" parameter
    std::string label;
    std::string unit;
    double value = 0;  // held within the definition's range
    double min = 0, max = 0, reset = 0;
    std::uint16_t decimals = 0;  // 2 for exposure
};

struct ColourGroupRows {
    ui::AppText heading = ui::AppText::colour_section_light;
    std::vector<ColourSliderRow> rows;
};

struct CurveSliderRow {
    std::string id;  // "curve-{i}-{clip}"
    int index = 0;
    ui::AppText label = ui::AppText::colour_dark_tones;
    double value = 0;  // (curve at x - x) x 100
};

struct ColourColumn {
    // Light, Colour and Finish; the simple mode leaves out whites, blacks, tint, faded and
    // sharpness.
    std::vector<ColourGroupRows> groups;
    // Advanced mode only.
    std::vector<CurveSliderRow> curves;
    bool colour_file = false;  // the colour file section is shown
    bool has_lut = false;      // the clip has a "color.lut" effect
};

// The decimals a "color.basic" parameter shows: 2 for exposure, 0 for the others.
std::uint16_t basic_param_decimals(std::string_view name);

ColourColumn colour_column(const document::ClipBody& clip, base::Time t, bool advanced);

// The first pair of neighbours x0 <= x <= x1, linearly between them (y0 when x0 == x1); x when
// no pair holds x.
double curve_y(std::span<const std::array<double, 2>> points, double x);

// The column for the selected clip, or the "Select a video clip" placeholder without a
// selected clip or for a clip on an audio track.
platform::ui::AnyElement render_colour_column(EditorCx& cx);

}  // namespace vantor_app::editor::panels
