#include "vantor_app/editor/commands/snapping.hpp"

#include <algorithm>

#include "shell/preferences.hpp"
#include "vantor_app/editor/commands/frame.hpp"

namespace vantor_app::editor {

namespace {

base::Time distance(base::Time a, base::Time b) {
    return a < b ? b - a : a - b;
}

}  // namespace

std::vector<base::Time> snap_points(const document::Sequence& sequence,
                                    std::span<const std::uint64_t> excluded, base::Time playhead) {
    std::vector<base::Time> points;
    for (const document::TrackList* tracks : {&sequence.video_tracks, &sequence.audio_tracks})
        for (const auto& track : **tracks)
            for (const document::ClipRef clip : track->clips) {
                if (std::ranges::find(excluded, clip->id) != excluded.end()) continue;
                points.push_back(clip.start());
                points.push_back(clip.end());
            }
    for (const auto& marker : *sequence.markers) points.push_back(marker->time);
    points.push_back(playhead);
    points.push_back(base::Time{});
    if (sequence.in_out) {
        points.push_back(sequence.in_out->start);
        points.push_back(sequence.in_out->end());
    }
    std::ranges::sort(points);
    points.erase(std::ranges::unique(points).begin(), points.end());
    return points;
}

base::Time snap_threshold(double zoom) {
    return base::time_from_seconds(1'000'000, snap_reach_pixels / zoom);
}

std::optional<base::Time> nearest_snap_point(std::span<const base::Time> points, base::Time t,
                                             base::Time threshold) {
    std::optional<base::Time> chosen;
    base::Time best;
    for (const base::Time point : points) {
        const base::Time d = distance(point, t);
        if (threshold < d) continue;
        if (!chosen || d < best) {
            chosen = point;
            best = d;
        }
    }
    return chosen;
}

base::Time snap_time(EditorCx& cx, base::Time t, std::span<const std::uint64_t> excluded) {
    Editor& editor = cx.editor;
    editor.snap_indicator.reset();
    if (!shell::Preferences::global_or_default(cx.app()).snap) return t;
    const OpenDocument* tab = editor.active_document();
    const document::Sequence* sequence = tab ? active_sequence(tab->project()) : nullptr;
    if (!sequence) return t;
    const std::vector<base::Time> points = snap_points(*sequence, excluded, tab->playhead);
    const std::optional<base::Time> chosen =
        nearest_snap_point(points, t, snap_threshold(tab->zoom));
    if (!chosen) return t;
    editor.snap_indicator = *chosen;
    return *chosen;
}

}  // namespace vantor_app::editor
