/*
 * Gathers the colour settings of the selected clip into a plain ColourColumn, then draws that as
 * sliders, sections and buttons. colour_column does the reading: it looks up effects by kind,
 * takes defaults where an effect is absent, and decides which rows the simple mode hides. The
 * section builders below it turn those rows into widgets, whose handlers dispatch actions and
 * leave the document alone. render_colour_column ties the two steps together and uses the same
 * clip time for the values shown and for the basic sliders' edits.
 */
#include "vantor_app/editor/views/panels/colour_column.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "document/effect_catalog.hpp"
#include "platform/ui/div.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "ui/widgets/button.hpp"
#include "ui/widgets/section.hpp"
#include "ui/widgets/slider.hpp"
#include "vantor_app/editor/state/actions.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/control_actions.hpp"
#include "vantor_app/editor/state/curve_sliders.hpp"
#include "vantor_app/editor/state/listeners.hpp"
#include "vantor_app/editor/state/selected_clip.hpp"
#include "vantor_app/editor/views/panels/clip_inspector.hpp"
#include "vantor_app/editor/views/panels/colour_look.hpp"
#include "vantor_app/editor/views/panels/placeholder.hpp"
#include "vantor_app/editor/views/panels/row_builders.hpp"

namespace vantor_app::editor::panels {

namespace pui = platform::ui;
namespace doc = document;
using ui::AppText;

namespace {

// One heading and the parameters under it. The array has a fixed size, so shorter groups are
// padded with empty names, which colour_column skips.
struct Group {
    AppText heading;
    std::array<std::string_view, 6> names;
};

// The names must match parameters of the "color.basic" effect, as a name that the effect does not
// define gets no row. The order here is the order on screen.
constexpr std::array<Group, 3> groups{{
    {AppText::colour_section_light,
     {"exposure", "contrast", "highlights", "shadows", "whites", "blacks"}},
    {AppText::colour_section_colour, {"temperature", "tint", "saturation", "vibrance", {}, {}}},
    {AppText::colour_section_finish, {"faded", "sharpness", "vignette", {}, {}, {}}},
}};

// Simple mode drops these five of the thirteen names above, which leaves four rows under light,
// three under colour and vignette alone under finish.
constexpr std::array<std::string_view, 5> advanced_only{"whites", "blacks", "tint", "faded",
                                                        "sharpness"};

// Indexed by the curve slider's number, so the order must follow the positions that curve_slider_x
// returns for 0, 1 and 2.
constexpr std::array<AppText, 3> curve_labels{
    AppText::colour_dark_tones, AppText::colour_middle_tones, AppText::colour_bright_tones};

// Returns the first match when a clip has several effects of one kind, and null when it has none.
// The pointer leads into the clip's own list, so it is good only while that list is.
const doc::Effect* first_of_kind(const doc::ClipBody& clip, std::string_view kind) {
    for (const doc::Effect& effect : *clip.effects)
        if (effect.kind == kind) return &effect;
    return nullptr;
}

}  // namespace

// Reads the curve at x by a straight line between the two neighbouring points, which must be
// sorted by x. With points (0, 0), (0.5, 0.6) and (1, 1), an x of 0.25 lies halfway along the
// first piece and gives 0.3. Fewer than two points, or an x outside them, gives x back, which
// means no change.
double curve_y(std::span<const std::array<double, 2>> points, double x) {
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const auto [x0, y0] = points[i];
        const auto [x1, y1] = points[i + 1];
        // Two points with the same x would divide by zero, so the first one's y is used.
        if (x0 <= x && x <= x1) return y0 + (x0 < x1 ? (x - x0) / (x1 - x0) : 0) * (y1 - y0);
    }
    return x;
}

std::uint16_t basic_param_decimals(std::string_view name) {
    return name == "exposure" ? 2 : 0;
}

