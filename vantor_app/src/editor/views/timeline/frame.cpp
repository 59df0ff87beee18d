/*
 * Builds one timeline frame from the input: it settles the view (first fit, zoom and scroll
 * limits), then fills two sets of draw ops and labels. The rows go into a shared layer that
 * carries the key it was built from, so a later call can take it over whole while the key still
 * matches. The overlays go straight into the frame and are rebuilt on each call. Both sets are
 * drawn through a FrameBuilder with the same scroll, zoom and size, which keeps clips, ruler and
 * playhead aligned.
 */
#include "vantor_app/editor/views/timeline/frame.hpp"

#include <algorithm>
#include <cmath>

#include "frame_builder.hpp"

namespace vantor_app::editor::timeline {
namespace {

// Before the first paint the area renders at this size.
constexpr Point unpainted_area{1200, 300};

std::vector<std::uint64_t> sorted(std::vector<std::uint64_t> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace

// The layer's key must be filled in before this runs: its id lists are already sorted, as the
// binary searches in FrameBuilder require. The media map holds plain pointers into the input's
// list and keeps the first item if an id repeats.
void FrameBuilder::start_rows(TimelineRowsLayer& rows) {
    layer = &rows;
    selected_clips = rows.key.selected_clips;
    missing = rows.key.missing_media;
    for (const auto& item : **in.media) media.emplace(item->id, item.get());
}

TimelineFrame build_frame(const TimelineInput& in, std::shared_ptr<const TimelineRowsLayer> kept) {
    TimelineFrame frame;
    FrameBuilder b(in, frame.ops, frame.labels);
    const document::Sequence& sequence = *in.sequence;
    frame.view = in.view;
    frame.area = in.area.value_or(unpainted_area);
    b.width = frame.area.x;
    b.height = frame.area.y;
    b.track_width = std::max(b.width - header_width, 50.0f);
    frame.view.visible_width = b.track_width;

    // The fit waits for a real area and then sets fitted, so it runs once as long as the caller
    // hands the returned view back. A 60 s sequence on a 1000 px track gets 1000 / 63, about 15.9
    // px per second, before the zoom limits; anything shorter than 30 s is fitted as 30 s.
    if (in.area && !frame.view.fitted) {
        const double length =
            base::Time(document::Sequence::duration(sequence.video_tracks, sequence.audio_tracks))
                .seconds();
        frame.view.fitted = true;
        frame.view.zoom =
            std::clamp(std::max(double(b.track_width), 100.0) / (std::max(length, 30.0) * 1.05),
                       double(min_zoom), double(max_zoom));
        frame.view.scroll = 0;
    }
    b.scroll = std::max(frame.view.scroll, 0.0);
    b.zoom = std::clamp(frame.view.zoom, double(min_zoom), double(max_zoom));

    frame.rows = timeline_rows(sequence.video_tracks, sequence.audio_tracks, in.show_captions);
    const float scroll_limit =
        std::max(0.0f, frame.rows.total_height - (b.height - ruler_height) + 20);
    // The rows can scroll until 20 px of space show below the last one; if they all fit, the limit
    // is 0.
    frame.view.vertical_scroll = std::min(std::max(0.0f, in.view.vertical_scroll), scroll_limit);
    b.vertical_scroll = frame.view.vertical_scroll;

    // What the rows draw from has to be in this key, or a change to it would leave the old rows on
    // screen. The playhead and the snap line are left out, so moving them alone keeps the layer.
    // The ids are sorted so that the same selection in another order compares equal.
    TimelineRowsKey key{sequence.video_tracks,
                        sequence.audio_tracks,
                        sequence.captions,
                        *in.media,
                        in.show_captions,
                        b.scroll,
                        b.zoom,
                        frame.area,
                        b.vertical_scroll,
                        in.selection.transition,
                        sorted(in.selection.clips),
                        sorted({in.missing_media.begin(), in.missing_media.end()}),
                        in.marquee,
                        in.colours,
                        in.texts,
                        in.held_pictures};
    // A layer that lacked tiles is built again even under an equal key, since the tiles may have
    // arrived by now.
    if (kept && !kept->waiting && kept->thumbnail_requests.empty() && kept->key == key) {
        frame.rows_layer = std::move(kept);
    } else {
        auto layer = std::make_shared<TimelineRowsLayer>();
        layer->key = std::move(key);
        FrameBuilder rows(in, layer->ops, layer->labels);
        rows.width = b.width;
        rows.height = b.height;
        rows.track_width = b.track_width;
        rows.scroll = b.scroll;
        rows.zoom = b.zoom;
        rows.vertical_scroll = b.vertical_scroll;
        rows.start_rows(*layer);
        rows.fill(0, {0, 0, std::max(b.width, 0.0f), std::max(b.height, 0.0f)},
                  in.colours.background);
        for (const TimelineRow& row : frame.rows.rows) {
            const float top = row.top + ruler_height - b.vertical_scroll;
            // Rows wholly under the ruler or below the area add nothing.
            if (top + row.height < ruler_height || top > b.height) continue;
            add_row(rows, row);
        }
        add_marquee(rows);
        frame.rows_layer = std::move(layer);
    }
    add_overlays(b, frame);
    return frame;
}

}  // namespace vantor_app::editor::timeline
