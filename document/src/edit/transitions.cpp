/*
 * Adds and removes transitions on the tracks of a project's active sequence, and serves the fixed
 * table of transition types with their labels. Adding looks up the clips that meet at a time, lets
 * them decide the longest length and the alignment, and replaces a transition already at that same
 * time. Both edits run their checks on a read-only view first and reach for the mutable accessors
 * only afterwards, so a refused edit leaves the project as it was.
 */
#include "document/edit/transitions.hpp"

#include <algorithm>
#include <array>

#include "document/edit/locate.hpp"
#include "document/edit/project_access.hpp"

namespace document::edit {

using base::Time;

namespace {

// At a cut between two clips the limit is the shorter clip's duration; with a clip on one side
// only, it is that clip's whole duration.
struct Fit {
    Time limit;
    TransitionAlignment alignment;
};

// How long a transition at `at` may be and how it sits, from the clips that meet there. In
// start order without overlaps only the clip before the first one starting at or after `at`
// can end there.
std::optional<Fit> fit_at(const ClipList& clips, Time at) {
    // The index equals the size when no clip starts at or after `at`, and is 0 when no clip comes
    // before, so each side is checked before indexing. With clips 0..4 and 4..10 and `at` 4 it is
    // 1: both sides match, and the limit is min(4, 6) = 4, centred.
    const std::size_t from = clips.first_from(at);
    const ClipBody* outgoing = nullptr;
    const ClipBody* incoming = nullptr;
    if (from < clips.size() && clips[from].start() == at) incoming = &*clips[from];
    if (from > 0 && clips[from - 1].end() == at) outgoing = &*clips[from - 1];
    if (outgoing && incoming)
        return Fit{std::min(outgoing->duration, incoming->duration), TransitionAlignment::Center};
    if (incoming) return Fit{incoming->duration, TransitionAlignment::StartAtCut};
    if (outgoing) return Fit{outgoing->duration, TransitionAlignment::EndAtCut};
    return std::nullopt;
}

}  // namespace

// Uses the same fit as add_transition, so a duration up to this limit is taken there unchanged.
// Empty when no clip starts or ends exactly at `at`.
std::optional<Time> transition_length_limit(const ClipList& clips, Time at) {
    const auto fit = fit_at(clips, at);
    if (!fit) return std::nullopt;
    return fit->limit;
}

std::expected<TransitionId, EditError> add_transition(Project& project, TrackId track, Time at,
                                                      TransitionKind kind, Time duration) {
    const auto index = active_index(project);
    if (!index) return std::unexpected(EditError::Nothing);
    const Sequence& current = *(*project.timeline.sequences)[*index];
    const auto pos = find_track(current, track);
    if (!pos) return std::unexpected(EditError::Nothing);
    if (track_at(current, *pos).locked) return std::unexpected(EditError::Locked);
    const auto fit = fit_at(track_at(current, *pos).clips, at);
    if (!fit) return std::unexpected(EditError::NoEditNear);

    Transition made;
    // Drawn after the last check, so a refused call uses up no id.
    made.id = fresh_id(project.timeline.next_id);
    made.kind = std::move(kind);
    made.at = at;
    // A duration over the limit is shortened without an error; the caller has to read the
    // transition back to learn its real length.
    made.duration = std::min(duration, fit->limit);
    made.alignment = fit->alignment;
    auto& list = make_mut(track_mut(*active_sequence_mut(project), *pos).transitions);
    // Keeps one transition per time on a track: adding at an occupied time replaces the old one,
    // which loses its id.
    std::erase_if(list, [&](const Shared<Transition>& t) { return t->at == at; });
    list.push_back(share(std::move(made)));
    return list.back()->id;
}

EditStatus remove_transition(Project& project, TransitionId transition) {
    const auto index = active_index(project);
    if (!index) return std::unexpected(EditError::Nothing);
    const Sequence& current = *(*project.timeline.sequences)[*index];
    const auto named = [&](const Shared<Transition>& t) { return t->id == transition; };
    for (const TrackPos pos : track_positions(current)) {
        const auto& list = *track_at(current, pos).transitions;
        // The search reads the shared lists, so only the track that holds the transition is opened
        // for writing. The lock matters for that track alone.
        if (std::none_of(list.begin(), list.end(), named)) continue;
        if (track_at(current, pos).locked) return std::unexpected(EditError::Locked);
        std::erase_if(make_mut(track_mut(*active_sequence_mut(project), pos).transitions), named);
        return {};
    }
    return std::unexpected(EditError::Nothing);
}

namespace {

using enum TransitionType;
using ui::AppText;

// The first row doubles as the fallback of transition_label, so reordering the table changes that
// fallback too.
constexpr std::array<TransitionEntry, 9> kCatalogue{{
    {CrossDissolve, AppText::transition_crossfade, AppText::transition_crossfade_about,
     "Cross Dissolve"},
    {DipToBlack, AppText::transition_dip_black, AppText::transition_dip_black_about,
     "Dip to Black"},
    {DipToWhite, AppText::transition_dip_white, AppText::transition_dip_white_about,
     "Dip to White"},
    {Wipe, AppText::transition_wipe, AppText::transition_wipe_about, "Wipe"},
    {Slide, AppText::transition_slide, AppText::transition_slide_about, "Slide"},
    {Push, AppText::transition_push, AppText::transition_push_about, "Push"},
    {Iris, AppText::transition_circle, AppText::transition_circle_about, "Iris"},
    {Zoom, AppText::transition_zoom, AppText::transition_zoom_about, "Cross Zoom"},
    {CrossFade, AppText::transition_sound_crossfade, AppText::transition_sound_crossfade_about,
     "Constant Power"},
}};

}  // namespace

std::span<const TransitionEntry> transition_catalogue() {
    return kCatalogue;
}

// A type without a row gets the name of the first entry, so the end iterator is never read.
AppText transition_label(TransitionType type) {
    const auto entry = std::ranges::find(kCatalogue, type, &TransitionEntry::type);
    return (entry == kCatalogue.end() ? kCatalogue.front() : *entry).name;
}

}  // namespace document::edit
