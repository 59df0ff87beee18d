/*
 * Draws the editor's timeline and connects its pointer input. render_timeline_area collects the
 * document's state into a TimelineInput, has build_frame turn it into a TimelineFrame, writes the
 * settled view back to the document, and stacks canvases that share that frame. The rows layer is
 * the costly part and is reused between frames; its pointer tells whether anything in it changed.
 * Band pictures and clip descriptions are kept as element state from one paint to the next.
 */
#include "vantor_app/editor/views/timeline/area.hpp"

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/ui/canvas.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/window.hpp"
#include "ui/i18n/app_texts.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "ui/theme/colours.hpp"
#include "ui/theme/text_width.hpp"
#include "vantor_app/editor/results/frame_strips.hpp"
#include "vantor_app/editor/state/listeners.hpp"
#include "vantor_app/editor/state/pointer_hooks.hpp"
#include "vantor_app/editor/views/canvas_paint.hpp"
#include "vantor_app/editor/views/panels/clip_inspector.hpp"
#include "vantor_app/editor/views/timeline/band_pictures.hpp"
#include "vantor_app/editor/views/timeline/frame.hpp"
#include "vantor_app/editor/views/timeline/paint.hpp"
#include "vantor_app/editor/views/timeline/track_headers.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;
using namespace timeline;

// Tiles from the document's frame cache, paths from its media cache, stills from its media
// thumbnails.
class DocumentTiles final : public TileSource {
  public:
    // Borrows the document, so it must not outlive it. render_timeline_area makes one on its stack
    // for a single frame build, and a TimelineFrame must not hold on to it.
    explicit DocumentTiles(OpenDocument& doc) : doc_(doc) {}
    std::optional<std::filesystem::path> path(std::uint64_t media) override {
        // A document without a media cache has no paths to give, which is reported the same way as
        // an unknown one.
        return doc_.media_cache ? doc_.media_cache->source_path(media) : std::nullopt;
    }
    std::shared_ptr<const pui::Image> tile(std::uint64_t media, std::int32_t level,
                                           std::int64_t index) override {
        return doc_.tile_images.get(*doc_.frame_cache, media, level, index);
    }
    std::shared_ptr<const pui::Image> still(std::uint64_t media) override {
        const auto found = doc_.thumbnails.find(media);
        // Null means no thumbnail is held for this media item.
        return found != doc_.thumbnails.end() ? found->second : nullptr;
    }

  private:
    OpenDocument& doc_;
};

pui::Cursor tool_cursor(EditorTool tool) {
    switch (tool) {
        case EditorTool::Select:
        case EditorTool::TrackSelectForward:
            return pui::Cursor::Arrow;
        case EditorTool::Razor:
            return pui::Cursor::Crosshair;
        case EditorTool::Hand:
            return pui::Cursor::OpenHand;
        case EditorTool::Type:
            return pui::Cursor::IBeam;
        default:
            // Tools without a case of their own get the resize cursor, so a new tool needs a case
            // if that does not suit it.
            return pui::Cursor::ResizeLeftRight;
    }
}

// Filled by position: the order has to match the fields of TimelineTexts, since swapping two
// strings would still compile.
TimelineTexts texts() {
    return {std::string(ui::app_texts(ui::AppText::clip_badge_backwards)),
            std::string(ui::app_texts(ui::AppText::clip_badge_still)),
            std::string(ui::app_texts(ui::AppText::media_missing_badge)),
            std::string(ui::app_texts(ui::AppText::timeline_empty_hint))};
}

// The peaks and still pictures the tab holds, in the order of their media items.
std::vector<std::shared_ptr<const void>> held_pictures(const OpenDocument& doc) {
    std::vector<std::shared_ptr<const void>> held;
    held.reserve(doc.waveforms.size() + doc.thumbnails.size() + 1);
    for (const auto& [id, peaks] : doc.waveforms) held.push_back(peaks);
    // The null marks where peaks end and pictures begin, so the two groups cannot be mistaken for
    // each other: one peak A and one picture B give A, null, B, while two pictures A and B give
    // null, A, B. Holding shared pointers also keeps a freed address from coming back as a
    // different item in the list.
    held.push_back(nullptr);
    for (const auto& [id, picture] : doc.thumbnails) held.push_back(picture);
    return held;
}

