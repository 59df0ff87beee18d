#pragma once
// The records of a project that the project-wide edit operations reach: the sequence in view
// and the media items.

#include <cstdint>
#include <optional>

#include "doc/project_timeline.hpp"

namespace doc::edit {

// The index in `sequences` of the sequence with identifier `active`.
std::optional<std::size_t> active_index(const ProjectTimeline& timeline, uint64_t active);

// That sequence taken for changing, with the sequence list; null when there is none.
Sequence* active_sequence_mut(ProjectTimeline& timeline, uint64_t active);

// The media item with that identifier, or null.
const MediaItem* find_media(const MediaList& media, uint64_t id);

}  // namespace doc::edit
