#pragma once
// Markers of the sequence in view.

#include <cstdint>
#include <string>

#include "base/time.hpp"
#include "document/edit/edit_error.hpp"
#include "document/project.hpp"

namespace document::edit {

// A point marker with a fresh identifier, after every marker at or before `time`. Nothing for
// no sequence in view.
IdResult add_marker(Project& project, base::Time time, std::string name);

// Removes every marker with the identifier. Nothing for no sequence in view or no such marker.
EditStatus remove_markers(Project& project, uint64_t marker);

}  // namespace document::edit
