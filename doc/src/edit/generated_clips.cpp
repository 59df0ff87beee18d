#include "doc/edit/generated_clips.hpp"

#include "doc/edit/placing.hpp"
#include "doc/edit/project_access.hpp"

namespace doc::edit {

using base::Time;

namespace {

// Overwrites the clip onto the track of the sequence in view with the project's counter,
// stored back on success.
IdResult place_new_clip(Project& project, Placement placement) {
    Sequence* sequence = active_sequence_mut(project);
    if (!sequence) return std::unexpected(EditError::Nothing);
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

}  // namespace doc::edit
