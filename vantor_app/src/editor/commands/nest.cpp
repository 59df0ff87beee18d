/*
 * Replaces the selected clips, together with those linked to them, by clips that play a new
 * sequence holding the originals. on_nest checks the selection and picks the name, and nest_clips
 * does the work on the project that run_edit passes in. The clips are copied into the new sequence
 * before they are deleted, then one picture clip and one sound clip, as needed, are placed over
 * the time they covered. The id counter is a local copy passed through the steps and is stored
 * back at the end.
 */
#include "vantor_app/editor/commands/nest.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "document/edit/clipboard.hpp"
#include "document/edit/deleting.hpp"
#include "document/edit/lookups.hpp"
#include "document/edit/placing.hpp"
#include "document/edit/project_access.hpp"
#include "document/edit/tracks.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/state/command_frame.hpp"

namespace vantor_app::editor {

namespace {

using base::Time;
using document::TrackKind;
using document::edit::ClipboardEntry;
using document::edit::EditError;
using document::edit::IdCounter;
using document::history::Selection;

// The highest and lowest track positions of the entries of a kind; none without such entries.
struct Positions {
    // Positions count from 0 within the track list of one kind.
    std::uint64_t lowest = 0;
    std::uint64_t highest = 0;
};

// Entries of the wanted kind on tracks 1, 3 and 2 give lowest 1 and highest 3. The first match
// sets both ends, so the result does not depend on the order of the entries.
std::optional<Positions> positions_of(std::span<const ClipboardEntry> entries, bool audio) {
    std::optional<Positions> positions;
    for (const ClipboardEntry& entry : entries) {
        if (entry.audio != audio) continue;
        if (!positions) positions = Positions{entry.track_index, entry.track_index};
        positions->lowest = std::min(positions->lowest, entry.track_index);
        positions->highest = std::max(positions->highest, entry.track_index);
    }
    return positions;
}

// The span of the clips found, from the earliest start to the latest end.
std::optional<base::TimeRange> span_of(const document::Sequence& sequence,
                                       std::span<const std::uint64_t> ids) {
    // The first clip found supplies both ends through value_or and later ones only widen them: 2-5
    // and 4-9 give 2-9. Ids without a clip are skipped, and if none is found there is no span.
    std::optional<Time> start, end;
    for (const std::uint64_t id : ids)
        if (const auto clip =
                document::edit::find_clip(sequence.video_tracks, sequence.audio_tracks, id)) {
            start = std::min(start.value_or(clip->start()), clip->start());
            end = std::max(end.value_or(clip->end()), clip->end());
        }
    if (!start) return std::nullopt;
    return base::TimeRange::between(*start, *end);
}

// The new sequence holding the entries' clips on the tracks at their kinds and positions.
document::Sequence nested_sequence(const document::Sequence& in_view, std::string name,
                                   std::span<const ClipboardEntry> entries, IdCounter& counter) {
    // The picture format, audio settings and start frame are taken over from the sequence in view.
    document::Sequence nested = document::Sequence::create(document::edit::fresh_id(counter),
                                                           std::move(name), in_view.video);
    nested.audio = in_view.audio;
    nested.start_frame = in_view.start_frame;
    for (const bool audio : {false, true}) {
        const std::optional<Positions> used = positions_of(entries, audio);
        // Entries are put in by their original position, so tracks are needed up to the highest
        // one used, even if lower ones stay empty. A highest position of 2 gives V1, V2 and V3. A
        // kind without entries still gets one track.
        const std::uint64_t count = used ? used->highest + 1 : 1;
        for (std::uint64_t i = 1; i <= count; ++i)
            document::edit::append_track(nested, counter,
                                         audio ? TrackKind::Audio : TrackKind::Video,
                                         (audio ? "A" : "V") + std::to_string(i));
    }
    for (const ClipboardEntry& entry : entries) {
        document::TrackList& tracks = entry.audio ? nested.audio_tracks : nested.video_tracks;
        // Both the list and the track are shared, so each goes through make_mut before the clip is
        // written into it.
        document::Track& track = document::make_mut(document::make_mut(tracks)[entry.track_index]);
        (void)track.insert_clip(entry.clip);
    }
    return nested;
}

// Fails with Nothing when there is no active sequence or no clip to nest; errors from deleting and
// placing are passed on.
EditOutcome nest_clips(document::Project& project, std::span<const std::uint64_t> selected,
                       const std::string& name) {
    const std::optional<std::size_t> index = document::edit::active_index(project);
    if (!index) return std::unexpected(EditError::Nothing);
    const document::Sequence& in_view = *(*project.timeline.sequences)[*index];
    const std::vector<std::uint64_t> ids =
        document::edit::with_linked_clips(in_view.video_tracks, in_view.audio_tracks, selected);
    const std::vector<ClipboardEntry> entries =
        document::edit::copy_clips(in_view.video_tracks, in_view.audio_tracks, ids);
    const std::optional<base::TimeRange> span = span_of(in_view, ids);
    if (entries.empty() || !span) return std::unexpected(EditError::Nothing);

    IdCounter counter = project.timeline.next_id;
    document::Sequence nested = nested_sequence(in_view, name, entries, counter);
    const std::uint64_t nested_id = nested.id;
    // From here on in_view must not be used, because taking the sequence for writing may replace
    // the shared object it refers to. The nested sequence is therefore already complete.
    document::Sequence& sequence = *document::edit::active_sequence_mut(project);
    if (const auto removed = document::edit::delete_clips(sequence, ids); !removed)
        return std::unexpected(removed.error());

    const std::optional<Positions> picture = positions_of(entries, false);
    const std::optional<Positions> sound = positions_of(entries, true);
    // The two clips share a link id only when there is both a picture and a sound; a clip on its
    // own stays unlinked.
    const std::optional<std::uint64_t> link =
        picture && sound ? std::optional(document::edit::fresh_id(counter)) : std::nullopt;
    std::vector<document::edit::Placement> placements;
    // Each clip gets its own id but refers to the same nested sequence and covers the whole span.
    // It goes on the lowest track its kind used, so pictures from tracks 1 and 2 become one clip
    // on track 1.
    const auto place = [&](const document::TrackList& tracks, std::uint64_t position) {
        document::Clip clip = document::Clip::create(document::edit::fresh_id(counter),
                                                     document::SequenceSource{nested_id},
                                                     span->start, span->duration);
        clip.name = name;
        clip.link = link;
        placements.push_back({std::move(clip), (*tracks)[position]->id});
    };
    if (picture) place(sequence.video_tracks, picture->lowest);
    if (sound) place(sequence.audio_tracks, sound->lowest);
    const document::edit::IdsResult placed =
        document::edit::overwrite_clips(sequence, counter, placements);
    if (!placed) return std::unexpected(placed.error());
    if (placed->empty()) return std::unexpected(EditError::Nothing);

    // The new sequence is appended, so the positions of the existing ones do not shift. It and the
    // advanced counter are stored only once the placing has succeeded.
    document::make_mut(project.timeline.sequences).push_back(document::share(std::move(nested)));
    project.timeline.next_id = counter;
    return Selection{std::nullopt, std::nullopt, {placed->front()}};
}

}  // namespace

void on_nest(EditorCx& cx) {
    const OpenDocument* tab = cx.editor.active_document();
    if (!tab || tab->edits.selection.clips.empty()) {
        cx.show_toast(ui::app_texts(ui::AppText::select_clip_first));
        return;
    }
    const std::string name =
        numbered_name(ui::AppText::nest_default_name, tab->project().timeline.sequences->size());
    // The ids are copied out of the tab, so the edit works from the selection as it was before it
    // began.
    const std::vector<std::uint64_t> selected = tab->edits.selection.clips;
    run_edit(cx, ui::AppText::step_nest,
             [&](document::Project& p, const Selection&) { return nest_clips(p, selected, name); });
}

}  // namespace vantor_app::editor
