// The whole project check: every record in stored order, first failure first.

#include "document/project_check.hpp"

#include <unordered_set>

#include "project_check_rules.hpp"

namespace document {

using namespace check_rules;

namespace {

// Adds to the caller's clip_total, so the limit holds for the project as a whole and not for each
// sequence.
Check check_timeline(const Sequence& s, std::size_t& clip_total, const Refs& refs,
                     GoodParts& good) {
    for (const TrackList* tracks : {&s.video_tracks, &s.audio_tracks}) {
        for (const auto& track : **tracks) {
            clip_total += track->clips.size();
            // Tested before the clips are visited, so a track that goes over the limit costs no
            // clip checks.
            if (clip_total > max_clips) return limit("too many clips");
            if (auto r = check_track_levels(*track); !r) return r;
            // Starts empty for each track, so a first clip is never checked against the last clip
            // of another track.
            std::optional<ClipRef> previous;
            for (const ClipRef clip : track->clips) {
                if (auto r = check_clip(clip, previous, refs, good); !r) return r;
                previous = clip;
            }
            if (auto r = check_transitions(*track); !r) return r;
        }
    }
    return {};
}

Check check_sequence_contents(const Sequence& s, GoodParts& good) {
    if (auto r = check_sequence_texts(s); !r) return r;
    if (auto r = check_captions(s); !r) return r;
    for (const TrackList* tracks : {&s.video_tracks, &s.audio_tracks})
        for (const auto& track : **tracks)
            for (const ClipRef clip : track->clips)
                if (auto r = check_clip_contents(*clip, good); !r) return r;
    return {};
}

}  // namespace

std::expected<void, DocumentError> validate_project(const Project& project) {
    if (auto r = check_list_sizes(project); !r) return r;
    const auto& sequences = *project.timeline.sequences;
    // Filled with all the sequences before the first clip is checked, so that a clip can refer to
    // one stored later.
    Refs refs(project.timeline.media);
    refs.sequences.reserve(sequences.size());
    for (const auto& s : sequences) refs.sequences.emplace(s->id, s);

    for (const auto& item : *project.timeline.media)
        if (auto r = check_media_item(*item); !r) return r;

    std::size_t clip_total = 0;
    // Outlives both passes over the sequences: check_timeline and check_sequence_contents are
    // handed the same object.
    GoodParts good;
    for (const auto& s : sequences) {
        if (auto r = check_sequence_form(*s); !r) return r;
        if (auto r = check_timeline(*s, clip_total, refs, good); !r) return r;
    }
    if (auto r = check_nesting(project, refs); !r) return r;
    if (auto r = check_project_fields(project, refs); !r) return r;

    std::unordered_set<uint64_t> seen;
    seen.reserve(sequences.size());
    for (const auto& s : sequences) {
        // Repeated ids are looked for only in this second pass, so a failure in the timelines,
        // nesting or project fields is reported ahead of them. With ids 1, 2 and 1, the contents
        // of the first two sequences are checked before the third fails here.
        if (!seen.insert(s->id).second) return damaged_sequence_id();
        if (auto r = check_sequence_contents(*s, good); !r) return r;
    }
    return {};
}

}  // namespace document
