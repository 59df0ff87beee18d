/*
 * Describes tracks and clips as JSON and answers lookups by clip identifier. A single clip's
 * summary works out its linked clips on the spot, while the walk over a sequence builds a link
 * index on its first step and answers each clip from it. Both use the same builder, so their
 * fields agree. The walk goes through the video tracks, then the audio tracks, up to a given
 * number of clips. The last function replaces the active sequence's captions.
 */
#include "document/edit/ai_lookups.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "document/edit/locate.hpp"
#include "document/edit/lookups.hpp"
#include "document/edit/project_access.hpp"

namespace document::edit {

using base::JsonObject;
using base::JsonValue;

namespace {

JsonValue finite_or_null(double x) {
    // JSON has no way to write NaN or an infinity.
    return std::isfinite(x) ? JsonValue::number(x) : JsonValue(nullptr);
}

// Seconds rounded to the millisecond, halves away from zero.
JsonValue milliseconds(base::Time t) {
    // For example 0.0625 s gives 62.5, rounded to 63, hence 0.063.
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
    // Indexed by the variant's alternative, so the names must follow its order; the assertion
    // compares only the counts.
    static constexpr const char* names[] = {"media", "nested", "colour", "title", "adjustment"};
    static_assert(std::size(names) == std::variant_size_v<ClipSource>);
    return names[source.index()];
}

}  // namespace

// Names the track by identifier but the clip by its index in that track, so the index goes stale
// once the track's clips change.
std::optional<std::pair<TrackId, std::size_t>> locate_clip(const TrackList& video,
                                                           const TrackList& audio, ClipId id) {
    const auto pos = find_clip_pos(video, audio, id);
    if (!pos) return std::nullopt;
    return std::pair{(*tracks_of(video, audio, pos->track.kind))[pos->track.index]->id, pos->index};
}

// The search gives an empty position for an identifier it does not find. An empty list counts as
// nothing missing.
bool any_clip_id_missing(std::span<const ClipId> ids, const TrackList& video,
                         const TrackList& audio) {
    const auto positions = find_clip_positions(video, audio, ids);
    return std::any_of(positions.begin(), positions.end(), [](const auto& p) { return !p; });
}

// The label is the kind's letter and the place in the list counted from one, so the second audio
// track is "A2" and the label changes when tracks are reordered. A track outside the sequence gets
// an empty label.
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
    // One flag serves both kinds of track, hence the double name.
    o.insert("hidden_or_muted", track.muted);
    o.insert("solo", track.solo);
    o.insert("volume_db", finite_or_null(track.volume_db));
    o.insert("carries", role_name(track.role));
    o.insert("clips", JsonValue::unsigned_integer(track.clips.size()));
    return o;
}

namespace {

// Takes the linked clips ready made, so that the caller decides between a direct search and the
// index.
JsonValue summary_json(const Sequence& sequence, const Track& track, ClipRef ref,
                       base::JsonArray linked) {
    const ClipBody& clip = *ref;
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
    // A volume with keyframes is reported by its value at time zero only.
    o.insert("volume_db", finite_or_null(clip.audio->volume_db.number_at(base::Time{})));
    o.insert("linked", std::move(linked));
    o.insert("switched_off", !clip.enabled);
    return o;
}

base::JsonArray others_json(std::span<const ClipId> group, ClipId clip) {
    base::JsonArray out;
    for (const ClipId id : group)
        if (id != clip) out.push_back(JsonValue::unsigned_integer(id));
    return out;
}

}  // namespace

JsonValue clip_summary_json(const Sequence& sequence, const Track& track, ClipRef ref) {
    const ClipId id = ref->id;
    return summary_json(
        sequence, track, ref,
        others_json(with_linked_clips(sequence.video_tracks, sequence.audio_tracks, {&id, 1}), id));
}

