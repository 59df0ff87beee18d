#include "document/edit/ai_lookups.hpp"

#include <cmath>
#include <string>

#include "document/edit/lookups.hpp"
#include "document/edit/project_access.hpp"
#include "locate.hpp"

namespace document::edit {

using base::JsonObject;
using base::JsonValue;

namespace {

JsonValue finite_or_null(double x) {
    return std::isfinite(x) ? JsonValue::number(x) : JsonValue(nullptr);
}

// Seconds rounded to the millisecond, halves away from zero.
JsonValue milliseconds(base::Time t) {
    return finite_or_null(std::round(t.seconds() * 1000.0) / 1000.0);
}

const char* role_name(TrackRole role) {
    switch (role) {
        case TrackRole::Dialogue:
            return "dialogue";
        case TrackRole::Music:
            return "music";
        case TrackRole::Effects:
            return "effects";
        case TrackRole::Ambience:
            return "ambience";
        case TrackRole::None:
            break;
    }
    return "none";
}

const char* source_kind(const ClipSource& source) {
    static constexpr const char* names[] = {"media", "nested", "colour", "title", "adjustment"};
    static_assert(std::size(names) == std::variant_size_v<ClipSource>);
    return names[source.index()];
}

}  // namespace

std::optional<std::pair<TrackId, std::size_t>> locate_clip(const TrackList& video,
                                                           const TrackList& audio, ClipId id) {
    const auto pos = find_clip_pos(video, audio, id);
    if (!pos) return std::nullopt;
    return std::pair{(*tracks_of(video, audio, pos->track.kind))[pos->track.index]->id, pos->index};
}

bool any_clip_id_missing(std::span<const ClipId> ids, const TrackList& video,
                         const TrackList& audio) {
    const auto positions = find_clip_positions(video, audio, ids);
    return std::any_of(positions.begin(), positions.end(), [](const auto& p) { return !p; });
}

std::string track_label(const Sequence& sequence, const Track& track) {
    for (const auto& [list, letter] :
         {std::pair{&sequence.video_tracks, "V"}, std::pair{&sequence.audio_tracks, "A"}})
        for (std::size_t i = 0; i < (*list)->size(); ++i)
            if ((**list)[i]->id == track.id) return letter + std::to_string(i + 1);
    return {};
}

JsonValue track_summary_json(const Sequence& sequence, const Track& track) {
    JsonObject o;
    o.insert("id", JsonValue::unsigned_integer(track.id));
    o.insert("label", track_label(sequence, track));
    o.insert("kind", track.kind == TrackKind::Video ? "video" : "audio");
    o.insert("name", track.name);
    o.insert("locked", track.locked);
    o.insert("hidden_or_muted", track.muted);
    o.insert("solo", track.solo);
    o.insert("volume_db", finite_or_null(track.volume_db));
    o.insert("carries", role_name(track.role));
    o.insert("clips", JsonValue::unsigned_integer(track.clips.size()));
    return o;
}

JsonValue clip_summary_json(const Sequence& sequence, const Track& track, ClipRef ref) {
    const ClipBody& clip = *ref;
    base::JsonArray linked;
    for (const ClipId id :
         with_linked_clips(sequence.video_tracks, sequence.audio_tracks, {&clip.id, 1}))
        if (id != clip.id) linked.push_back(JsonValue::unsigned_integer(id));
    JsonObject o;
    o.insert("id", JsonValue::unsigned_integer(clip.id));
    o.insert("track", track_label(sequence, track));
    o.insert("kind", source_kind(clip.source));
    o.insert("name", clip.name);
    o.insert("start", milliseconds(ref.start()));
    o.insert("end", milliseconds(ref.end()));
    o.insert("source_in", milliseconds(clip.source_in));
    o.insert("speed", finite_or_null(clip.speed.ratio));
    o.insert("reversed", clip.speed.reverse);
    o.insert("volume_db", finite_or_null(clip.audio->volume_db.number_at(base::Time{})));
    o.insert("linked", std::move(linked));
    o.insert("switched_off", !clip.enabled);
    return o;
}

ClipSummaries::ClipSummaries(const Sequence& sequence, std::size_t limit)
    : sequence_(sequence), left_(limit) {}

std::optional<JsonValue> ClipSummaries::next() {
    while (left_ > 0) {
        const TrackList& tracks = tracks_of(sequence_.video_tracks, sequence_.audio_tracks, kind_);
        if (track_ >= tracks->size()) {
            if (kind_ == TrackKind::Audio) return std::nullopt;
            kind_ = TrackKind::Audio;
            track_ = 0;
            clip_ = 0;
            continue;
        }
        const Track& track = *(*tracks)[track_];
        if (clip_ >= track.clips.size()) {
            ++track_;
            clip_ = 0;
            continue;
        }
        --left_;
        return clip_summary_json(sequence_, track, track.clips[clip_++]);
    }
    return std::nullopt;
}

EditStatus set_active_sequence_captions(Project& project, std::vector<Caption> captions) {
    Sequence* sequence = active_sequence_mut(project);
    if (!sequence) return std::unexpected(EditError::Nothing);
    sort_spans(captions);
    sequence->captions = captions_to_shared_list(std::move(captions));
    return {};
}

}  // namespace document::edit
