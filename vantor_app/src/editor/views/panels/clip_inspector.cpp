/*
 * Builds the inspector for the selected clip, and holds the helpers that turn document values into
 * labels and segment indexes. render_clip_inspector reads the selection, packs the clip, its local
 * time and the advanced setting into one Inspected value, and hands that to the section builders.
 * The sections show values from the document and dispatch vantor_edits actions that carry the
 * clip's id, so the document is not changed while drawing. Segment order is a shared rule: the
 * index helpers and the controls that use them must list their choices in the same order.
 */
#include "vantor_app/editor/views/panels/clip_inspector.hpp"

#include <array>
#include <cmath>
#include <utility>

#include "platform/kit/components/popover.hpp"
#include "platform/ui/div.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "ui/widgets/button.hpp"
#include "ui/widgets/icon_button.hpp"
#include "ui/widgets/section.hpp"
#include "ui/widgets/segmented.hpp"
#include "vantor_app/ai/tool_time.hpp"
#include "vantor_app/editor/state/clip_actions.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/selected_clip.hpp"
#include "vantor_app/editor/views/panels/colour_look.hpp"
#include "vantor_app/editor/views/panels/menus.hpp"
#include "vantor_app/editor/views/panels/placeholder.hpp"
#include "vantor_app/editor/views/panels/row_builders.hpp"
#include "vantor_app/editor/views/timeline/view_colours.hpp"

