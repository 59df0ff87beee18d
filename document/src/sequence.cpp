/*
 * Builds, compares and measures sequences, and turns captions from shared items into plain values
 * and back. An edit can copy the captions out, change and sort them, then wrap them in a new
 * shared list, which leaves the old list as it was.
 */
#include "document/sequence.hpp"

#include <algorithm>

namespace document {

using base::Time;

Sequence Sequence::create(uint64_t id, std::string name, VideoFormat video) {
    Sequence s;
    s.id = id;
    s.name = std::move(name);
    s.video = video;
    return s;
}

Time Sequence::duration(const TrackList& video_tracks, const TrackList& audio_tracks) {
    // With no tracks in either list the result stays the default Time.
    Time latest;
    for (const TrackList* list : {&video_tracks, &audio_tracks})
        for (const auto& track : **list)
            if (const Time e = track->end(); latest < e) latest = e;
    return latest;
}

// Cheap members are compared before the lists. The has_value test must precede the range
// comparison: once both sides agree, a set in_out means o.in_out can be dereferenced too.
bool Sequence::eq(const Sequence& o) const {
    if (this == &o) return true;
    return start_frame == o.start_frame && id == o.id && name == o.name && video == o.video &&
           audio == o.audio && shared_list_eq(video_tracks, o.video_tracks) &&
           shared_list_eq(audio_tracks, o.audio_tracks) && shared_list_eq(markers, o.markers) &&
           shared_list_eq(captions, o.captions) && in_out.has_value() == o.in_out.has_value() &&
           (!in_out ||
            (in_out->start == o.in_out->start && in_out->duration == o.in_out->duration)) &&
           base::json_object_eq(extras, o.extras);
}

std::vector<Caption> collect_captions(const std::vector<Shared<Caption>>& captions) {
    std::vector<Caption> out;
    out.reserve(captions.size());
    for (const auto& c : captions) out.push_back(*c);
    return out;
}

CaptionList captions_to_shared_list(std::vector<Caption> captions) {
    std::vector<Shared<Caption>> shared;
    shared.reserve(captions.size());
    for (Caption& c : captions) shared.push_back(share(std::move(c)));
    return share_list(std::move(shared));
}

// Orders by start, then end, so 2-4 comes before 2-6. The sort is stable: captions with equal
// spans keep their order.
void sort_spans(std::vector<Caption>& captions) {
    std::stable_sort(captions.begin(), captions.end(), [](const Caption& a, const Caption& b) {
        if (a.start != b.start) return a.start < b.start;
        return a.end < b.end;
    });
}

}  // namespace document
