/*
 * Changes settings on all selected clips in one step: linking, enabling, and pasting the look and
 * sound of a copied clip. The commands go through change_selected, which finds every clip before
 * it touches the first and then calls the given change on each body together with the project's id
 * counter. Linking ignores track locks, while the other two commands refuse a selection that has a
 * clip on a locked track.
 */
#include "vantor_app/editor/commands/clip_settings.hpp"

#include <optional>
#include <vector>

#include "document/edit/locate.hpp"
#include "document/edit/lookups.hpp"
#include "document/edit/project_access.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/state/command_frame.hpp"

namespace vantor_app::editor {

namespace {

using document::edit::ClipPos;
using document::edit::EditError;
using document::history::Selection;

// Where each selected clip lies: Nothing for one on no track, and Locked for one on a locked
// track unless locks play no part.
std::expected<std::vector<ClipPos>, EditError> selected_places(const document::Sequence& sequence,
                                                               std::span<const std::uint64_t> clips,
                                                               bool locks_count) {
    std::vector<ClipPos> places;
    places.reserve(clips.size());
    for (const std::uint64_t id : clips) {
        const std::optional<ClipPos> place =
            document::edit::find_clip_pos(sequence.video_tracks, sequence.audio_tracks, id);
        if (!place) return std::unexpected(EditError::Nothing);
        if (locks_count && document::edit::track_at(sequence, place->track).locked)
            return std::unexpected(EditError::Locked);
        places.push_back(*place);
    }
    return places;
}

// Runs `change` on the body of every selected clip of the copy's sequence in view, after
// checking them all; the selection stays.
template <class Change>
void change_selected(EditorCx& cx, ui::AppText label, bool locks_count, Change change) {
    run_edit(cx, label, [&](document::Project& p, const Selection& current) -> EditOutcome {
        if (current.clips.empty()) return current;
        document::Sequence* sequence = document::edit::active_sequence_mut(p);
        if (!sequence) return std::unexpected(EditError::Nothing);
        // Finding all places first means that a locked or missing clip late in the list is
        // reported before any earlier clip is changed. The places are positions within tracks, so
        // `change` must not add, remove or reorder clips.
        const auto places = selected_places(*sequence, current.clips, locks_count);
        if (!places) return std::unexpected(places.error());
        for (const ClipPos& place : *places)
            change(document::edit::track_mut(*sequence, place.track).clips.edit_body(place.index),
                   p.timeline.next_id);
        return current;
    });
}

}  // namespace

// One linked clip in the selection is enough to make this an unlink: with A linked and B not, both
// end up without a link. Only when no selected clip has a link are they joined under a new one.
void on_toggle_link(EditorCx& cx) {
    const OpenDocument* tab = cx.editor.active_document();
    const document::Sequence* sequence = tab ? active_sequence(tab->project()) : nullptr;
    if (!sequence || tab->edits.selection.clips.empty()) return;
    bool unlink = false;
    for (const std::uint64_t id : tab->edits.selection.clips)
        if (const auto clip =
                document::edit::find_clip(sequence->video_tracks, sequence->audio_tracks, id))
            unlink = unlink || (*clip)->link.has_value();
    // Lives outside the lambda so that all clips get the same id: the first call draws it and
    // later calls reuse it. When unlinking it stays empty, and storing it clears each link.
    std::optional<std::uint64_t> link;
    change_selected(cx, unlink ? ui::AppText::step_unlink : ui::AppText::step_link, false,
                    [&](document::ClipBody& clip, document::edit::IdCounter& counter) {
                        if (!unlink && !link) link = document::edit::fresh_id(counter);
                        clip.link = link;
                    });
}

// Each clip flips its own state, so a mixed selection stays mixed: one on and one off become one
// off and one on.
void on_toggle_enabled(EditorCx& cx) {
    change_selected(
        cx, ui::AppText::step_toggle_clip, true,
        [](document::ClipBody& clip, document::edit::IdCounter&) { clip.enabled = !clip.enabled; });
}

void on_paste_attributes(EditorCx& cx) {
    if (!cx.editor.clipboard || cx.editor.clipboard->empty()) {
        cx.show_toast(ui::app_texts(ui::AppText::nothing_copied));
        return;
    }
    // Only the first clipboard entry serves as the source, however many were copied.
    const document::Clip source = cx.editor.clipboard->front().clip;
    change_selected(cx, ui::AppText::step_paste_settings, true,
                    [&](document::ClipBody& clip, document::edit::IdCounter& counter) {
                        clip.transform = source.transform;
                        clip.blend = source.blend;
                        // Every target clip gets its own list with fresh ids, so no two clips hold
                        // effects with the same id. Two source effects pasted onto three clips
                        // draw six ids.
                        std::vector<document::Effect> effects = *source.effects;
                        for (document::Effect& effect : effects)
                            effect.id = document::edit::fresh_id(counter);
                        clip.effects = document::share(std::move(effects));
                        clip.audio = source.audio;
                    });
}

}  // namespace vantor_app::editor
