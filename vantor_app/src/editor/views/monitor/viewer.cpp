/*
 * Renders the monitor column: the picture on top and the transport bar with timecode below it.
 * render_viewer first has the canvas refreshed at the size recorded by an earlier paint, then lays
 * out the picture, whose closures record the new size and paint. When the GPU does not draw the
 * monitor, the last presented frame is turned into an image and cached on the editor. The bar
 * takes its controls from render_monitor_controls and its times from viewer_times, and is left out
 * when there are no times to show.
 */
#include "vantor_app/editor/views/monitor/viewer.hpp"

#include <algorithm>
#include <vector>

#include "base/timecode.hpp"
#include "document/edit/project_access.hpp"
#include "gpu/device.hpp"
#include "platform/kit/components/text_input.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/window.hpp"
#include "ui/i18n/app_texts.hpp"
#include "ui/i18n/plural.hpp"
#include "ui/theme/colours.hpp"
#include "ui/theme/fit_label.hpp"
#include "ui/theme/tip.hpp"
#include "ui/widgets/empty_state.hpp"
#include "ui/widgets/icon_button.hpp"
#include "ui/widgets/overflow.hpp"
#include "ui/widgets/tour.hpp"
#include "vantor_app/editor/state/actions.hpp"
#include "vantor_app/editor/state/listeners.hpp"
#include "vantor_app/editor/state/monitor/playback.hpp"
#include "vantor_app/editor/state/monitor/readouts.hpp"
#include "vantor_app/editor/state/monitor_actions.hpp"
#include "vantor_app/editor/state/pointer_hooks.hpp"
#include "vantor_app/editor/views/canvas_paint.hpp"
#include "vantor_app/editor/views/monitor/controls.hpp"

