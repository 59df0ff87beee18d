#pragma once
// New tracks at the end of a sequence's video or audio list.

#include <string>

#include "document/edit/edit_error.hpp"
#include "document/project.hpp"
#include "document/sequence.hpp"

namespace document::edit {

// Appends a new track of the kind with a fresh identifier from the counter and returns it.
TrackId append_track(Sequence& sequence, IdCounter& counter, TrackKind kind, std::string name);

// append_track on the sequence in view with the project's counter. Nothing for no sequence in
// view.
IdResult add_track(Project& project, TrackKind kind, std::string name);

}  // namespace document::edit