// Gives null when no sequence has the active id. The pointer belongs to the project and is good
// only as long as the project keeps that sequence.
const document::Sequence* active_sequence(const document::Project& project) {
    for (const auto& sequence : *project.timeline.sequences)
        if (sequence->id == project.active) return sequence.get();
    return nullptr;
}

// A canvas filling its parent that paints ops [from, to) of the frame.
pui::AnyElement layer(std::shared_ptr<const TimelineFrame> frame, std::size_t from, std::size_t to,
                      pui::Point shift) {
    // The first callback has nothing to prepare and returns a dummy value. The closure shares
    // ownership of the frame, because painting happens after the render call that built it has
    // returned.
    return pui::canvas([](pui::Bounds, pui::Window&, pui::App&) { return 0; },
                       [frame, from, to, shift](pui::Bounds b, int&, pui::Window& w, pui::App&) {
                           // Takes the shift off again, so ops keep their area coordinates
                           // although the canvas itself has moved.
                           paint_timeline_draw_list(
                               b, std::span(frame->ops).subspan(from, to - from),
                               {b.origin.x - shift.x, b.origin.y - shift.y}, w);
                       })
        .absolute()
        .left(pui::px(shift.x))
        .top(pui::px(0))
        .w(shift.x == 0 ? pui::relative(1) : pui::px(12))
        .h(pui::relative(1))
        .into_element();
}

// The rows layer from the pictures of its bands kept between frames, or painted straight when
// it cannot be kept.
pui::AnyElement rows_layer(std::shared_ptr<const TimelineFrame> frame) {
    return pui::canvas(
               [](pui::Bounds, pui::Window&, pui::App&) { return 0; },
               [frame](pui::Bounds b, int&, pui::Window& w, pui::App&) {
                   // The state is kept under this id between paints, and is handed back in the
                   // second half of the returned pair. Dropping it there would mean making the
                   // band pictures anew on each paint.
                   w.with_element_state<BandPictures>(
                       pui::ElementId("timeline-rows"),
                       [&](std::optional<BandPictures> kept, pui::Window& w) {
                           BandPictures pictures = kept ? std::move(*kept) : BandPictures{};
                           // The scale factor goes in because the pictures are made of pixels, and
                           // a window moved to a display with another scale needs new ones.
                           const auto placed = pictures.update(frame, b, w.scale_factor());
                           const auto& ops = frame->rows_layer->ops;
                           // No placed pictures means the layer could not be kept as pictures, so
                           // its ops are painted directly.
                           if (placed.empty()) {
                               paint_timeline_draw_list(b, ops, b.origin, w);
                           } else {
                               // Pictures may reach past the area, so painting is clipped to its
                               // bounds. The edge ops go first and the pictures cover them; the
                               // mask has to be popped on the same path or it would clip what is
                               // painted later.
                               w.push_content_mask(b);
                               for (const std::uint32_t k : pictures.edge_ops())
                                   paint_timeline_ops(std::span(&ops[k], 1), b.origin, w);
                               for (const BandPicture& p : placed)
                                   w.paint_image(p.dest, std::nullopt, {}, p.image);
                               w.pop_content_mask();
                           }
                           return std::pair{0, std::move(pictures)};
                       });
               })
        .absolute()
        .left(pui::px(0))
        .top(pui::px(0))
        .size_full()
        .into_element();
}

