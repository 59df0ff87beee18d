/*
 * Carries out the caption commands: adding, deleting, clearing and retyping cues, and switching
 * the caption box. Adding, deleting and retyping go through change_captions, which has run_edit
 * rebuild the caption list. Retyping takes two steps: on_caption_text_edit_start opens a text
 * input and remembers the cue in a CaptionEntry, and apply_caption_text writes the text when Enter
 * or loss of focus ends the edit.
 */
#include "vantor_app/editor/commands/captions.hpp"

#include <algorithm>
#include <memory>
#include <optional>

#include "document/caption_style.hpp"
#include "document/edit/project_access.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/commands/navigation.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/guide_steps.hpp"

namespace vantor_app::editor {

namespace {

using base::Time;
using document::Caption;
using document::edit::EditError;
using document::history::Selection;
namespace kit = platform::kit;

// Commits the captions of the copy's sequence in view as `change` leaves them, sorted.
template <class Change>
void change_captions(EditorCx& cx, Change change) {
    run_edit(cx, ui::AppText::step_caption,
             [&](document::Project& p, const Selection& current) -> EditOutcome {
                 document::Sequence* sequence = document::edit::active_sequence_mut(p);
                 if (!sequence) return std::unexpected(EditError::Nothing);
                 // The sequence holds a shared list, so the cues are copied out, changed and put
                 // back as a new list instead of being edited in place.
                 std::vector<Caption> cues = document::collect_captions(*sequence->captions);
                 change(cues);
                 // Puts a cue that was pushed to the end where it belongs. This can shift rows, so
                 // a row number remembered earlier may be out of date; entry_row allows for that.
                 document::sort_spans(cues);
                 sequence->captions = document::captions_to_shared_list(std::move(cues));
                 return current;
             });
}

bool same_cue(const Caption& cue, const CaptionEntry& entry) {
    return cue.start == entry.start && cue.end == entry.end && cue.text == entry.text;
}

// The row that still holds the entry's cue: its own row, else the first equal cue.
std::optional<std::size_t> entry_row(const std::vector<Caption>& cues, const CaptionEntry& entry) {
    // The entry's own row is tried first so that, of two identical cues, the one being edited is
    // found. If a cue was added before row 3 meanwhile, row 3 no longer matches and the search
    // finds the cue in row 4.
    if (entry.row < cues.size() && same_cue(cues[entry.row], entry)) return entry.row;
    const auto equal =
        std::ranges::find_if(cues, [&](const Caption& c) { return same_cue(c, entry); });
    if (equal == cues.end()) return std::nullopt;
    return std::size_t(equal - cues.begin());
}

// Runs apply_caption_text for the events of the editor's entry that end an edit.
template <class Event>
platform::ui::Subscription on_entry_event(EditorCx& cx,
                                          const platform::ui::Entity<kit::TextInputState>& input) {
    return cx.cx.subscribe_in<Event>(
        input, cx.window,
        [](Editor& editor, auto, const Event&, platform::ui::Window& window,
           platform::ui::Context<Editor>& context) {
            EditorCx ecx(editor, window, context);
            apply_caption_text(ecx);
        });
}

}  // namespace

void on_add_caption(EditorCx& cx) {
    if (const OpenDocument* tab = cx.editor.active_document()) {
        const Time start = tab->playhead;
        std::string text(ui::app_texts(ui::AppText::new_caption_text));
        change_captions(cx, [&](std::vector<Caption>& cues) {
            // The new cue lasts two seconds from the playhead: at 10 s it runs from 10 to 12.
            cues.push_back({start, start + Time{2, 1}, std::move(text), std::nullopt});
        });
    }
    cx.editor.workspace = EditorWorkspace::Captions;
    complete_guide_step(cx, "captions");
    cx.notify();
}

void on_clear_captions(EditorCx& cx) {
    if (!cx.editor.active_document()) return;
    run_edit(cx, ui::AppText::step_delete_all_captions,
             [](document::Project& p, const Selection& current) -> EditOutcome {
                 document::Sequence* sequence = document::edit::active_sequence_mut(p);
                 if (!sequence) return std::unexpected(EditError::Nothing);
                 sequence->captions = document::share_list<Caption>();
                 return current;
             });
}

void on_caption_text_edit_start(EditorCx& cx, std::size_t row, std::string text, Time start,
                                bool open_entry) {
    seek(cx, start);
    if (!open_entry) return;
    const document::Project* project = active_project(cx.editor);
    const document::Sequence* sequence = project ? active_sequence(*project) : nullptr;
    if (!sequence || row >= sequence->captions->size()) return;
    const Caption& cue = *(*sequence->captions)[row];
    // Start, end and text of the cue as it is now are kept for matching in entry_row later; the
    // text argument is what fills the input.
    auto entry = std::make_shared<CaptionEntry>(CaptionEntry{
        row, cue.start, cue.end, cue.text, kit::TextInputState::create(cx.window, cx.app()), {}});
    cx.app().update(entry->input, [&](kit::TextInputState& input, auto& icx) {
        input.set_text(text, icx);
        input.focus(cx.window);
    });
    // Stored in the entry itself, so the subscriptions last as long as it does.
    entry->subscriptions.push_back(
        on_entry_event<kit::TextInputState::PressEnter>(cx, entry->input));
    entry->subscriptions.push_back(on_entry_event<kit::TextInputState::Blur>(cx, entry->input));
    cx.editor.caption_entry = std::move(entry);
    cx.notify();
}

void apply_caption_text(EditorCx& cx) {
    // Taking the entry out of the editor makes the edit apply once: if Blur follows Enter, the
    // second call finds null and returns. The local pointer keeps the entry alive for the rest of
    // this function.
    const std::shared_ptr<CaptionEntry> entry = std::move(cx.editor.caption_entry);
    if (!entry) return;
    const std::string text = cx.app().read(entry->input).text();
    cx.notify();
    if (!cx.editor.active_document()) return;
    change_captions(cx, [&](std::vector<Caption>& cues) {
        // If the cue has been changed or deleted meanwhile, no row matches and the cues stay as
        // they were.
        if (const std::optional<std::size_t> row = entry_row(cues, *entry)) cues[*row].text = text;
    });
}

void on_caption_delete(EditorCx& cx, std::size_t row) {
    if (!cx.editor.active_document()) return;
    change_captions(cx, [&](std::vector<Caption>& cues) {
        if (row < cues.size()) cues.erase(cues.begin() + std::ptrdiff_t(row));
    });
}

void on_caption_box_toggle(EditorCx& cx, bool boxed) {
    if (cx.editor.active_document())
        run_edit(cx, ui::AppText::step_caption_look,
                 [&](document::Project& p, const Selection& current) -> EditOutcome {
                     document::Sequence* sequence = document::edit::active_sequence_mut(p);
                     if (!sequence) return std::unexpected(EditError::Nothing);
                     // Reads the whole style and writes it back with just the box flag changed, so
                     // the other settings are carried over.
                     document::CaptionStyle style = document::read_caption_style_to_edit(*sequence);
                     style.boxed = boxed;
                     document::write_caption_style(style, *sequence);
                     return current;
                 });
    cx.notify();
}

}  // namespace vantor_app::editor
