// The project check of an edited project against the project it was edited from: records
// shared with that project passed before and are not looked at again.

#include <algorithm>
#include <unordered_map>

#include "doc/project_check.hpp"
#include "project_check_rules.hpp"

namespace doc {

using namespace check_rules;

namespace {

using ClipVector = std::vector<Shared<Clip>>;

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
            for (const auto& track : **tracks) clip_total_ += track->clips->size();
        return clip_total_ <= max_clips;
    }

    bool track_passes(const Track& track, const Track* old) {
        clip_total_ += track.clips->size();
        if (clip_total_ > max_clips) return false;
        if (old == &track) return true;
        if (!check_track_levels(track)) return false;
        if ((!old || old->transitions != track.transitions) && !check_transitions(track))
            return false;
        if (old && old->clips == track.clips) return true;
        static const ClipVector none;
        return clips_pass(*track.clips, old ? *old->clips : none);
    }

    // The clips between the longest run shared at the front and the longest shared at the
    // back are checked, and the first clip of the back run against its new neighbour.
    bool clips_pass(const ClipVector& now, const ClipVector& before) {
        const std::size_t shared = std::min(now.size(), before.size());
        std::size_t front = 0;
        while (front < shared && now[front] == before[front]) ++front;
        std::size_t back = 0;
        while (back < shared - front &&
               now[now.size() - 1 - back] == before[before.size() - 1 - back])
            ++back;
        const std::size_t end = now.size() - back;
        for (std::size_t i = front; i < end; ++i)
            if (!clip_passes(*now[i], i > 0 ? now[i - 1].get() : nullptr)) return false;
        return back == 0 || end == 0 || bool(check_no_overlap(*now[end], *now[end - 1]));
    }

    bool clip_passes(const Clip& clip, const Clip* previous) {
        if (std::holds_alternative<SequenceSource>(clip.source)) nested_clips_ = true;
        return check_clip(clip, previous, refs_, good_) && check_clip_contents(clip, good_);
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

}  // namespace doc
