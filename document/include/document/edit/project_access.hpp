#pragma once
// The records of a project that the project-wide edit operations reach: the sequence in view
// and the media items.

#include <cstdint>
#include <optional>

#include "document/project.hpp"

namespace document::edit {

// The index in the sequence list of the sequence in view.
std::optional<std::size_t> active_index(const Project& project);

// That sequence taken for changing, with the sequence list; null when there is none.
Sequence* active_sequence_mut(Project& project);

// The media item with that identifier, or null.
const MediaItem* find_media(const MediaList& media, uint64_t id);

}  // namespace document::edit
