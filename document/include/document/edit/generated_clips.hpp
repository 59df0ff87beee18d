#pragma once
// Clips whose picture the program makes: colour mattes, adjustment clips and titles.

#include <cstdint>
#include <string>

#include "base/time.hpp"
#include "document/edit/edit_error.hpp"
#include "document/project.hpp"
#include "document/title_spec.hpp"

namespace document::edit {

// Places a new clip of the colour or adjustment `source`, `seconds` long from `start`, on the
// track with overwrite, and advances the project's `next_id`. Nothing for no sequence in view or
// no such track, Locked for a locked one, NoRoom when it does not fit.
IdResult add_generator_clip(Project& project, TrackId track, base::Time start, uint32_t seconds,
                            ClipSource source, std::string name);

// The name of a title clip: the first line of its text (a carriage return before the line
// feed left off), at most 60 characters.
std::string title_clip_name(std::string_view text);

// Where a new title goes over the range: the first video track after the first one that is
// unlocked and free there, else a new video track "V" appended. Nothing for no sequence in view.
IdResult free_title_track(Project& project, base::TimeRange range);

// Places a new title clip holding the title look as written, unsanitised, on the track over `start`
// to `start + duration` with overwrite, named after the text or else the template; advances the
// project's `next_id`. Nothing for no sequence in view or no such track, Locked for a locked
// one, NoRoom when it does not fit.
IdResult add_title_clip(Project& project, TrackId track, base::Time start, base::Time duration,
                        const TitleSpec& spec);

// Writes the sanitised spec into a title clip key by key (its other keys stay, and so does its
// template when the title look has none) and names the clip after the text unless that is empty. A
// clip that is not a title is left alone. Nothing for no sequence in view or no such clip,
// Locked for a clip on a locked track.
EditStatus set_title_spec(Project& project, ClipId clip, TitleSpec spec);

}  // namespace document::edit