namespace vantor_app::editor::panels {

namespace pui = platform::ui;
namespace doc = document;
using ui::AppText;
using Tip = ui::components::tooltip::Tip;

// Finds the zoom, in percent, at which the clip's picture covers the whole frame, where 100 is the
// zoom that fits it inside. The ratio of the larger scale to the smaller gives it: a 1440 by 1080
// picture in a 1920 by 1080 sequence has scales 1.3333 and 1, so the result is 133.33. Equal
// shapes give 100.
std::optional<double> fill_zoom(const doc::ClipBody& clip, const doc::Project& project,
                                const doc::Sequence& sequence) {
    double w = 0, h = 0;
    if (const auto* media = std::get_if<doc::MediaSource>(&clip.source)) {
        for (const auto& item : *project.timeline.media)
            if (item->id == media->media) {
                // Raising the size to at least 1 avoids a division by zero below, and leaves a
                // width of 0 to mean that no size was found.
                w = std::max<double>(item->width, 1);
                h = std::max<double>(item->height, 1);
            }
    } else if (const auto* nested = std::get_if<doc::SequenceSource>(&clip.source)) {
        for (const auto& s : *project.timeline.sequences)
            if (s->id == nested->sequence) {
                w = std::max<double>(s->video.width, 1);
                h = std::max<double>(s->video.height, 1);
            }
    }
    // Reached with 0 when the source is neither media nor a nested sequence, or when its id is not
    // in the project's lists.
    if (w == 0) return std::nullopt;
    const double sx = sequence.video.width / w;
    const double sy = sequence.video.height / h;
    const double zoom = 100 * std::max(sx, sy) / std::min(sx, sy);
    // Two decimals are kept, which suits the tolerance of 0.01 in fit_mode_index.
    return std::round(zoom * 100) / 100;
}

// Returns 0 for fit, 1 for fill and 2 for custom, the order of the segments in fit_control. Fit is
// tested first, so a picture with the frame's own shape, whose fill zoom is also 100, shows as
// fit. With a fill of 133.33, a zoom of 133.33 gives 1 and 150 gives 2. Without a fill value,
// anything but 100 is custom.
std::size_t fit_mode_index(double zoom, std::optional<double> fill) {
    if (std::abs(zoom - 100) < 0.01) return 0;
    if (fill && std::abs(zoom - *fill) < 0.01) return 1;
    return 2;
}

// The presets must stay in the order of the segments in speed_control. A ratio that matches none,
// such as 1.5, gives 3, the custom segment; the small tolerance absorbs rounding in the stored
// ratio.
std::size_t speed_preset_index(double ratio) {
    constexpr std::array<double, 3> presets{0.5, 1, 2};
    for (std::size_t i = 0; i < presets.size(); ++i)
        if (std::abs(ratio - presets[i]) < 1e-6) return i;
    return 3;
}

// Looks up the track's label, then leaves the wording to the overload that takes plain values.
std::string clip_span_text(const doc::Sequence& sequence, std::uint64_t clip, base::Time start,
                           base::Time end) {
    return clip_span_text(start, end, track_label(sequence, clip));
}

// Fills the placeholders of the translated text by name, so a translation may put them in any
// order.
std::string clip_span_text(base::Time start, base::Time end, const std::string& track) {
    std::string span(ui::app_texts(AppText::clip_span));
    const auto fill = [&](std::string_view key, const std::string& value) {
        // Replaces the first occurrence; a text that lacks the placeholder stays as it is.
        if (const auto at = span.find(key); at != std::string::npos)
            span.replace(at, key.size(), value);
    };
    fill("{start}", ai::clock_text(start));
    fill("{end}", ai::clock_text(end));
    fill("{track}", track);
    return span;
}

// Searches the video tracks first, then the audio tracks, and names the first track that holds the
// clip. A clip found on no track gives an empty string.
std::string track_label(const doc::Sequence& sequence, std::uint64_t clip) {
    for (const bool audio : {false, true}) {
        const doc::TrackList& tracks = audio ? sequence.audio_tracks : sequence.video_tracks;
        // Each track's search reads only the chunks whose range of ids holds the clip's.
        for (std::size_t i = 0; i < tracks->size(); ++i)
            if (!(*tracks)[i]->clips.indices_of(doc::ClipList::Key::id, {&clip, 1}).empty())
                return track_label(audio, i);
    }
    return {};
}

// Labels count from 1 while indexes count from 0: video index 0 is "V1" and audio index 2 is "A3".
// The label follows the track's position, so it changes when tracks are reordered.
std::string track_label(bool audio, std::size_t index) {
    return (audio ? "A" : "V") + std::to_string(index + 1);
}

// The switch has no default, so a compiler that checks enum switches can point out a newly added
// blend. Luminosity leaves through the final return, which also gives the function a result for a
// value outside the enum.
ui::AppText blend_label(doc::ClipBlend blend) {
    switch (blend) {
        case doc::ClipBlend::Normal:
            return AppText::blend_normal;
        case doc::ClipBlend::Multiply:
            return AppText::blend_multiply;
        case doc::ClipBlend::Screen:
            return AppText::blend_screen;
        case doc::ClipBlend::Overlay:
            return AppText::blend_overlay;
        case doc::ClipBlend::Add:
            return AppText::blend_add;
        case doc::ClipBlend::Lighten:
            return AppText::blend_lighten;
        case doc::ClipBlend::Darken:
            return AppText::blend_darken;
        case doc::ClipBlend::Difference:
            return AppText::blend_difference;
        case doc::ClipBlend::SoftLight:
            return AppText::blend_soft_light;
        case doc::ClipBlend::HardLight:
            return AppText::blend_hard_light;
        case doc::ClipBlend::Color:
            return AppText::blend_color;
        case doc::ClipBlend::Luminosity:
            break;
    }
    return AppText::blend_luminosity;
}

namespace {

std::string text(AppText key) {
    return std::string(ui::app_texts(key));
}

// The last argument is optional extra text for the tip; it is left empty when the caller gives
// none.
Tip tip(AppText title, AppText description, std::optional<std::string> also = std::nullopt) {
    return {text(title), text(description), std::nullopt, std::move(also)};
}

// What the section builders need to know about the clip. It refers to the clip without owning it,
// so it must not outlive the drawing call; handlers copy the id instead. The time is the clip's
// own, not the sequence's, and is where animated values are read.
struct Inspected {
    const doc::Clip& clip;
    base::Time t;
    bool advanced;
    std::uint64_t id() const { return clip.id; }
};

// The selected segment follows the zoom at the current time, so on a clip with an animated zoom it
// can change as the time moves. The handler keeps the fill value used here, so a pick works with
// the same number that decided the selection; it may be empty.
pui::AnyElement fit_control(EditorCx& cx, const Inspected& in, std::optional<double> fill) {
    std::vector<ui::components::segmented::Segment> segments{
        {text(AppText::fit), tip(AppText::fit, AppText::fit_tip), {}},
        {text(AppText::fill_frame), tip(AppText::fill_frame, AppText::fill_frame_tip), {}},
        {text(AppText::custom_fit), tip(AppText::custom_fit, AppText::custom_fit_tip), {}}};
    return ui::components::segmented::SegmentedControl(pui::ElementId("fit-mode"))
        .name(text(AppText::size_and_position))
        .segments(std::move(segments))
        .selected(fit_mode_index(clip_param(in.clip, ClipParam::Zoom).number_at(in.t), fill))
        .full_width()
        .on_change(dispatching<std::size_t>([clip = in.id(), fill](std::size_t pick) {
            return vantor_edits::PickFitMode(clip, pick, fill);
        }))
        .render(cx.window, cx.app());
}

// Axis 0 is x and any other value is y. Both axes live in one point parameter, so the keyframe
// toggles of the two rows show the same state, and only their ids differ.
pui::AnyElement position_row(EditorCx& cx, const Inspected& in, int axis) {
    const doc::Param& position = in.clip.transform->position;
    const doc::Value at = position.value_at(in.t);
    // A value of another type falls back to a default point, since std::get would throw on it.
    const doc::Point point =
        std::holds_alternative<doc::Point>(at) ? std::get<doc::Point>(at) : doc::Point{};
    return render_keyframe_toggle(
        cx, in.id(), !position.keys.empty(), in.t,
        render_inspector_value_row(cx, in.id(), in.t, axis == 0 ? "pos-x" : "pos-y",
                                   text(axis == 0 ? AppText::transform_x : AppText::transform_y),
                                   axis == 0 ? point.x : point.y, axis),
        axis == 0 ? "pos-kf" : "pos-kf-y");
}

// The action says which flip to toggle, not the state wanted, so the button need not pass on what
// it currently shows.
pui::AnyElement flip_button(EditorCx& cx, const Inspected& in, bool vertical) {
    const bool on = vertical ? in.clip.transform->flip_v : in.clip.transform->flip_h;
    return ui::widgets::IconButton(
               pui::ElementId(control_id(vertical ? "flip-v" : "flip-h", in.id())),
               vertical ? "flip-vertical-2" : "flip-horizontal-2")
        .tip(vertical ? tip(AppText::flip_vertical, AppText::flip_vertical_tip)
                      : tip(AppText::flip_horizontal, AppText::flip_horizontal_tip))
        .selected(on)
        .on_click(dispatching<pui::ClickEvent>([clip = in.id(), vertical](const pui::ClickEvent&) {
            return vantor_edits::ToggleClipFlip(clip, vertical);
        }))
        .render(cx.window, cx.app());
}

// The small button that shows the current blend is drawn first and handed to the popup as its
// trigger. Their ids start differently, so the two stay distinct for the same clip.
pui::AnyElement blend_popup(EditorCx& cx, const Inspected& in) {
    ui::components::button::Button trigger(pui::ElementId(control_id("blend-btn", in.id())),
                                           text(blend_label(in.clip.blend)));
    trigger = std::move(trigger)
                  .variant(ui::components::button::ButtonVariant::Ghost)
                  .size(ui::components::button::ButtonSize::Small)
                  .tooltip(tip(AppText::blend, AppText::blend_tip, "Blend Mode"));
    return render_blend_popup(cx, control_id("blend", in.id()), in.id(),
                              std::move(trigger).render(cx.window, cx.app()));
}

// Edge must be 0 to 3, for left, top, right and bottom; it indexes the labels and the stored crop
// alike, so both must keep that order. The slider runs from 0 to 90 percent, resets to 0 and shows
// no decimals.
pui::AnyElement crop_slider(EditorCx& cx, const Inspected& in, int edge) {
    constexpr std::array<AppText, 4> labels{AppText::crop_left, AppText::crop_top,
                                            AppText::crop_right, AppText::crop_bottom};
    const std::string label = text(labels[std::size_t(edge)]);
    return ranged_slider(control_id("crop-" + std::to_string(edge), in.id()), label,
                         in.clip.transform->crop[std::size_t(edge)], {0, 90, 0, 0}, "%")
        .tooltip({label, text(AppText::crop_tip), std::nullopt, "Crop"})
        .on_change(dispatching<double>([clip = in.id(), edge](double value) {
            return vantor_edits::SetClipCrop(clip, std::size_t(edge), value);
        }))
        .render(cx.window, cx.app());
}

// Fit and zoom appear in both modes. Each builder call consumes the section, so its result has to
// be assigned back before the next call.
pui::AnyElement size_section(EditorCx& cx, const Inspected& in, std::optional<double> fill) {
    ui::components::section::Section section(pui::ElementId("size-position"),
                                             text(AppText::size_and_position));
    section = std::move(section)
                  .description(text(AppText::size_and_position_tip))
                  .child(fit_control(cx, in, fill))
                  .child(render_clip_param_row(cx, "zoom", text(AppText::transform_zoom), in.clip,
                                               in.t, ClipParam::Zoom, {10, 400, 100, 0}, "%"));
    // Simple mode ends here with the slow zoom button, which advanced mode does not show;
    // position, rotation, opacity, flips, blend and crop are left to advanced mode.
    if (!in.advanced)
        return std::move(section)
            .child(ui::components::button::Button(pui::ElementId("slow-zoom"),
                                                  text(AppText::slow_zoom))
                       .variant(ui::components::button::ButtonVariant::Secondary)
                       .size(ui::components::button::ButtonSize::Small)
                       .tooltip(tip(AppText::slow_zoom, AppText::slow_zoom_tip, "Pan and zoom"))
                       .on_click(dispatching<>(
                           [clip = in.id()] { return vantor_edits::AddSlowZoom(clip); }))
                       .render(cx.window, cx.app()))
            .render(cx.window, cx.app());
    section =
        std::move(section)
            .child(position_row(cx, in, 0))
            .child(position_row(cx, in, 1))
            .child(render_clip_param_row(cx, "rotation", text(AppText::transform_rotation), in.clip,
                                         in.t, ClipParam::Rotation, {-360, 360, 0, 0}, "°"))
            .child(render_clip_param_row(cx, "opacity", text(AppText::transform_opacity), in.clip,
                                         in.t, ClipParam::Opacity, {0, 100, 100, 0}, "%"))
            .child(pui::div()
                       .flex_row()
                       .items_center()
                       .gap(6)
                       .child(flip_button(cx, in, false))
                       .child(flip_button(cx, in, true))
                       .child(pui::div().flex_1())
                       .child(blend_popup(cx, in)));
    for (int edge = 0; edge < 4; ++edge)
        section = std::move(section).child(crop_slider(cx, in, edge));
    return std::move(section).render(cx.window, cx.app());
}

pui::AnyElement speed_control(EditorCx& cx, const Inspected& in) {
    // The first three segments match the presets in speed_preset_index by position, and the fourth
    // stands for any other ratio. The handler passes on the position picked, not a ratio.
    std::vector<ui::components::segmented::Segment> segments{
        {"0.5×", std::nullopt, {}},
        {"1×", std::nullopt, {}},
        {"2×", std::nullopt, {}},
        {text(AppText::custom_fit),
         tip(AppText::speed_ellipsis, AppText::speed_tip, "Speed/Duration"),
         {}}};
    return panel_column_element(
        text(AppText::speed),
        ui::components::segmented::SegmentedControl(pui::ElementId("speed-seg"))
            .name(text(AppText::speed))
            .segments(std::move(segments))
            .selected(speed_preset_index(in.clip.speed.ratio))
            .compact()
            .wrap()
            .on_change(dispatching<std::size_t>([clip = in.id()](std::size_t pick) {
                return vantor_edits::PickSpeedPreset(clip, pick);
            }))
            .render(cx.window, cx.app()));
}

// Serves both kinds of track. Speed is common to both, reverse needs advanced mode, volume, fades
// and mute need an audio track, and pan needs both an audio track and advanced mode.
pui::AnyElement speed_section(EditorCx& cx, const Inspected& in, bool audio) {
    ui::components::section::Section section(
        pui::ElementId("speed-sound"),
        text(audio ? AppText::speed_and_volume : AppText::speed_and_sound));
    section = std::move(section).child(speed_control(cx, in));
    if (audio)
        section =
            std::move(section)
                .child(render_clip_param_row(cx, "volume", text(AppText::clip_volume), in.clip,
                                             in.t, ClipParam::Volume, {-60, 12, 0, 0}, "dB"))
                .child(render_clip_fade_row(cx, "fade-in", text(AppText::fade_in), in.clip, true))
                .child(
                    render_clip_fade_row(cx, "fade-out", text(AppText::fade_out), in.clip, false));
    if (audio && in.advanced)
        section = std::move(section).child(render_clip_param_row(
            cx, "pan", text(AppText::pan), in.clip, in.t, ClipParam::Pan, {-1, 1, 0, 2}, ""));
    if (in.advanced)
        section = std::move(section).child(render_switch_row(
            cx, control_id("reverse", in.id()), text(AppText::speed_reverse), in.clip.speed.reverse,
            dispatching<bool>(
                [clip = in.id()](bool on) { return vantor_edits::SetClipReverse(clip, on); })));
    // The clip's audio settings are dereferenced here, so audio may be true only for a clip that
    // has them.
    if (audio)
        section = std::move(section).child(render_switch_row(
            cx, control_id("clip-mute", in.id()), text(AppText::mute_clip), in.clip.audio->mute,
            dispatching<bool>(
                [clip = in.id()](bool on) { return vantor_edits::SetClipMute(clip, on); })));
    return std::move(section).render(cx.window, cx.app());
}

}  // namespace

// Also heads the colour column. The name is kept to one line and cut with an ellipsis, while the
// line below gives the clip's start, its end as start plus duration, and its track.
pui::AnyElement render_clip_heading(EditorCx& cx, const doc::Clip& clip,
                                    const doc::Sequence& sequence) {
    const timeline::ViewColours colours = timeline::view_colours(ui::theme_colours(cx.app()));
    const std::string span =
        clip_span_text(sequence, clip.id, clip.start, clip.start + clip.duration);
    return pui::div()
        .id("clip-heading")
        .flex_col()
        .child(pui::div()
                   .text_size(13)
                   .line_height(18)
                   .font_weight(600)
                   .whitespace_nowrap()
                   .overflow_hidden()
                   .text_ellipsis()
                   .child(clip.name))
        .child(pui::div()
                   .text_size(12)
                   .line_height(16)
                   .text_color(colours.text_muted)
                   .child(std::move(span)));
}

pui::AnyElement render_clip_inspector(EditorCx& cx) {
    const std::optional<SelectedClip> selected = selected_clip(cx.editor);
    const doc::Project* project = active_project(cx.editor);
    const doc::Sequence* sequence = project ? active_sequence(*project) : nullptr;
    // Both a clip and an active sequence are needed: the sequence supplies the frame size and the
    // track label used below.
    if (!selected || !sequence)
        return render_inspector_placeholder(cx.window, cx.app(), clip_placeholder);
    // Refers to the clip reached through selected, so it is for use within this call.
    const Inspected in{*selected->clip, selected->time_in_clip,
                       ui::advanced_mode_enabled(cx.app())};
    pui::Div root = pui::div().flex_col().px(16).py(12).gap(12).child(
        render_clip_heading(cx, in.clip, *sequence));
    // Size and colour look are left out for a clip on an audio track, so the fill zoom is not
    // worked out for one either.
    if (!selected->on_audio_track)
        root = std::move(root)
                   .child(size_section(cx, in, fill_zoom(in.clip, *project, *sequence)))
                   .child(render_colour_look(cx, in.clip, in.t));
    return std::move(root).child(speed_section(cx, in, selected->on_audio_track));
}

}  // namespace vantor_app::editor::panels
