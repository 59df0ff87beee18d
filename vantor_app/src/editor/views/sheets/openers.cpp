#include "vantor_app/editor/views/sheets/openers.hpp"

#include <algorithm>

#include "shell/preferences.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/state/monitor/playback.hpp"
#include "vantor_app/editor/state/sheet_starts.hpp"
#include "vantor_app/editor/views/sheets/sequence_sheet.hpp"
#include "vantor_app/editor/views/sheets/speed_sheet.hpp"

namespace vantor_app::editor::sheets {

namespace {

// The first selected clip found on the sequence's video tracks, then its audio tracks.
const document::ClipBody* first_selected_clip(const document::Sequence& sequence,
                                              const std::vector<std::uint64_t>& selected) {
    for (const document::TrackList* list : {&sequence.video_tracks, &sequence.audio_tracks})
        for (const auto& track : **list)
            for (const document::ClipRef clip : track->clips)
                if (std::ranges::find(selected, clip->id) != selected.end()) return &*clip;
    return nullptr;
}

}  // namespace

void open_sequence_sheet(EditorCx& cx, SequenceSheetMode mode) {
    const OpenDocument* tab = cx.editor.active_document();
    const document::Sequence* active = tab ? monitor::sequence_in_view(*tab) : nullptr;
    const shell::Preferences preferences = shell::Preferences::global_or_default(cx.app());
    open_sheet(cx, sequence_sheet_start(mode, active, preferences.sequence_preset));
}

void open_speed_sheet(EditorCx& cx) {
    const OpenDocument* tab = cx.editor.active_document();
    const document::Sequence* sequence = tab ? monitor::sequence_in_view(*tab) : nullptr;
    const document::ClipBody* clip =
        sequence ? first_selected_clip(*sequence, tab->edits.selection.clips) : nullptr;
    if (!clip) {
        cx.show_toast(ui::app_texts(ui::AppText::select_clip_first));
        return;
    }
    const shell::Preferences preferences = shell::Preferences::global_or_default(cx.app());
    open_sheet(cx, SpeedSheet::start(*clip, preferences.ripple_speed));
}

void on_new_project(EditorCx& cx) {
    open_sequence_sheet(cx, SequenceSheetMode::new_project);
}

void on_new_sequence(EditorCx& cx) {
    open_sequence_sheet(cx, SequenceSheetMode::new_sequence);
}

void on_sequence_settings(EditorCx& cx) {
    open_sequence_sheet(cx, SequenceSheetMode::settings);
}

void on_speed_dialog(EditorCx& cx) {
    open_speed_sheet(cx);
}

}  // namespace vantor_app::editor::sheets
