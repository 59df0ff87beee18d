// The project check of an edited project against the project it was edited from: records
// shared with that project passed before and are not looked at again.

#include <algorithm>
#include <unordered_map>

#include "document/project_check.hpp"
#include "project_check_rules.hpp"

namespace document {

using namespace check_rules;

namespace {

// The record of `list` with the id, looked for at `index` first.
template <class T>
const T* counterpart(const std::vector<Shared<T>>& list, std::size_t index, uint64_t id) {
    if (index < list.size() && list[index]->id == id) return list[index].get();
    for (const auto& r : list)
        if (r->id == id) return r.get();
    return nullptr;
}

// Each step answers whether its records keep every rule; a record compared against one of the
// passed project keeps them when it is that record, and is checked otherwise.
class ChangeCheck {
  public:
    ChangeCheck(const Project& project, const Project& passed)
        : project_(project), passed_(passed), refs_(project.timeline.media) {}

    bool passes() {
        if (!check_list_sizes(project_) || !media_passes() || !sequence_refs_pass()) return false;
        for (const auto& s : *project_.timeline.sequences)
            if (!sequence_passes(*s, old_sequence(s->id))) return false;
        if (nested_clips_ && !check_nesting(project_, refs_)) return false;
        return bool(check_project_fields(project_, refs_));
    }

  private:
    // Every item is checked when the list changed, and no media id of the passed project may
    // go, so that the clips kept still find their media.
    bool media_passes() {
        const MediaList& now = project_.timeline.media;
        const MediaList& before = passed_.timeline.media;
        if (now == before) return true;
        for (const auto& item : *now)
            if (!check_media_item(*item)) return false;
        return std::all_of(before->begin(), before->end(),
                           [&](const auto& item) { return refs_.has_media(item->id); });
    }

    // No two sequences may share an id, and every sequence id of the passed project stays.
    bool sequence_refs_pass() {
        const auto& sequences = *project_.timeline.sequences;
        refs_.sequences.reserve(sequences.size());
        for (const auto& s : sequences)
            if (!refs_.sequences.emplace(s->id, s).second) return false;
        for (const auto& s : *passed_.timeline.sequences) {
            if (!refs_.has_sequence(s->id)) return false;
            old_sequences_.emplace(s->id, s.get());
        }
        return true;
    }

    const Sequence* old_sequence(uint64_t id) const {
        const auto found = old_sequences_.find(id);
        return found == old_sequences_.end() ? nullptr : found->second;
    }

    bool sequence_passes(const Sequence& s, const Sequence* old) {
        if (old == &s) return count_clips(s);
        if (!check_sequence_form(s) || !check_sequence_texts(s)) return false;
        if ((!old || old->captions != s.captions) && !check_captions(s)) return false;
        for (const TrackKind kind : {TrackKind::Video, TrackKind::Audio}) {
            const auto& tracks = kind == TrackKind::Video ? *s.video_tracks : *s.audio_tracks;
            const auto* old_tracks = !old                       ? nullptr
                                     : kind == TrackKind::Video ? &*old->video_tracks
                                                                : &*old->audio_tracks;
            for (std::size_t i = 0; i < tracks.size(); ++i)
                if (!track_passes(*tracks[i], old_tracks
                                                  ? counterpart(*old_tracks, i, tracks[i]->id)
                                                  : nullptr))
                    return false;
        }
        return true;
    }

    bool count_clips(const Sequence& s) {
        for (const TrackList* tracks : {&s.video_tracks, &s.audio_tracks})
            for (const auto& track : **tracks) clip_total_ += track->clips.size();
        return clip_total_ <= max_clips;
    }

    bool track_passes(const Track& track, const Track* old) {
        clip_total_ += track.clips.size();
        if (clip_total_ > max_clips) return false;
        if (old == &track) return true;
        if (!check_track_levels(track)) return false;
        if ((!old || old->transitions != track.transitions) && !check_transitions(track))
            return false;
        if (old && old->clips.same_as(track.clips)) return true;
        static const ClipList none;
        return clips_pass(track.clips, old ? old->clips : none);
    }

    // The clips between the longest run shared at the front and the longest run of the same
    // records at the back are checked. The back run may have moved: its first clip is checked
    // against its new neighbour, and so is each clip where the move changes, at chunk edges of
    // either list; between those the clips moved together and keep the order that passed.
    bool clips_pass(const ClipList& now, const ClipList& before) {
        const std::size_t front = now.shared_front(before);
        const std::size_t back =
            now.shared_back(before, std::min(now.size(), before.size()) - front);
        const std::size_t end = now.size() - back;
        for (std::size_t i = front; i < end; ++i)
            if (!clip_passes(now[i], i > 0 ? std::optional(now[i - 1]) : std::nullopt))
                return false;
        if (back == 0) return true;
        if (end > 0 && !check_no_overlap(now[end], now[end - 1])) return false;
        const std::size_t shift = before.size() - now.size();  // wraps; only sums are used
        const auto moved_by = [&](std::size_t i) {
            return now[i].offset() - before[i + shift].offset();
        };
        std::vector<std::size_t> edges;
        for (std::size_t k = now.chunk_of(end) + 1; k < now.chunk_count(); ++k)
            edges.push_back(now.chunk_first(k));
        for (std::size_t k = before.chunk_of(end + shift) + 1; k < before.chunk_count(); ++k)
            edges.push_back(before.chunk_first(k) - shift);
        for (const std::size_t i : edges)
            if (i > end && moved_by(i) != moved_by(i - 1) && !check_no_overlap(now[i], now[i - 1]))
                return false;
        return true;
    }

    bool clip_passes(ClipRef clip, const std::optional<ClipRef>& previous) {
        if (std::holds_alternative<SequenceSource>(clip->source)) nested_clips_ = true;
        return check_clip(clip, previous, refs_, good_) && check_clip_contents(*clip, good_);
    }

    const Project& project_;
    const Project& passed_;
    Refs refs_;
    std::unordered_map<uint64_t, const Sequence*> old_sequences_;
    GoodParts good_;
    std::size_t clip_total_ = 0;
    // A clip that was checked plays a sequence, so the nesting may have changed.
    bool nested_clips_ = false;
};

}  // namespace

std::expected<void, DocumentError> validate_project_change(const Project& project,
                                                           const Project& passed) {
    if (ChangeCheck(project, passed).passes()) return {};
    return validate_project(project);
}

}  // namespace document