// Builds two sorted lists: group_of_ pairs each requested clip with its link group, and members_
// pairs each group with its clips in track order. If clips 7 and 9 share group 3, they hold (7,3),
// (9,3) and (3,7), (3,9), and linked_json(7) gives 9.
LinkGroups::LinkGroups(const Sequence& sequence, std::span<const ClipId> clips) {
    const TrackList& video = sequence.video_tracks;
    const TrackList& audio = sequence.audio_tracks;
    // a clip's group is that of the first clip bearing its identifier
    const auto positions = find_clip_positions(video, audio, clips);
    for (std::size_t i = 0; i < clips.size(); ++i) {
        // A clip that is not found or has no link gets no entry, and linked_json later answers it
        // with an empty array.
        if (!positions[i]) continue;
        const auto& [track, index] = *positions[i];
        const ClipRef c = (*tracks_of(video, audio, track.kind))[track.index]->clips[index];
        if (c->link) group_of_.emplace_back(clips[i], *c->link);
    }
    // Without any links the scan over all tracks is skipped.
    if (group_of_.empty()) return;
    std::sort(group_of_.begin(), group_of_.end());
    // A clip requested twice leaves two equal pairs, which the sort has made neighbours.
    group_of_.erase(std::unique(group_of_.begin(), group_of_.end()), group_of_.end());
    std::vector<uint64_t> groups;
    groups.reserve(group_of_.size());
    for (const auto& [id, group] : group_of_) groups.push_back(group);
    const IdSet wanted(groups);

    // (group, identifier, place in track order), a repeated identifier kept at its first place
    std::vector<std::tuple<uint64_t, ClipId, std::size_t>> found;
    for (const TrackList* list : {&video, &audio})
        for (const auto& track : **list)
            for (const std::size_t i :
                 track->clips.indices_of(ClipList::Key::link, wanted.sorted())) {
                const ClipRef c = track->clips[i];
                // The size before insertion numbers the clips in visiting order, video before
                // audio.
                found.emplace_back(*c->link, c->id, found.size());
            }
    // Brings repeats of a clip in a group together with the lowest place first, so unique keeps
    // that one: (3,7,0), (3,9,1), (3,7,2) becomes (3,7,0), (3,7,2), (3,9,1), and the middle one
    // goes.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end(),
                            [](const auto& a, const auto& b) {
                                return std::get<0>(a) == std::get<0>(b) &&
                                       std::get<1>(a) == std::get<1>(b);
                            }),
                found.end());
    // The sort by identifier lost the track order, so each group is put back in order of place.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return std::pair{std::get<0>(a), std::get<2>(a)} <
               std::pair{std::get<0>(b), std::get<2>(b)};
    });
    members_.reserve(found.size());
    for (const auto& [group, id, place] : found) members_.emplace_back(group, id);
}

base::JsonArray LinkGroups::linked_json(ClipId clip) const {
    // Zero is the lowest group number, so the search lands on the clip's first pair whatever its
    // group.
    const auto group =
        std::lower_bound(group_of_.begin(), group_of_.end(), std::pair{clip, uint64_t{0}});
    if (group == group_of_.end() || group->first != clip) return {};
    // The comparison looks at the group alone, so the empty identifier in the key plays no part.
    const auto [first, last] =
        std::equal_range(members_.begin(), members_.end(), std::pair{group->second, ClipId{}},
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    base::JsonArray out;
    for (auto it = first; it != last; ++it)
        if (it->second != clip) out.push_back(JsonValue::unsigned_integer(it->second));
    return out;
}

ClipSummaries::ClipSummaries(const Sequence& sequence, std::size_t limit)
    : sequence_(sequence), left_(limit) {}

// Moves the cursor past finished and empty tracks, from video on to audio, and gives null at the
// end. It does not step over the clip it finds: callers must advance clip_ themselves, or they get
// the same clip again.
const Track* ClipSummaries::current_track() {
    for (;;) {
        const TrackList& tracks = tracks_of(sequence_.video_tracks, sequence_.audio_tracks, kind_);
        if (track_ >= tracks->size()) {
            if (kind_ == TrackKind::Audio) return nullptr;
            kind_ = TrackKind::Audio;
            track_ = 0;
            clip_ = 0;
            continue;
        }
        const Track& track = *(*tracks)[track_];
        if (clip_ < track.clips.size()) return &track;
        ++track_;
        clip_ = 0;
    }
}

std::optional<JsonValue> ClipSummaries::next() {
    if (left_ == 0) return std::nullopt;
    if (!links_) {
        // the clips this walk will summarise, found by a walk of its own
        std::vector<ClipId> ids;
        // A new walk starts at the first clip with the same limit, and this one has not moved yet,
        // so both meet the same clips. It steps with current_track because next would build an
        // index in turn.
        ClipSummaries ahead(sequence_, left_);
        while (ahead.left_ > 0) {
            const Track* track = ahead.current_track();
            if (track == nullptr) break;
            ids.push_back(track->clips[ahead.clip_++]->id);
            --ahead.left_;
        }
        links_.emplace(sequence_, ids);
    }
    const Track* track = current_track();
    if (track == nullptr) return std::nullopt;
    --left_;
    const ClipRef ref = track->clips[clip_++];
    return summary_json(sequence_, *track, ref, links_->linked_json(ref->id));
}

EditStatus set_active_sequence_captions(Project& project, std::vector<Caption> captions) {
    Sequence* sequence = active_sequence_mut(project);
    if (!sequence) return std::unexpected(EditError::Nothing);
    // Callers may pass the captions in any order; they are sorted before the list becomes shared.
    sort_spans(captions);
    sequence->captions = captions_to_shared_list(std::move(captions));
    return {};
}

}  // namespace document::edit
