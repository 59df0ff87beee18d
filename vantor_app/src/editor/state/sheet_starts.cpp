/*
 * Gathers the starting values for editor sheets and opens them through the app's sheet hooks. For
 * the speed sheet, a selected clip is looked up in the sequence in view, its speed settings are
 * combined with the stored ripple preference, and the result goes to open_sheet.
 */
#include "vantor_app/editor/state/sheet_starts.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "shell/preferences.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/editor/state/monitor/playback.hpp"

namespace vantor_app::editor {

namespace {

// The first selected clip found on the sequence's video tracks, then its audio tracks.
const document::ClipBody* first_selected_clip(const document::Sequence& sequence,
                                              const std::vector<std::uint64_t>& selected) {
    // Track order decides, not the order of selection: a selected video clip wins over an audio
    // clip that was selected earlier. The result points at the clip's data and is not a copy.
    for (const document::TrackList* list : {&sequence.video_tracks, &sequence.audio_tracks})
        for (const auto& track : **list)
            for (const document::ClipRef clip : track->clips)
                if (std::ranges::find(selected, clip->id) != selected.end()) return &*clip;
    return nullptr;
}

}  // namespace

void open_sheet(EditorCx& cx, SheetStart start) {
    sheet_hooks(cx.app()).open(cx, std::move(start));
}

SpeedSheetStart speed_sheet_start(const document::ClipBody& clip, bool ripple_preference) {
    return {.clip = clip.id,
            .percent = clip.speed.ratio * 100,
            .ripple = ripple_preference,
            .reverse = clip.speed.reverse,
            .keep_pitch = clip.speed.keep_pitch};
}

void open_speed_sheet(EditorCx& cx) {
    const OpenDocument* tab = cx.editor.active_document();
    const document::Sequence* sequence = tab ? monitor::sequence_in_view(*tab) : nullptr;
    const document::ClipBody* clip =
        sequence ? first_selected_clip(*sequence, tab->edits.selection.clips) : nullptr;
    // No open document, no sequence and no selected clip on the tracks all end here with the same
    // message.
    if (!clip) {
        cx.show_toast(ui::app_texts(ui::AppText::select_clip_first));
        return;
    }
    const shell::Preferences preferences = shell::Preferences::global_or_default(cx.app());
    open_sheet(cx, speed_sheet_start(*clip, preferences.ripple_speed));
}

}  // namespace vantor_app::editor