// The span texts of the clips last described, kept while the clip, its span and track stay,
// and those of the rows layer they were made for, in its clips' order.
struct ClipDescriptions {
    // The four values besides the text are what the text is made from, so a kept text is valid
    // while they are equal. The clip's name is not among them, as it goes into the node's label.
    struct Described {
        base::Time start;
        base::Time end;
        bool audio = false;
        std::uint64_t track_index = 0;
        std::string text;
    };
    // The wording the texts were made with; a different one makes them all stale.
    std::string pattern;
    std::unordered_map<std::uint64_t, Described> clips;
    std::shared_ptr<const TimelineRowsLayer> layer;
    // Points at the text fields inside clips, one for each entry of layer->clips. Moving the
    // struct takes the map's nodes along and keeps the pointers good, but a copy would still point
    // into the map it was copied from.
    std::vector<const std::string*> texts;
};

// The descriptions of the layer's clips, taking the kept texts of clips that stayed put.
ClipDescriptions describe(std::shared_ptr<const TimelineRowsLayer> layer,
                          std::optional<ClipDescriptions> kept, std::string pattern) {
    // None of the old texts can be used under a new pattern, so the whole set goes.
    if (kept && kept->pattern != pattern) kept.reset();
    ClipDescriptions now;
    now.pattern = std::move(pattern);
    now.clips.reserve(layer->clips.size());
    for (const TimelineClipBox& clip : layer->clips) {
        ClipDescriptions::Described described{clip.start, clip.end, clip.audio, clip.track_index,
                                              {}};
        // Stays null for a clip that was not there last time, which then gets a fresh text.
        ClipDescriptions::Described* was = nullptr;
        if (kept)
            if (const auto f = kept->clips.find(clip.clip); f != kept->clips.end())
                was = &f->second;
        // Example: a clip moved to another track keeps its start and end but has a new
        // track_index, so its text is made again, while its neighbours' texts are taken over.
        // Taking moves the text out of kept, so a clip id may appear just once in a layer.
        if (was && was->start == clip.start && was->end == clip.end &&
            was->audio == clip.audio && was->track_index == clip.track_index)
            described.text = std::move(was->text);
        else
            described.text = panels::clip_span_text(
                clip.start, clip.end,
                panels::track_label(clip.audio, std::size_t(clip.track_index)));
        now.clips.insert_or_assign(clip.clip, std::move(described));
    }
    // The map's nodes stay put while it lives.
    now.texts.reserve(layer->clips.size());
    // Second pass in the layer's order, which is what lets clip_nodes read texts[k] for clips[k].
    for (const TimelineClipBox& clip : layer->clips) now.texts.push_back(&now.clips.at(clip.clip).text);
    // Moved last, because the loops above still read the clips through layer.
    now.layer = std::move(layer);
    return now;
}

// The clips' nodes for assistive technology, each over its clip's box: named by the clip,
// described by its span and track, selected with it. They take no pointer input; the area's
// own listeners do.
pui::AnyElement clip_nodes(std::shared_ptr<const TimelineFrame> frame) {
    return pui::canvas(
               [](pui::Bounds, pui::Window&, pui::App&) { return 0; },
               [frame](pui::Bounds b, int&, pui::Window& w, pui::App&) {
                   w.with_element_state<ClipDescriptions>(
                       pui::ElementId("timeline-clip-nodes"),
                       [&](std::optional<ClipDescriptions> kept, pui::Window& w) {
                           std::string pattern(ui::app_texts(ui::AppText::clip_span));
                           // The same layer pointer and pattern mean nothing described has
                           // changed, and the kept set is reused whole. Otherwise describe gets
                           // the old set, to save what texts it can. The two moves are evaluated
                           // in that branch alone, so kept is still intact in the other.
                           ClipDescriptions now =
                               kept && kept->layer == frame->rows_layer && kept->pattern == pattern
                                   ? std::move(*kept)
                                   : describe(frame->rows_layer, std::move(kept),
                                              std::move(pattern));
                           // One object serves all clips. The loop sets label, description and
                           // selected for each clip, so nothing carries over from the one before;
                           // a further field that varies by clip must be set there too.
                           pui::AccessibilityProps props;
                           props.role = pui::Role::Button;
                           const auto& clips = now.layer->clips;
                           for (std::size_t k = 0; k < clips.size(); ++k) {
                               const TimelineClipBox& clip = clips[k];
                               props.label = clip.name;
                               props.description = *now.texts[k];
                               props.selected = clip.selected;
                               // Boxes are relative to the area, so its origin is added. Popping
                               // straight after pushing makes the clips siblings instead of
                               // nesting each in the last.
                               w.push_accessibility_node(
                                   props,
                                   pui::bounds(b.origin.x + clip.box.x, b.origin.y + clip.box.y,
                                               clip.box.width, clip.box.height),
                                   std::nullopt);
                               w.pop_accessibility_node();
                           }
                           return std::pair{0, std::move(now)};
                       });
               })
        .absolute()
        .left(pui::px(0))
        .top(pui::px(0))
        .size_full()
        .into_element();
}

}  // namespace

