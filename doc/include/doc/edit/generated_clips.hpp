#pragma once
// Clips whose picture the program makes: colour mattes, adjustment clips and titles.

#include <cstdint>
#include <string>

#include "base/time.hpp"
#include "doc/edit/edit_error.hpp"
#include "doc/project.hpp"

namespace doc::edit {

// Places a new clip of the colour or adjustment `source`, `seconds` long from `start`, on the
// track with overwrite, and advances the project's `next_id`. Nothing for no sequence in view or
// no such track, Locked for a locked one, NoRoom when it does not fit.
IdResult add_generator_clip(Project& project, TrackId track, base::Time start, uint32_t seconds,
                            ClipSource source, std::string name);

}  // namespace doc::edit
