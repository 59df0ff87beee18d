/*
 * Adds a gain change to each listed clip of the active sequence and holds the result within the
 * clip volume limits. Changes are applied in turn: a clip listed twice is changed twice, and the
 * first missing or locked clip ends the run while earlier changes stay in the project passed in.
 */
#include "document/edit/clip_gains.hpp"

#include <algorithm>

#include "document/edit/locate.hpp"
#include "document/edit/project_access.hpp"

namespace document::edit {

namespace {

double held_gain(double db) {
    return std::min(std::max(db, clip_volume_min_db), clip_volume_max_db);
}

// A number as it is, a yes/no as 1 or 0, anything else as 0.
double as_gain(const Value& value) {
    if (const auto* number = std::get_if<double>(&value)) return *number;
    if (const auto* yes = std::get_if<bool>(&value)) return *yes ? 1.0 : 0.0;
    return 0.0;
}

void add_gain(Param& volume, double change) {
    // With keyframes, the keys carry the volume and the plain value is left alone.
    if (volume.keys.empty()) {
        volume.value = held_gain(as_gain(volume.value) + change);
        return;
    }
    // Each key is held to the limits by itself, so a curve that reaches one flattens there. Keys
    // that hold no number stay as they are.
    for (Keyframe& key : volume.keys)
        if (auto* number = std::get_if<double>(&key.value)) *number = held_gain(*number + change);
}

}  // namespace

EditStatus adjust_clip_gains(Project& project, std::span<const GainChange> changes) {
    for (const auto& [id, change] : changes) {
        Sequence* sequence = active_sequence_mut(project);
        if (!sequence) return std::unexpected(EditError::Nothing);
        const auto pos = find_clip_pos(sequence->video_tracks, sequence->audio_tracks, id);
        if (!pos) return std::unexpected(EditError::Nothing);
        if (track_at(*sequence, pos->track).locked) return std::unexpected(EditError::Locked);
        Track& track = track_mut(*sequence, pos->track);
        add_gain(make_mut(track.clips.edit_body(pos->index).audio).volume_db, change);
    }
    return {};
}

}  // namespace document::edit
