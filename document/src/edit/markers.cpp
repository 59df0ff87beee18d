/*
 * Adds markers and removes them by id, failing with Nothing when there is no sequence to change or
 * no marker matches.
 */
#include "document/edit/markers.hpp"

#include <algorithm>

#include "document/edit/project_access.hpp"

namespace document::edit {

IdResult add_marker(Project& project, base::Time time, std::string name) {
    const auto id = Sequence::add_marker(project, time, std::move(name));
    if (!id) return std::unexpected(EditError::Nothing);
    return *id;
}

EditStatus remove_markers(Project& project, uint64_t marker) {
    const auto index = active_index(project);
    if (!index) return std::unexpected(EditError::Nothing);
    const auto& markers = *(*project.timeline.sequences)[*index]->markers;
    const auto named = [&](const Shared<Marker>& m) { return m->id == marker; };
    // Looked up in the shared list first, so an unknown id is refused before make_mut is called.
    if (std::none_of(markers.begin(), markers.end(), named))
        return std::unexpected(EditError::Nothing);
    std::erase_if(make_mut(active_sequence_mut(project)->markers), named);
    return {};
}

}  // namespace document::edit