namespace vantor_app::editor::monitor {

namespace {

namespace pui = platform::ui;
using ui::AppText;
using ui::components::tooltip::Tip;

using BoundsCell = std::shared_ptr<std::optional<pui::Bounds>>;

std::string text(AppText key) {
    return std::string(ui::app_texts(key));
}

// The canvas's per-render steps; what its surface is and whether the GPU drew it.
struct CanvasRefresh {
    canvas::surface::CanvasOutput surface;
    // Shared with the MonitorCanvas: the layout step of the canvas element writes it and the next
    // refresh reads it.
    BoundsCell bounds;
    // True only if the GPU was chosen and the refresh ended without a lost reason.
    bool gpu = false;
};

// Refreshes the monitor's canvas once for this render and reports what came out. All of it runs
// inside an update of the canvas entity, because the refresh changes that entity's state.
CanvasRefresh refresh_canvas(EditorCx& cx, const ui::ThemeColours& colours) {
    CanvasRefresh out;
    const pui::Rgba background = colours.background.to_rgba();
    pui::Window& window = cx.window;
    const auto now = cx.app().now();
    (void)cx.app().update(
        cx.editor.monitor_canvas, [&](MonitorCanvas& monitor, pui::Context<MonitorCanvas>&) {
            // Taken before the early return, so the size still gets recorded while there is no
            // canvas.
            out.bounds = monitor.bounds;
            // Without a canvas the result keeps its defaults, an empty surface and gpu false,
            // which sends picture_area to the fallback image.
            if (!monitor.canvas) return;
            auto& core = monitor.canvas->core();
            // Set before the refresh and on each render, so a theme change reaches the canvas with
            // the next refresh.
            core.set_background(background.r, background.g, background.b);
            out.gpu = gpu_draws_monitor(monitor);
            // Stays empty until bounds have been recorded, so the first render refreshes without a
            // size.
            std::optional<std::pair<double, double>> size;
            if (*monitor.bounds)
                size = std::pair{double((*monitor.bounds)->size.width),
                                 double((*monitor.bounds)->size.height)};
            // A null device stands for not using the GPU. Dereferencing gpu_device() relies on
            // gpu_draws_monitor having just checked that there is one.
            out.surface = monitor.refresh.refresh(
                core, out.gpu ? &*gpu::gpu_device() : nullptr, size, window.scale_factor(), now,
                [&window] { canvas::surface::request_window_frame(window); });
            // The refresh itself can lose the surface. Checking again here makes this same render
            // use the fallback image, not wait for the next one.
            out.gpu = out.gpu && !monitor.refresh.lost_reason();
        });
    return out;
}

// Builds the picture element and, for an empty sequence, the import hint on top of it. The paint
// closures run after this function returns, so they own what they need by copy or move.
pui::AnyElement picture_area(EditorCx& cx, const ui::ThemeColours& colours) {
    Editor& editor = cx.editor;
    CanvasRefresh refreshed = refresh_canvas(cx, colours);
    const bool empty = viewer_is_empty(editor);
    // Dropping the surface keeps a picture drawn earlier from showing behind the empty state; the
    // presented frame is skipped below for the same reason.
    if (empty) refreshed.surface = {};
    std::optional<gpu_view::PresentedFrame> frame =
        empty ? std::nullopt : editor.frame_view.presented();
    // The image is left null when the GPU draws the picture, which also avoids converting a frame
    // nobody would see.
    ViewerPaint paint{.bounds = editor.viewer_bounds,
                      .frame_size = std::nullopt,
                      .picture = refreshed.gpu ? nullptr : fallback_image(editor, frame),
                      .safe_areas = editor.safe_areas};
    // Set in both modes, since the paint step may need the frame's shape even when it has no image
    // to draw.
    if (frame) paint.frame_size = std::pair{frame->width, frame->height};
    auto picture =
        pui::canvas(
            [cell = refreshed.bounds](pui::Bounds bounds, pui::Window& window, pui::App&) {
                // Records where the canvas landed, which becomes the size used by the next
                // refresh_canvas.
                record_canvas_bounds(cell, bounds, window);
            },
            [surface = std::move(refreshed.surface), paint = std::move(paint)](
                pui::Bounds bounds, bool&, pui::Window& window, pui::App& app) {
                // The surface goes in together with a callback that paints the viewer picture, so
                // paint_canvas_surface controls when that callback runs.
                paint_canvas_surface(bounds, surface, window, app,
                                     [&](pui::Bounds b, pui::Window& w, pui::App& a) {
                                         paint_viewer_picture(b, paint, w, a);
                                     });
            })
            .size_full();
    // A zero basis and zero minimum height let this area give up space, so the transport bar,
    // which doesn't shrink, keeps its 52 px in a short window.
    pui::Div area = pui::div()
                        .id("viewer")
                        .accessible_label(text(AppText::viewer_group))
                        .relative_position()
                        .flex_grow(1)
                        .flex_shrink(1)
                        .flex_basis(pui::px(0))
                        .min_h(pui::px(0))
                        .on_mouse_down(pui::MouseButton::left(),
                                       editor_listener<pui::MouseDownEvent>(
                                           cx.cx.weak_entity(), nullptr,
                                           pointer_hooks(cx.app()).viewer_press))
                        .child(ui::components::tour::tour_anchor("viewer"))
                        .child(std::move(picture));
    if (empty) {
        // Laid over the whole area with absolute placement, so the hint is centred without moving
        // the picture element beneath it.
        auto empty = ui::components::empty::EmptyState("viewer-empty", "clapperboard",
                                                       text(AppText::monitor_empty_title),
                                                       text(AppText::monitor_empty_hint))
                         .action(text(AppText::import_button), dispatch_button<vantor::Import>())
                         .render(cx.window, cx.app());
        area = std::move(area).child(
            pui::div().absolute().inset_0().flex().items_center().justify_center().child(
                std::move(empty)));
    }
    return std::move(area).into_element();
}

// Same shape as the table buttons, but with the tip built by the caller, because the play button
// changes its title and icon with the playback state.
pui::AnyElement transport_button(EditorCx& cx, const char* id, const char* icon, Tip tip,
                                 ActionMaker action, bool selected = false) {
    return ui::widgets::IconButton(id, icon)
        .tip(std::move(tip))
        .action(action())
        .selected(selected)
        .render(cx.window, cx.app());
}

// The typed timecode while its entry is open, else the position and total, which open it.
pui::AnyElement timecode_box(EditorCx& cx, const ui::ThemeColours& colours,
                             const ViewerTimes& times) {
    // An open entry replaces the whole readout, so the clickable timecode and its text field are
    // not both on screen.
    if (const std::optional<TimecodeEntry>& entry = cx.editor.timecode_entry)
        return pui::div()
            .id("timecode-entry")
            .w(pui::px(140))
            .px(6)
            .py(2)
            .rounded(6)
            .border(1)
            .border_color(colours.border)
            .text_size(18)
            .line_height(18)
            .font_weight(500)
            .font_family("Menlo")
            .child(platform::kit::text_input(entry->input))
            .into_element();
    // The total is put into a translated phrase by placeholder, which leaves the word order to
    // each language.
    const std::string total =
        ui::fill_placeholders(ui::app_texts(AppText::time_of_total), {{"total", times.total}});
    // Acts as a button for assistive tools: the label says what a click does, and the description
    // carries the current position.
    return pui::div()
        .id("timecode")
        .role(pui::Role::Button)
        .accessible_label(text(AppText::go_to_time))
        .accessible_description(times.position)
        .flex_row()
        .min_w(pui::px(0))
        .gap(6)
        .items_baseline()
        .px(6)
        .rounded(6)
        .cursor(pui::Cursor::PointingHand)
        .hover([fill = colours.hover_fill](pui::Style s) {
            // The fill colour was captured by value, so the hover handler doesn't hold on to the
            // theme reference.
            s.background = pui::Background{fill, {}};
            return s;
        })
        .on_click(dispatching<pui::ClickEvent>(
            [](const pui::ClickEvent&) { return vantor_edits::EditTimecode{}; }))
        .tooltip(ui::components::tooltip::tip(Tip{.title = text(AppText::go_to_time),
                                                  .description = text(AppText::go_to_time_tip),
                                                  .shortcut = std::nullopt,
                                                  .also_called = std::nullopt}))
        .child(pui::div()
                   .id("timecode-position")
                   .text_size(18)
                   .line_height(18)
                   .font_weight(500)
                   .font_family("Menlo")
                   .whitespace_nowrap()
                   .flex_shrink_0()
                   .text_color(colours.text)
                   .child(times.position))
        .child(pui::div()
                   .flex()
                   .min_w(pui::px(0))
                   .text_size(12)
                   .line_height(16)
                   .font_weight(400)
                   .text_color(colours.text_secondary)
                   .child(ui::fit::FitLabel("of-total", total)
                              .hide_below(60)
                              .render(cx.window, cx.app())))
        .into_element();
}

// Lays out the fixed transport buttons, the timecode and then the overflow row, which takes the
// remaining width. The times come from the caller, so the bar is built only when there is a
// sequence to time.
pui::AnyElement transport_bar(EditorCx& cx, const ui::ThemeColours& colours,
                              const ViewerTimes& times) {
    const bool playing = cx.editor.playing();
    // Each transport button has a shortcut, so the key is a plain string here and only the
    // description is optional.
    const auto tip = [](AppText title, std::optional<AppText> description, const char* key) {
        return Tip{.title = text(title),
                   .description = description ? std::optional(text(*description)) : std::nullopt,
                   .shortcut = std::string(key),
                   .also_called = std::nullopt};
    };
    // The more menu shows the hidden controls, rendered again on the editor.
    auto controls_again =
        pui::make_shared_fn<std::vector<pui::AnyElement>(pui::Window&, pui::App&)>(
            [editor = cx.cx.weak_entity()](pui::Window& window, pui::App& app) {
                // Stays empty if the update doesn't run, in which case the menu has nothing to
                // show.
                std::vector<pui::AnyElement> controls;
                (void)editor.update(app, [&](Editor& e, pui::Context<Editor>& ecx) {
                    // The builder may run long after this render, so it makes a new context and
                    // doesn't reuse cx.
                    EditorCx again(e, window, ecx);
                    controls = render_monitor_controls(again);
                });
                return controls;
            });
    ui::components::overflow::OverflowRow tools("transport-tools", 6, 0);
    tools = std::move(tools).panel_builder(std::move(controls_again));
    // The loop keeps the returned vector alive until it ends, so each element can be moved out of
    // it into the row.
    for (pui::AnyElement& control : render_monitor_controls(cx))
        tools = std::move(tools).item(std::move(control));
    // The controls keep room for their more button, so the total beside the timecode gives way
    // first; a column narrower than the fixed controls cuts the row at its edge rather than
    // drawing under the next column.
    return pui::div()
        .id("transport")
        .flex_row()
        .items_center()
        .h(pui::px(52))
        .flex_shrink_0()
        .overflow_hidden()
        .px(12)
        .gap(6)
        .bg(colours.panel)
        .border_t(1)
        .border_color(colours.border)
        .child(transport_button(cx, "prev-frame", "step-back",
                                tip(AppText::previous_frame, std::nullopt, "left"),
                                make_action<vantor::StepBack>))
        .child(transport_button(
            cx, "play", playing ? "pause" : "play",
            tip(playing ? AppText::pause : AppText::play, AppText::play_tip, "space"),
            make_action<vantor::PlayPause>))
        .child(transport_button(cx, "next-frame", "step-forward",
                                tip(AppText::next_frame, std::nullopt, "right"),
                                make_action<vantor::StepForward>))
        .child(transport_button(cx, "loop", "repeat",
                                tip(AppText::play_loop, AppText::play_loop_tip, "secondary-l"),
                                make_action<vantor::ToggleLoop>, cx.editor.loop))
        .child(timecode_box(cx, colours, times))
        .child(pui::div()
                   .flex_1()
                   .min_w(pui::px(ui::components::overflow::more_button_width))
                   .child(std::move(tools).render(cx.window, cx.app())))
        .into_element();
}

}  // namespace

// Turns a presented frame into an image the UI can draw. A frame with missing, short or rejected
// pixels becomes a blank image of the same size, and the result is null only if that blank can't
// be made either.
std::shared_ptr<const pui::Image> frame_image(const gpu_view::PresentedFrame& frame) {
    // A zero side is raised to 1, so the blank image below has at least one pixel, or 4 bytes.
    const std::uint32_t w = std::max(frame.width, 1u), h = std::max(frame.height, 1u);
    // Widening w first makes the whole product std::size_t. A 1920 by 1080 frame needs 8,294,400
    // bytes.
    const std::size_t bytes = std::size_t(w) * h * 4;
    // The buffer may be longer than needed, and just the first bytes are used. Rows are taken as
    // tightly packed, four bytes a pixel with no padding.
    if (frame.bgra && frame.width > 0 && frame.height > 0 && frame.bgra->size() >= bytes)
        if (auto image = pui::Image::from_bgra8(w, h, std::span(frame.bgra->data(), bytes), false))
            return *image;
    const std::vector<std::uint8_t> blank(bytes, 0);
    auto image = pui::Image::from_bgra8(w, h, blank, false);
    return image ? *image : nullptr;
}

// Keeps one converted image on the editor, keyed by the frame's generation, so repaints of an
// unchanged frame skip the conversion. With no frame it returns null and leaves the cache as it
// was.
std::shared_ptr<const pui::Image> fallback_image(
    Editor& editor, const std::optional<gpu_view::PresentedFrame>& frame) {
    if (!frame) return nullptr;
    auto& cache = editor.fallback_frame;
    // Whatever frame_image returns is kept, blank or null included, so a frame that fails to
    // convert is not tried again until the generation changes.
    if (!cache || cache->first != frame->generation)
        cache = std::pair{frame->generation, frame_image(*frame)};
    return cache->second;
}

// Decides whether the GPU draws the monitor. refresh_canvas asks before the refresh, then checks
// lost_reason() once more after it.
bool gpu_draws_monitor(const MonitorCanvas& monitor) {
    if (!monitor.canvas || monitor.no_gpu_reason || monitor.refresh.lost_reason()) return false;
    const auto& device = gpu::gpu_device();
    // A device that can only read back is turned down unless force_gpu is set, and then the
    // fallback image is used.
    return device && (!device->read_back_only || monitor.force_gpu);
}

// True only for an active document that shows its timeline and has no sequence in view or one
// without length. No document at all gives false, so the import hint stays away in that case.
bool viewer_is_empty(const Editor& editor) {
    const OpenDocument* tab = editor.active_document();
    if (!tab || source_shown(*tab)) return false;
    return !sequence_in_view(*tab) || sequence_in_view_length(*tab) <= base::Time{};
}

// Gives position and total as formatted text for whichever side is showing, or nullopt without a
// document or a sequence in view. The source side needs a sequence too, because its rate does the
// formatting.
std::optional<ViewerTimes> viewer_times(const Editor& editor) {
    const OpenDocument* tab = editor.active_document();
    if (!tab) return std::nullopt;
    const document::Sequence* sequence = sequence_in_view(*tab);
    if (!sequence) return std::nullopt;
    base::Time position = tab->playhead;
    base::Time total = sequence_in_view_length(*tab);
    if (source_shown(*tab)) {
        // Read without a check, so source_shown() must be true only for a document that has a
        // source.
        position = tab->source->position;
        const document::MediaItem* item =
            document::edit::find_media(tab->project().timeline.media, tab->source->media);
        // Media that can't be found gives a total of zero, while the position is still the
        // source's own.
        total = item ? source_length(*item) : base::Time{};
    }
    const document::VideoFormat& video = sequence->video;
    const auto format = [&](base::Time t) {
        // Time is turned into a frame number first and then into text: at 25/1, two seconds is
        // frame 50. Position and total share the rate and the drop-frame setting, so they can be
        // compared by eye.
        return base::format_timecode(timecode_frame(t, video.rate), video.rate.num, video.rate.den,
                                     video.drop_frame);
    };
    return ViewerTimes{format(position), format(total)};
}

// Stacks the picture area over the transport bar. The picture area is built first and on each
// render, so the canvas is refreshed even with no document open.
pui::AnyElement render_viewer(EditorCx& cx) {
    const ui::ThemeColours& colours = ui::theme_colours(cx.app());
    pui::Div root = pui::div()
                        .id("monitor")
                        .flex_col()
                        .flex_grow(1)
                        .flex_shrink(1)
                        .flex_basis(pui::px(0))
                        .min_w(pui::px(0))
                        .bg(colours.background)
                        .child(picture_area(cx, colours));
    // Without times an empty element takes the bar's place, so the column has two children either
    // way.
    if (const auto times = viewer_times(cx.editor))
        root = std::move(root).child(transport_bar(cx, colours, *times));
    else
        root = std::move(root).child(pui::div());
    return std::move(root).into_element();
}

}  // namespace vantor_app::editor::monitor
