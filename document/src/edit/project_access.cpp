/*
 * Finds the active sequence by a linear id search, as an index for reading or a pointer for
 * writing, and looks up media the same way; an id not found gives nullopt or null.
 */
#include "document/edit/project_access.hpp"

namespace document::edit {

std::optional<std::size_t> active_index(const Project& project) {
    const auto& list = *project.timeline.sequences;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->id == project.active) return i;
    return std::nullopt;
}

Sequence* active_sequence_mut(Project& project) {
    const auto index = active_index(project);
    if (!index) return nullptr;
    // The list is made writable first, then the sequence inside it.
    return &make_mut(make_mut(project.timeline.sequences)[*index]);
}

const MediaItem* find_media(const MediaList& media, uint64_t id) {
    for (const auto& item : *media)
        if (item->id == id) return item.get();
    return nullptr;
}

}  // namespace document::edit
