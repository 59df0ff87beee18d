/*
 * Builds one timeline frame: it settles the view, lays out the rows, and fills the draw list
 * through a FrameBuilder that writes into the frame. The returned frame carries the adjusted view,
 * including the first fit and the limited vertical scroll.
 */
#include "vantor_app/editor/timeline/frame.hpp"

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

FrameBuilder::FrameBuilder(const TimelineInput& input, TimelineFrame& frame)
    : in(input),
      out(frame),
      selected_clips(sorted(input.selection.clips)),
      missing(sorted({input.missing_media.begin(), input.missing_media.end()})) {
    // The map holds plain pointers, so the input's media items must outlive the builder.
    for (const auto& item : **input.media) media.emplace(item->id, item.get());
}

TimelineFrame build_frame(const TimelineInput& in) {
    TimelineFrame frame;
    FrameBuilder b(in, frame);
    const document::Sequence& sequence = *in.sequence;
    frame.view = in.view;
    frame.area = in.area.value_or(unpainted_area);
    b.width = frame.area.x;
    b.height = frame.area.y;
    b.track_width = std::max(b.width - header_width, 50.0f);
    frame.view.visible_width = b.track_width;

    // Waits for a real area, since a fit to the placeholder size would be kept once fitted is set.
    if (in.area && !frame.view.fitted) {
        const double length =
            base::Time(document::Sequence::duration(sequence.video_tracks, sequence.audio_tracks))
                .seconds();
        frame.view.fitted = true;
        // Sequences under 30 seconds are fitted as if they lasted 30, with 5% to spare: a track
        // width of 1050 gives 1050 / 31.5, about 33.3 pixels per second, before the zoom limits.
        frame.view.zoom =
            std::clamp(std::max(double(b.track_width), 100.0) / (std::max(length, 30.0) * 1.05),
                       double(min_zoom), double(max_zoom));
        frame.view.scroll = 0;
    }
    b.scroll = std::max(frame.view.scroll, 0.0);
    b.zoom = std::clamp(frame.view.zoom, double(min_zoom), double(max_zoom));

    frame.rows = timeline_rows(sequence.video_tracks, sequence.audio_tracks, in.show_captions);
    // Leaves 20 below the last row: 400 of rows in 270 of room scroll by up to 150.
    const float scroll_limit =
        std::max(0.0f, frame.rows.total_height - (b.height - ruler_height) + 20);
    frame.view.vertical_scroll = std::min(std::max(0.0f, in.view.vertical_scroll), scroll_limit);
    b.vertical_scroll = frame.view.vertical_scroll;

    b.fill(0, {0, 0, std::max(b.width, 0.0f), std::max(b.height, 0.0f)}, in.colours.background);
    for (const TimelineRow& row : frame.rows.rows) {
        const float top = row.top + ruler_height - b.vertical_scroll;
        // Skips rows wholly under the ruler or below the area.
        if (top + row.height < ruler_height || top > b.height) continue;
        add_row(b, row);
    }
    add_overlays(b);
    return frame;
}

}  // namespace vantor_app::editor::timeline