// The order matters: the input is read from the document, the frame is built, and then the view
// goes back before the next render reads it. Children are added from back to front.
pui::AnyElement render_timeline_area(EditorCx& cx) {
    OpenDocument* doc = cx.editor.active_document();
    const document::Sequence* sequence = doc ? active_sequence(doc->project()) : nullptr;
    // Without an open document or a matching active sequence there is nothing to lay out, so the
    // area stays empty and takes no input.
    if (!sequence) return pui::div().into_element();

    const auto bounds = cx.editor.timeline_bounds;
    const PointerHooks& pointer = pointer_hooks(cx.app());
    DocumentTiles tiles(*doc);
    TimelineInput in;
    in.sequence = sequence;
    in.media = &doc->project().timeline.media;
    // The Captions workspace shows the captions row even when it is empty, so that there is a
    // place to work in; elsewhere it appears once there are captions.
    in.show_captions =
        cx.editor.workspace == EditorWorkspace::Captions || !sequence->captions->empty();
    in.view = {doc->scroll, doc->zoom, doc->visible_width, doc->vertical_scroll,
               doc->sequence_fitted};
    // The size was recorded by an earlier paint. Before the first one there is none, and the area
    // keeps its default.
    if (bounds && *bounds) in.area = Point{(*bounds)->size.width, (*bounds)->size.height};
    in.selection = doc->edits.selection;
    in.missing_media = doc->missing_media;
    in.playhead = doc->playhead;
    in.snap_line = cx.editor.snap_indicator;
    // The editor's own snap line wins; the guide of a dragged card is asked for only when there is
    // none.
    if (!in.snap_line) in.snap_line = pointer.card_drag_guide(cx);
    // Other kinds of pending drag draw no marquee.
    if (cx.editor.pending_drag)
        if (const auto* marquee = std::get_if<drag::Marquee>(&*cx.editor.pending_drag))
            in.marquee = std::pair{Point{marquee->anchor.x, marquee->anchor.y},
                                   Point{marquee->current.x, marquee->current.y}};
    in.colours = view_colours(ui::theme_colours(cx.app()));
    in.tiles = &tiles;
    // Captures the raw document pointer, and returns null for media without peaks yet. Like the
    // tiles and the width functions, it is meant for this one build.
    in.waveform = [doc](std::uint64_t media) -> const media::Waveform* {
        const auto found = doc->waveforms.find(media);
        return found != doc->waveforms.end() ? found->second.get() : nullptr;
    };
    in.held_pictures = held_pictures(*doc);
    pui::Window& window = cx.window;
    in.widths = {[&](std::string_view t) { return ui::measure_ui_text_width(t, window); },
                 [&](std::string_view t) { return ui::measure_mono_width(t, window); }};
    in.texts = texts();
    // The previous rows layer goes in so that build_frame can hand the same one back when it still
    // fits.
    auto frame = std::make_shared<const TimelineFrame>(build_frame(in, doc->timeline_rows));
    // Compares pointers, not contents. A new layer is stored for the next render, the tile round
    // ends and its missing strips are requested; with the old layer kept, these steps are skipped
    // and the same strips are not requested on every render.
    if (frame->rows_layer != doc->timeline_rows) {
        doc->timeline_rows = frame->rows_layer;
        doc->tile_images.end_render();
        request_frame_strips(cx, frame->rows_layer->thumbnail_requests, doc->frame_cache);
    }

    // build_frame may have adjusted the view it was given, so the values it really used are
    // stored. Otherwise the next scroll or zoom would start from numbers that do not match the
    // screen.
    doc->scroll = frame->view.scroll;
    doc->zoom = frame->view.zoom;
    doc->visible_width = frame->view.visible_width;
    doc->vertical_scroll = frame->view.vertical_scroll;
    doc->sequence_fitted = frame->view.fitted;

    pui::Div root = pui::div()
                        .id("timeline-area")
                        .key_context("VantorArea")
                        .accessible_label(std::string(ui::app_texts(ui::AppText::monitor_timeline)))
                        // Tab comes back here from the panels, for the editing keys.
                        .track_focus(cx.editor.editing_focus.tab_stop(true))
                        .relative_position()
                        .size_full()
                        .overflow_hidden()
                        .cursor(tool_cursor(cx.editor.tool))
                        .on_mouse_down(pui::MouseButton::left(),
                                       editor_listener<pui::MouseDownEvent>(
                                           cx.cx.weak_entity(), nullptr, pointer.timeline_press))
                        .on_mouse_down(pui::MouseButton::right(),
                                       editor_listener<pui::MouseDownEvent>(
                                           cx.cx.weak_entity(), nullptr,
                                           pointer.timeline_context_press))
                        .on_scroll_wheel(editor_listener<pui::ScrollWheelEvent>(
                            cx.cx.weak_entity(), nullptr, pointer.timeline_wheel));
    // An invisible canvas as large as the area, there to note the area's bounds during layout for
    // later renders and pointer handling.
    root = std::move(root).child(pui::canvas(
                                     [bounds](pui::Bounds b, pui::Window& w, pui::App&) {
                                         if (bounds) record_canvas_bounds(bounds, b, w);
                                         return 0;
                                     },
                                     [](pui::Bounds, int&, pui::Window&, pui::App&) {})
                                     .size_full());
    root = std::move(root).child(rows_layer(frame));
    // Ops before playhead_from lie over the rows; the playhead's own ops follow in a separate
    // layer.
    root = std::move(root).child(layer(frame, 0, frame->playhead_from, {}));
    // The playhead gets a strip of its own, 12 wide and centred on it. At playhead_x 200 the shift
    // is 194 and the strip covers 194 to 206; the layer subtracts 194 again, so an op at x 200 is
    // painted at 200. With no playhead_x its ops are not painted.
    if (frame->playhead_x)
        root = std::move(root).child(
            layer(frame, frame->playhead_from, frame->ops.size(), {*frame->playhead_x - 6, 0}));
    // Labels are elements of their own rather than ops, and come after the canvases so that text
    // is not covered by the rows.
    for (const auto* labels : {&frame->rows_layer->labels, &frame->labels})
        for (const TimelineLabel& label : *labels)
            root = std::move(root).child(timeline_label_element(label, in.colours));
    root = std::move(root).child(clip_nodes(frame));
    // The sound levels the tick measured, as the mixer shows them.
    static const TrackLevels no_levels;
    // Sound exists only while the editor has a playback; without one the headers get the default
    // levels.
    const std::optional<audio::AudioPlayback>& sound = cx.editor.playback_sound;
    // The headers come last and so lie on top. They get the frame's rows and settled vertical
    // scroll, not the input's, which keeps them level with the rows drawn in this frame.
    return std::move(root)
        .child(render_track_headers(cx, *sequence, frame->view.vertical_scroll, frame->rows,
                                    ui::advanced_mode_enabled(cx.app()),
                                    sound ? sound->track_levels : no_levels))
        .into_element();
}

}  // namespace vantor_app::editor
