/*
 * Builds one sequence and appends it to the project's timeline when finished. Tracks and markers
 * go into the sequence held here, while new media items go into the project at once. Placed clips
 * gather in maps ordered by start time, one for each track in use, and reach the tracks only in
 * finish, which therefore has to be the last call. New ids come from the timeline's own counter.
 */
#include "interchange/import_context.hpp"

#include <iterator>

#include "document/edit/edit_error.hpp"
#include "document/media_item.hpp"
#include "document/text_length.hpp"

namespace interchange {

using base::Time;
using document::Clip;
using document::Shared;
using document::TrackKind;

namespace {

std::size_t kind_index(TrackKind kind) {
    return kind == TrackKind::Video ? 0 : 1;
}

// Spans are half open: a clip that ends at 5 leaves room for one that starts at 5.
bool overlaps(const Clip& clip, Time start, Time end) {
    return clip.start < end && start < clip.end();
}

// The test of Track::is_free on the placed clips: the clip starting last at or before the span's
// start and the first one after it.
bool is_free(const std::multimap<Time, Shared<Clip>>& placed, Time start, Time end) {
    // Two neighbours are enough because clips already on a track do not overlap: an earlier clip
    // would have to run through the nearer one to reach the span.
    const auto after = placed.upper_bound(start);
    if (after != placed.begin() && overlaps(*std::prev(after)->second, start, end)) return false;
    return after == placed.end() || !overlaps(*after->second, start, end);
}

}  // namespace

ImportContext::ImportContext(document::Sequence sequence, document::Project& project)
    : sequence_(std::move(sequence)), project_(project) {
    const auto& media = *project_.timeline.media;
    media_index_.reserve(media.size());
    // try_emplace keeps the first entry, so of several items with the same normal path the
    // earliest is the one found later.
    for (std::size_t i = 0; i < media.size(); ++i)
        media_index_.try_emplace(document::normal_path(media[i]->path), i);
}

std::uint64_t ImportContext::fresh_id() {
    return document::edit::fresh_id(project_.timeline.next_id);
}

std::expected<void, base::MediaError> ImportContext::add_marker(Time at, Time duration,
                                                               std::string_view name,
                                                               std::string_view note,
                                                               std::uint64_t max_markers,
                                                               std::optional<std::string> color) {
    document::Marker marker;
    marker.color = std::move(color);
    marker.id = fresh_id();
    marker.time = at;
    marker.duration = duration;
    // Name and note are cut to 500 and 2000 characters rather than refused.
    marker.name = std::string(document::first_chars(name, 500));
    marker.note = std::string(document::first_chars(note, 2000));
    auto& list = document::make_mut(sequence_.markers);
    list.push_back(document::share(std::move(marker)));
    // The new marker is counted too: with a limit of 2, the third call fails.
    if (list.size() > max_markers)
        return std::unexpected(base::MediaError::limit("too many markers"));
    return {};
}

std::vector<Shared<document::Track>>& ImportContext::tracks_of(TrackKind kind) {
    return document::make_mut(kind == TrackKind::Video ? sequence_.video_tracks
                                                       : sequence_.audio_tracks);
}

// Adds tracks until the index exists, and returns the whole list rather than the one track. Index
// 2 on an empty video list creates V1, V2 and V3.
std::vector<Shared<document::Track>>& ImportContext::track_at(TrackKind kind, std::size_t index) {
    auto& tracks = tracks_of(kind);
    while (tracks.size() <= index) {
        const std::string name =
            (kind == TrackKind::Video ? "V" : "A") + std::to_string(tracks.size() + 1);
        tracks.push_back(document::share(document::Track::create(fresh_id(), kind, name)));
    }
    return tracks;
}

// Reuses the item whose normal path matches, in which case the given name and kind are ignored;
// otherwise appends a new one and indexes it, so that the next call with this path finds it.
MediaPlace ImportContext::media_for_path(const std::filesystem::path& path, std::string name,
                                         document::MediaKind kind) {
    auto& media = project_.timeline.media;
    std::string key = document::normal_path(path);
    if (const auto found = media_index_.find(key);
        found != media_index_.end() && found->second < media->size())
        return {(*media)[found->second]->id, found->second};
    document::MediaItem item;
    item.id = fresh_id();
    item.name = std::move(name);
    item.path = path;
    item.kind = kind;
    auto& list = document::make_mut(media);
    // Taken before the push: the list's size is then the position the new item will get, and the
    // item has not been moved from yet.
    const MediaPlace place{item.id, list.size()};
    list.push_back(document::share(std::move(item)));
    media_index_.insert_or_assign(std::move(key), place.position);
    return place;
}

// The track must exist already, as its clips are read here on first use; place_clip calls track_at
// first for this reason. A null entry means that the track has not been loaded. Each map sits
// behind its own pointer, so growing the vector does not move it.
ImportContext::Placed& ImportContext::placed_on(TrackKind kind, std::size_t index) {
    auto& placed = placed_[kind_index(kind)];
    if (placed.size() <= index) placed.resize(index + 1);
    if (!placed[index]) {
        placed[index] = std::make_unique<Placed>();
        for (const document::ClipRef clip : tracks_of(kind)[index]->clips)
            placed[index]->emplace_hint(placed[index]->end(), clip.start(), clip.placed());
    }
    return *placed[index];
}

// Tries the tracks from first_index up to and including last_clip_track, and returns the index of
// the first with room. A clip that overlaps one on track 0 goes to track 1, which is created if
// needed.
std::expected<std::size_t, base::MediaError> ImportContext::place_clip(TrackKind kind,
                                                                       std::size_t first_index,
                                                                       Clip clip) {
    const Time end = clip.start + clip.duration;
    for (std::size_t i = first_index; i <= last_clip_track; ++i) {
        track_at(kind, i);
        Placed& placed = placed_on(kind, i);
        if (!is_free(placed, clip.start, end)) continue;
        // Copied because the clip is moved within the call that also needs its start.
        const Time start = clip.start;
        placed.emplace_hint(placed.upper_bound(start), start, document::share(std::move(clip)));
        return i;
    }
    return std::unexpected(base::MediaError::limit("too many tracks"));
}

std::uint64_t ImportContext::finish() && {
    for (const TrackKind kind : {TrackKind::Video, TrackKind::Audio}) {
        auto& placed = placed_[kind_index(kind)];
        for (std::size_t i = 0; i < placed.size(); ++i) {
            // Tracks that were never loaded keep the clip list they have.
            if (!placed[i]) continue;
            std::vector<Shared<Clip>> clips;
            clips.reserve(placed[i]->size());
            // The map's order gives the track its clips sorted by start time.
            for (auto& [start, clip] : *placed[i]) clips.push_back(std::move(clip));
            placed[i].reset();
            document::make_mut(tracks_of(kind)[i]).clips = document::ClipList(std::move(clips));
        }
    }
    // Read before the sequence is moved into the project.
    const std::uint64_t id = sequence_.id;
    document::make_mut(project_.timeline.sequences).push_back(document::share(std::move(sequence_)));
    return id;
}

}  // namespace interchange
