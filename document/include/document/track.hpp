#pragma once
// A lane of a sequence: clips in start order that never overlap, its transitions, switches,
// level and role.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_value.hpp"
#include "base/media_error.hpp"
#include "base/time.hpp"
#include "document/clip.hpp"
#include "document/clip_list.hpp"
#include "document/shared.hpp"
#include "document/transition.hpp"

namespace document {

enum class TrackKind : uint8_t { Video, Audio };
enum class TrackRole : uint8_t { None, Dialogue, Music, Effects, Ambience };

using TransitionList = SharedList<Transition>;

struct Track {
    uint64_t id = 0;
    TrackKind kind = TrackKind::Video;
    std::string name;
    // Ascending by start, positive durations, no two overlapping (they may touch).
    ClipList clips;
    // In the order they were added.
    TransitionList transitions = share_list<Transition>();
    bool locked = false;
    bool muted = false;
    bool solo = false;
    double volume_db = 0.0;
    double pan = 0.0;
    TrackRole role = TrackRole::None;
    // Unknown keys of the stored object, among them the audio effect chain under "effects".
    base::JsonObject extras;

    // An empty track: not locked, muted or solo, at 0 dB, centred, with no role and no extras.
    static Track create(uint64_t id, TrackKind kind, std::string name);

    // No clip overlaps the range (touching is no overlap).
    bool is_free(base::TimeRange range) const;
    // Puts the clip at its place in start order; fails with
    // Invalid "the clip would overlap another clip on the track" and changes nothing.
    std::expected<void, base::MediaError> insert_clip(Clip clip);
    // The clip whose span, end excluded, holds t; enabled or not.
    std::optional<ClipRef> clip_at(base::Time t) const;
    // The latest clip end; 0 without clips.
    base::Time end() const;

    // Field by field; the same shared lists or records are equal without looking inside.
    bool eq(const Track& other) const;
};

// The latest start + duration over the clips, compared exactly; 0 for none.
base::Time clips_end(const ClipList& clips);
// Each clip's start and then its end, in clip order.
std::vector<base::Time> edit_points(const ClipList& clips);

// An object only; unknown keys are kept in `extras`.
ReadResult<Track> read_track(const base::JsonValue& v);
// Puts under `key` of `out` an array with one object per track.
void write_track_list(base::JsonObject& out, std::string_view key, const SharedList<Track>& tracks);
base::JsonValue write_track(const Track& track);

}  // namespace document