// Builds the column's data without drawing anything. Basic values are read at time t, which counts
// from the clip's start.
ColourColumn colour_column(const doc::ClipBody& clip, base::Time t, bool advanced) {
    const doc::EffectDef& basic_def = *doc::EffectDef::by_id("color.basic");
    const doc::Effect* basic = first_of_kind(clip, "color.basic");
    ColourColumn column;
    for (const Group& group : groups) {
        ColourGroupRows rows{group.heading, {}};
        for (const std::string_view name : group.names) {
            if (name.empty()) continue;
            if (!advanced && std::ranges::find(advanced_only, name) != advanced_only.end())
                continue;
            const doc::ParamDef* def = basic_def.param(name);
            if (!def) continue;
            // A clip without the effect still gets its rows, showing the defaults, so a slider is
            // there to be moved before the effect exists.
            const double value =
                basic ? doc::Effect::param_number_at(basic->params, *def, t) : def->default_value;
            // The id joins the parameter and the clip, such as "cc-exposure-7", so the same slider
            // on another clip is a different element.
            rows.rows.push_back({"cc-" + std::string(name) + "-" + std::to_string(clip.id),
                                 std::string(name), std::string(def->label()),
                                 std::string(def->unit), value, def->min, def->max,
                                 def->default_value, basic_param_decimals(name)});
        }
        column.groups.push_back(std::move(rows));
    }
    // Simple mode stops here, with no curve rows and without looking for a colour file.
    if (!advanced) return column;
    const doc::Effect* curves = first_of_kind(clip, "color.curves");
    const std::vector<std::array<double, 2>> points =
        doc::Effect::param_values_at(curves ? curves->params : doc::ParamMap{}, "master");
    for (int i = 0; i < 3; ++i) {
        const double x = curve_slider_x(i);
        // The slider shows how far the curve lies above or below the straight line, in hundredths:
        // at x 0.25 a curve value of 0.3 shows as 5, and an untouched curve shows as 0.
        column.curves.push_back({"curve-" + std::to_string(i) + "-" + std::to_string(clip.id), i,
                                 curve_labels[std::size_t(i)], (curve_y(points, x) - x) * 100});
    }
    column.colour_file = true;
    column.has_lut = first_of_kind(clip, "color.lut") != nullptr;
    return column;
}

