#pragma once
// Transitions at the cuts of a track of the sequence in view.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string_view>

#include "base/time.hpp"
#include "document/edit/edit_error.hpp"
#include "document/project.hpp"
#include "document/transition.hpp"
#include "ui/i18n/app_texts.hpp"

namespace document::edit {

using TransitionId = uint64_t;

// A kind as the transition lists offer it: its name and description (catalogue texts) and the
// trade's name for it (not translated).
struct TransitionEntry {
    TransitionType type = TransitionType::CrossDissolve;
    ui::AppText name;
    ui::AppText description;
    std::string_view conventional_name;
};

// The nine kinds in list order: the picture transitions, then the sound crossfade.
std::span<const TransitionEntry> transition_catalogue();

// The name of the kind's entry; the first entry's (the crossfade) for a kind without one.
ui::AppText transition_label(TransitionType type);

// Puts a transition at `at`, where a clip of the track ends or starts, replacing the track's
// transitions there. Between two clips it is centred and no longer than the shorter one; at a
// clip with nothing on the other side it starts or ends at the cut and is no longer than that
// clip. The duration is the requested one within that limit. Nothing for no sequence in view or
// no such track, Locked for a locked one, NoEditNear when no clip starts or ends exactly at `at`.
std::expected<TransitionId, EditError> add_transition(Project& project, TrackId track,
                                                      base::Time at, TransitionKind kind,
                                                      base::Time duration);

// The longest a transition at `at` may be on a track with these clips: the shorter of the two
// clips that meet there, or the one clip that starts or ends there; none when no clip starts or
// ends exactly at `at`.
std::optional<base::Time> transition_length_limit(const ClipList& clips, base::Time at);

// Removes the transitions with the identifier from the first track that holds one. Nothing for
// no sequence in view or no such transition, Locked when that track is locked.
EditStatus remove_transition(Project& project, TransitionId transition);

}  // namespace document::edit
