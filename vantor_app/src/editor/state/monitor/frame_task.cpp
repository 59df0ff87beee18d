/*
 * Keeps the monitor picture in step with the editor, with one render job at a time. wanted_frame
 * reduces the editor's state to a key, request_monitor_frame starts a job when that key differs
 * from the last one, and present_monitor_frame takes the result and frees the way for the next
 * job. The shared state is editor.frame_request: the last key, the in-flight flag and the renderer
 * that is reused from job to job.
 */
#include "vantor_app/editor/state/monitor/frame_task.hpp"

#include <algorithm>
#include <cmath>

#include "ml/people/people_masks.hpp"
#include "shell/ml/models.hpp"
#include "vantor_app/editor/state/background_result.hpp"
#include "vantor_app/editor/state/monitor/playback.hpp"
#include "vantor_app/editor/state/monitor/readouts.hpp"

namespace vantor_app::editor::monitor {

namespace {

namespace pui = platform::ui;

// Stands in for the viewer's width while its bounds are not known.
constexpr float unlaid_viewer_width = 800;
constexpr document::FrameRate rate_without_sequence{30, 1};

}  // namespace

// Asks for twice the viewer's width, capped at 960 while playing and 1920 at rest, then rounds up
// to a multiple of 64 with 128 as the least. A 500 wide viewer gives 1024 at rest and 960 while
// playing. A width that is not finite counts as 0 and gives 128.
std::uint32_t frame_request_width(std::optional<float> viewer_width, bool playing) {
    const double twice = 2.0 * double(viewer_width.value_or(unlaid_viewer_width));
    const double wanted = std::min(std::isfinite(twice) ? twice : 0.0, playing ? 960.0 : 1920.0);
    return std::max(128u, 64u * std::uint32_t(std::ceil(std::max(wanted, 0.0) / 64.0)));
}

std::optional<FrameRequestKey> wanted_frame(const Editor& editor) {
    const OpenDocument* tab = editor.active_document();
    if (!tab) return std::nullopt;
    const document::Sequence* sequence = sequence_in_view(*tab);
    const bool source = source_shown(*tab);
    // The source monitor can show a picture without a sequence; the program monitor cannot.
    if (!source && !sequence) return std::nullopt;
    std::optional<float> viewer_width;
    // Both viewer_bounds and what it holds can be empty.
    if (editor.viewer_bounds && *editor.viewer_bounds)
        viewer_width = (*editor.viewer_bounds)->size.width;
    const base::Time position = source ? tab->source->position : tab->playhead;
    return FrameRequestKey{
        .kind = source ? FrameKind::Source : FrameKind::Program,
        .media = source ? tab->source->media : 0,
        .revision = tab->revision(),
        .frame = timecode_frame(position, sequence ? sequence->video.rate : rate_without_sequence),
        .document = tab->document_id,
        .width = frame_request_width(viewer_width, editor.playing()),
        .captions = editor.captions_shown};
}

void request_monitor_frame(EditorCx& cx) {
    Editor& editor = cx.editor;
    FrameRequestState& state = editor.frame_request;
    // A call during a job is dropped and not queued. The last key stays as it was, so a later call
    // still sees the difference.
    if (state.in_flight) return;
    const std::optional<FrameRequestKey> key = wanted_frame(editor);
    if (!key || state.last == key) return;
    state.last = key;
    state.in_flight = true;
    ++state.count;
    if (!state.renderer) state.renderer = std::make_shared<SharedFrameRenderer>();
    // A key exists only with an active document, so this needs no check of its own.
    const OpenDocument& tab = *editor.active_document();
    MonitorFrameRequest request{.kind = key->kind,
                                .media = key->media,
                                .source_position = tab.source ? tab.source->position : base::Time{},
                                .project = std::make_shared<const document::Project>(tab.project()),
                                .time = tab.playhead,
                                .cache = tab.media_cache,
                                .renderer = state.renderer,
                                .width = key->width,
                                .captions = key->captions,
                                .people = editor.people};
    const auto* services = cx.app().try_global<MonitorFrameServices>();
    run_in_background(
        cx, "present_monitor_frame",
        [render = services ? services->render : nullptr, request = std::move(request)]() mutable {
            return render ? render(std::move(request))
                          : render_monitor_frame_job(std::move(request));
        },
        [key = *key](EditorCx& ecx, std::optional<MonitorFrame> frame) {
            present_monitor_frame(ecx, key, std::move(frame));
        });
}

void present_monitor_frame(EditorCx& cx, const FrameRequestKey& key,
                           std::optional<MonitorFrame> frame) {
    Editor& editor = cx.editor;
    // Cleared ahead of the early return below; otherwise one outdated result would block all
    // further requests.
    editor.frame_request.in_flight = false;
    (void)shell::ml::notify_model_failure("people", cx.app());
    const OpenDocument* tab = editor.active_document();
    // A picture of another document or revision is dropped. The frame number is not compared, so
    // during playback a picture still appears although the playhead has moved on.
    if (!tab || tab->document_id != key.document || tab->revision() != key.revision) {
        cx.notify();
        return;
    }
    // A program frame that failed leaves the previous picture standing. A failed source frame
    // clears it, as happens with an audio item, so that the picture of another item does not
    // remain.
    if (frame) {
        editor.frame_view.present(std::move(frame->bgra), frame->width, frame->height);
        if (editor.playing()) note_shown_frame(editor.shown_frame_times, cx.cx.now());
    } else if (key.kind == FrameKind::Source) {
        editor.frame_view.clear_frame();
    }
    (void)cx.app().update(editor.monitor_canvas,
                          [](MonitorCanvas& monitor, pui::Context<MonitorCanvas>& mcx) {
                              if (monitor.canvas) monitor.canvas->core().mark_dirty();
                              mcx.notify();
                          });
    cx.notify();
}

// With no last key, the next request renders even if the wanted frame is the same. A job in flight
// is left to finish.
void forget_monitor_frame(Editor& editor) {
    editor.frame_request.last.reset();
}

}  // namespace vantor_app::editor::monitor