namespace {

pui::AnyElement heading(AppText text) {
    return pui::div().text_size(12).line_height(16).font_weight(600).pt(4).child(
        std::string(ui::app_texts(text)));
}

// The handler copies the parameter's name, because the row belongs to a column that is gone once
// drawing ends. It also keeps t, so the edit applies to the time whose value was shown.
pui::AnyElement basic_slider(EditorCx& cx, const ColourSliderRow& row, std::uint64_t clip,
                             base::Time t) {
    return ranged_slider(row.id, row.label, row.value, {row.min, row.max, row.reset, row.decimals},
                         row.unit)
        .on_change(dispatching<double>([clip, name = std::string(row.name), t](double value) {
            return vantor_edits::SetColourBasic(clip, name, t, value);
        }))
        .render(cx.window, cx.app());
}

pui::AnyElement basic_section(EditorCx& cx, const ColourColumn& column, std::uint64_t clip,
                              base::Time t) {
    const doc::EffectDef& def = *doc::EffectDef::by_id("color.basic");
    ui::components::section::Section section(pui::ElementId("colour-basic"),
                                             std::string(def.name()));
    section = std::move(section).description(std::string(def.description()));
    for (const ColourGroupRows& group : column.groups) {
        section = std::move(section).child(heading(group.heading));
        for (const ColourSliderRow& row : group.rows)
            section = std::move(section).child(basic_slider(cx, row, clip, t));
    }
    return std::move(section).render(cx.window, cx.app());
}

// The sliders run from -25 to 25, a shift of up to a quarter of the curve's height. The action
// receives the number in slider units, together with the slider's index, and not as a point on the
// curve.
pui::AnyElement curves_section(EditorCx& cx, const ColourColumn& column, std::uint64_t clip) {
    const doc::EffectDef& def = *doc::EffectDef::by_id("color.curves");
    ui::components::section::Section section(pui::ElementId("curves"), std::string(def.name()));
    section = std::move(section).description(std::string(def.description()));
    for (const CurveSliderRow& row : column.curves)
        section = std::move(section).child(
            ranged_slider(row.id, std::string(ui::app_texts(row.label)), row.value, {-25, 25, 0, 0})
                .on_change(dispatching<double>([clip, index = row.index](double value) {
                    return vantor_edits::SetColourCurve(clip, index, value);
                }))
                .render(cx.window, cx.app()));
    return std::move(section).render(cx.window, cx.app());
}

using ui::components::button::Button;
using ui::components::button::ButtonVariant;

pui::AnyElement colour_file_section(EditorCx& cx, const ColourColumn& column, std::uint64_t clip) {
    const doc::EffectDef& def = *doc::EffectDef::by_id("color.lut");
    const std::string load = std::string(ui::app_texts(AppText::use_colour_file));
    // The catalogue may give a path where the button wants a bare name, so "icons/name.svg"
    // becomes "name". The prefix of 6 characters and the ending of 4 are tested separately, and a
    // name with neither passes through unchanged.
    std::string icon(def.icon);
    if (icon.starts_with("icons/")) icon = icon.substr(6);
    if (icon.ends_with(".svg")) icon.resize(icon.size() - 4);
    ui::components::section::Section section(pui::ElementId("lut"), std::string(def.name()));
    section =
        std::move(section)
            .description(std::string(def.description()))
            .child(Button(pui::ElementId("load-lut"), load)
                       .variant(ButtonVariant::Secondary)
                       .icon(icon)
                       .tooltip({load, std::string(def.description()), std::nullopt, "LUT, .cube"})
                       .on_click(dispatch_button<vantor::LoadLut>())
                       .render(cx.window, cx.app()));
    // The remove button appears only when the clip has a "color.lut" effect. Its action names the
    // clip, while the load action above carries no clip id.
    if (column.has_lut)
        section = std::move(section).child(
            Button(pui::ElementId("clear-lut"),
                   std::string(ui::app_texts(AppText::remove_colour_file)))
                .variant(ButtonVariant::Ghost)
                .on_click(dispatching<>([clip] { return vantor_edits::ClearLut(clip); }))
                .render(cx.window, cx.app()));
    return std::move(section).render(cx.window, cx.app());
}

// Both buttons dispatch actions without a clip id, so unlike the sliders they do not fix the clip
// at the time of drawing.
pui::AnyElement copy_and_reset(EditorCx& cx) {
    const std::string copy = std::string(ui::app_texts(AppText::copy_colour));
    return pui::div()
        .flex_row()
        .flex_wrap()
        .items_center()
        .gap(8)
        .child(Button(pui::ElementId("copy-colour"), copy)
                   .variant(ButtonVariant::Secondary)
                   .tooltip({copy, std::string(ui::app_texts(AppText::copy_colour_tip)),
                             std::nullopt, std::nullopt})
                   .on_click(dispatch_button<vantor::CopyColour>())
                   .render(cx.window, cx.app()))
        .child(Button(pui::ElementId("reset-colour"),
                      std::string(ui::app_texts(AppText::reset_colour)))
                   .variant(ButtonVariant::Ghost)
                   .on_click(dispatch_button<vantor::ResetColour>())
                   .render(cx.window, cx.app()));
}

}  // namespace

pui::AnyElement render_colour_column(EditorCx& cx) {
    const std::optional<SelectedClip> selected = selected_clip(cx.editor);
    // Colour applies to pictures, so a clip on an audio track gets the same placeholder as no
    // selection at all.
    if (!selected || selected->on_audio_track)
        return render_inspector_placeholder(cx.window, cx.app(), colour_placeholder);
    const doc::Clip& clip = *selected->clip;
    const doc::Project* project = active_project(cx.editor);
    const doc::Sequence* sequence = project ? active_sequence(*project) : nullptr;
    if (!sequence) return render_inspector_placeholder(cx.window, cx.app(), colour_placeholder);
    const bool advanced = ui::advanced_mode_enabled(cx.app());
    // Worked out once and shared by the sections below, so they agree on the clip's state.
    const ColourColumn column = colour_column(clip, selected->time_in_clip, advanced);
    pui::Div out = pui::div().flex_col().gap(12).p(12);
    out = std::move(out)
              .child(render_clip_heading(cx, clip, *sequence))
              .child(basic_section(cx, column, clip.id, selected->time_in_clip))
              .child(render_colour_look(cx, clip, selected->time_in_clip));
    // Must use the same setting that was passed to colour_column, since that is what filled the
    // curve rows and the colour file state these two sections read.
    if (advanced)
        out = std::move(out)
                  .child(curves_section(cx, column, clip.id))
                  .child(colour_file_section(cx, column, clip.id));
    return std::move(out).child(copy_and_reset(cx));
}

}  // namespace vantor_app::editor::panels
