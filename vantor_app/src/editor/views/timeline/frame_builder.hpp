#pragma once
// What the steps of one timeline frame share: the canvas size, the time-to-x mapping, the
// lists being built, and for the rows the lookups of the selection, missing media and media
// items.

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "vantor_app/editor/views/timeline/frame.hpp"

namespace vantor_app::editor::timeline {

struct FrameBuilder {
    const TimelineInput& in;
    std::vector<TimelineDrawOp>& ops;
    std::vector<TimelineLabel>& labels;
    // The rows layer being built, while the rows are.
    TimelineRowsLayer* layer = nullptr;
    float width = 0;
    float height = 0;
    float track_width = 0;
    double scroll = 0;
    double zoom = 1;
    float vertical_scroll = 0;
    std::vector<std::uint64_t> selected_clips;  // sorted
    std::vector<std::uint64_t> missing;         // sorted
    std::unordered_map<std::uint64_t, const document::MediaItem*> media;

    FrameBuilder(const TimelineInput& input, std::vector<TimelineDrawOp>& ops,
                 std::vector<TimelineLabel>& labels)
        : in(input), ops(ops), labels(labels) {}
    // Builds into the layer, with the lookups the rows need.
    void start_rows(TimelineRowsLayer& rows);

    float x_at(double seconds) const { return float((seconds - scroll) * zoom) + header_width; }
    float x_at(base::Time t) const { return x_at(t.seconds()); }

    bool selected(std::uint64_t clip) const {
        return std::binary_search(selected_clips.begin(), selected_clips.end(), clip);
    }
    bool is_missing(std::uint64_t media_id) const {
        return !missing.empty() && std::binary_search(missing.begin(), missing.end(), media_id);
    }
    const document::MediaItem* media_item(std::uint64_t id) const {
        const auto it = media.find(id);
        return it == media.end() ? nullptr : it->second;
    }

    void fill(float radius, Rect rect, Colour colour) {
        ops.emplace_back(FillRect{radius, rect, colour});
    }
    void stroke(float radius, Rect rect, Colour colour) {
        ops.emplace_back(StrokeRect{radius, rect, colour});
    }
    void polygon(Colour colour, std::vector<Point> points) {
        ops.emplace_back(PolygonOp{colour, std::move(points)});
    }
    // Left out when narrower than 1 px: it could show only an empty chip.
    void label(LabelKind kind, std::string text, float left, float top,
               std::optional<float> max_width, Colour colour) {
        if (max_width && !(*max_width >= 1)) return;
        labels.push_back({kind, std::move(text), left, top, max_width, colour});
    }
};

// The row's separator and its clips and transitions, or its caption cues.
void add_row(FrameBuilder& b, const TimelineRow& row);
// The rubber band of a marquee drag, over the rows.
void add_marquee(FrameBuilder& b);
// The ruler with its ticks and labels, the In/Out range, the markers, the snap line, the
// playhead and the empty-timeline hint, with the frame's playhead values.
void add_overlays(FrameBuilder& b, TimelineFrame& frame);

}  // namespace vantor_app::editor::timeline
