/*
 * Builds generator and title clips and overwrites them onto a track of the sequence in view. Clips
 * are created with id 0 and get their real id from the project's counter when they are placed. A
 * title keeps its spec as fields of its source and takes its name from the first line of its text;
 * a later spec is merged into that same source.
 */
#include "document/edit/generated_clips.hpp"

#include "document/edit/locate.hpp"
#include "document/edit/placing.hpp"
#include "document/edit/project_access.hpp"
#include "document/edit/tracks.hpp"
#include "document/text_length.hpp"

namespace document::edit {

using base::Time;

namespace {

// Overwrites the clip onto the track of the sequence in view with the project's counter,
// stored back on success.
IdResult place_new_clip(Project& project, Placement placement) {
    Sequence* sequence = active_sequence_mut(project);
    if (!sequence) return std::unexpected(EditError::Nothing);
    // Ids come from a copy, so a refused placement leaves the project's counter as it was.
    IdCounter counter = project.timeline.next_id;
    placement.clip.id = fresh_id(counter);
    auto placed = overwrite_clips(*sequence, counter, {&placement, 1});
    if (!placed) return std::unexpected(placed.error());
    project.timeline.next_id = counter;
    return placed->front();
}

}  // namespace

IdResult add_generator_clip(Project& project, TrackId track, Time start, uint32_t seconds,
                            ClipSource source, std::string name) {
    Clip clip = Clip::create(0, std::move(source), start, Time{seconds, 1});
    clip.name = std::move(name);
    return place_new_clip(project, {std::move(clip), track});
}

std::string title_clip_name(std::string_view text) {
    std::string_view line = text.substr(0, text.find('\n'));
    // A carriage return is dropped only when a newline followed it: "A\r\nB" gives "A", while
    // "A\r" alone keeps it.
    if (line.size() < text.size() && line.ends_with('\r')) line.remove_suffix(1);
    return std::string(first_chars(line, 60));
}

IdResult free_title_track(Project& project, base::TimeRange range) {
    const auto index = active_index(project);
    if (!index) return std::unexpected(EditError::Nothing);
    const auto& tracks = *(*project.timeline.sequences)[*index]->video_tracks;
    // Starting at 1 leaves the first video track out even when it is free. If no other unlocked
    // track is free over the range, a new one is added.
    for (std::size_t i = 1; i < tracks.size(); ++i)
        if (!tracks[i]->locked && tracks[i]->is_free(range)) return tracks[i]->id;
    return add_track(project, TrackKind::Video, "V");
}

IdResult add_title_clip(Project& project, TrackId track, Time start, Time duration,
                        const TitleSpec& spec) {
    std::string name = title_clip_name(spec.text);
    // Text that is empty or starts with a line break gives no name, so the template's name stands
    // in.
    if (name.empty()) name = spec.template_name;
    Clip clip = Clip::create(0, TitleSource{write_title_spec(spec)}, start, duration);
    clip.name = std::move(name);
    return place_new_clip(project, {std::move(clip), track});
}

EditStatus set_title_spec(Project& project, ClipId id, TitleSpec spec) {
    spec.sanitize();
    std::string name = title_clip_name(spec.text);
    const auto found = find_unlocked_clip_in_view(project, id);
    if (!found) return std::unexpected(found.error());
    const Sequence& current = *found->sequence;
    const ClipPos pos = found->pos;
    // A clip that isn't a title counts as success and stays unchanged.
    if (!std::holds_alternative<TitleSource>(clip_at(current, pos)->source)) return {};

    Track& track = track_mut(*active_sequence_mut(project), pos.track);
    ClipBody& clip = track.clips.edit_body(pos.index);
    base::JsonObject& fields = std::get<TitleSource>(clip.source).fields;
    // The spec goes into the existing object key by key, so fields it doesn't write are kept.
    for (const auto& [key, value] : write_title_spec(spec)) fields.insert(key, value);
    if (!name.empty()) clip.name = std::move(name);
    return {};
}

}  // namespace document::edit
