#pragma once

#include "document/edit/project_access.hpp"
#include "document/project.hpp"

namespace canvas::exporting {

// The sequence in view, or null.
inline const document::Sequence* active_sequence(const document::Project& project) {
    const std::optional<std::size_t> index = document::edit::active_index(project);
    return index ? (*project.timeline.sequences)[*index].get() : nullptr;
}

}  // namespace canvas::exporting
