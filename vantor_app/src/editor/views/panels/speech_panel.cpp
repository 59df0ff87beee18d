/*
 * Lays out the speech panel for the active document: the speech-to-text settings and action, the
 * transcript's words, the caption look and the caption cues. Each render reads the editor,
 * preferences and sequence again, and controls answer by dispatching actions or changing
 * preferences, not by editing the document here. Two pieces of state outlast a render: the
 * transcript view on the editor and the caption list state on the tab, which keep the scroll
 * position of the long lists. Short lists skip that state and are laid out directly.
 */
#include "vantor_app/editor/views/panels/speech_panel.hpp"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "document/caption_style.hpp"
#include "document/transcript.hpp"
#include "platform/kit/components/text_input.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/list.hpp"
#include "shell/ml/models.hpp"
#include "shell/preference_updates.hpp"
#include "shell/preferences.hpp"
#include "ui/components/keystroke.hpp"
#include "ui/i18n/plural.hpp"
#include "ui/i18n/ui_texts.hpp"
#include "ui/theme/type_style.hpp"
#include "ui/widgets/button.hpp"
#include "ui/widgets/empty_state.hpp"
#include "ui/widgets/focus_ring.hpp"
#include "ui/widgets/icon_button.hpp"
#include "ui/widgets/section.hpp"
#include "ui/widgets/segmented.hpp"
#include "vantor_app/editor/results/transcription_results.hpp"
#include "vantor_app/editor/state/actions.hpp"
#include "vantor_app/editor/state/caption_entry.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/listeners.hpp"
#include "vantor_app/editor/state/panel_actions.hpp"
#include "vantor_app/editor/views/panels/caption_elements.hpp"
#include "vantor_app/editor/views/panels/menus.hpp"
#include "vantor_app/editor/views/panels/repeat_click.hpp"
#include "vantor_app/editor/views/panels/row_builders.hpp"
#include "vantor_app/editor/views/panels/speech_panel_model.hpp"

namespace vantor_app::editor::panels {

namespace pui = platform::ui;
namespace doc = document;
namespace button = ui::components::button;
using ui::AppText;
using Tip = ui::components::tooltip::Tip;

// Saves the picked segment's position itself, 0 to 2 for the three segments of accuracy_control.
// The panel turns it back into an entry through speech_quality_entry on the next render.
void on_pref_speech_accuracy_pick(pui::App& app, std::uint8_t position) {
    shell::change_app_preferences(app, [position](shell::Preferences& preferences) {
        preferences.speech_quality = position;
    });
}

namespace {

std::string text(AppText key) {
    return std::string(ui::app_texts(key));
}

pui::Div body_text(std::string content) {
    return ui::apply_type_style(pui::div(), ui::BODY).child(std::move(content));
}

button::Button small_button(std::string id, AppText label, button::ButtonVariant variant) {
    return button::Button(pui::ElementId(std::move(id)), text(label))
        .variant(variant)
        .size(button::ButtonSize::Small);
}

// The trigger shows the current choice: entry 0 has a translated label from the app texts, while
// the others take their name from the table at the same index. The menu itself is built by the
// callback, which gets a weak editor handle and a close function.
pui::AnyElement language_control(EditorCx& cx, const shell::Preferences& preferences) {
    const std::size_t entry = speech_language_entry(preferences.speech_language);
    const std::string label = entry == 0 ? text(AppText::speech_language_auto)
                                         : std::string(speech_language_names[entry]);
    pui::AnyElement trigger = button::Button(pui::ElementId("speech-language-button"), label)
                                  .variant(button::ButtonVariant::Secondary)
                                  .size(button::ButtonSize::Small)
                                  .render(cx.window, cx.app());
    return pui::div()
        .flex_col()
        .gap(4)
        .child(body_text(text(AppText::speech_language)))
        .child(pui::div().flex_row().child(render_menu_popover(
            cx, "speech-language", std::move(trigger),
            [](ui::components::menu::Menu menu, pui::WeakEntity<Editor> editor, MenuClose close) {
                return build_speech_language_menu(std::move(menu), std::move(editor),
                                                  std::move(close));
            })))
        .into_element();
}

pui::AnyElement accuracy_control(EditorCx& cx, const shell::Preferences& preferences) {
    const auto& catalogue = shell::ml::models_global(cx.app()).services.catalogue().model;
    // The order matters: a label's index is passed to speech_accuracy_option_label and is also the
    // value saved when its segment is picked. Reordering the labels alone would make saved
    // preferences point at a different choice.
    constexpr std::array<AppText, 3> labels{AppText::speech_quick, AppText::speech_better,
                                            AppText::speech_best};
    std::vector<ui::components::segmented::Segment> segments;
    for (std::size_t i = 0; i < labels.size(); ++i)
        segments.push_back(speech_accuracy_option_label(i, text(labels[i]), catalogue));
    return pui::div()
        .flex_col()
        .gap(4)
        .child(body_text(text(AppText::speech_accuracy)))
        .child(ui::components::segmented::SegmentedControl(pui::ElementId("speech-accuracy"))
                   .name(text(AppText::speech_accuracy))
                   .segments(std::move(segments))
                   .selected(speech_quality_entry(preferences.speech_quality))
                   .full_width()
                   .on_change([](std::size_t pick, pui::Window&, pui::App& app) {
                       // The narrowing loses nothing, as there are only three segments.
                       on_pref_speech_accuracy_pick(app, std::uint8_t(pick));
                   })
                   .render(cx.window, cx.app()))
        .into_element();
}

// The percentage fills the message's "n" placeholder. The text takes the free width and may
// shrink, which keeps the cancel button at the end of the row. The button arrives unrendered, so
// each caller gives it its own id and handler.
pui::AnyElement progress_row(EditorCx& cx, AppText message, int percent,
                             button::Button cancel) {
    return pui::div()
        .flex_row()
        .items_center()
        .gap(8)
        .child(body_text(ui::fill_placeholders(text(message), {{"n", std::to_string(percent)}}))
                   .flex_1()
                   .min_w(pui::px(0)))
        .child(std::move(cancel).render(cx.window, cx.app()))
        .into_element();
}

// Shows one thing at a time: progress with a cancel button while listening or downloading, else
// the Transcribe button. Which one applies is decided by speech_action from the transcription
// state, this document's id and the download progress.
pui::AnyElement action_area(EditorCx& cx, const OpenDocument& tab,
                            const shell::Preferences& preferences) {
    const std::string_view model =
        speech_accuracy_models[speech_quality_entry(preferences.speech_quality)];
    // Only the model for the chosen accuracy is looked at, so a download of another model doesn't
    // turn this area into a progress row. Progress is handed over only while that download runs;
    // otherwise speech_action gets no value.
    const SpeechAction action =
        speech_action(cx.editor.transcription, tab.document_id,
                      shell::ml::model_download_running(cx.app(), model)
                          ? shell::ml::model_download_progress(cx.app(), model)
                          : std::nullopt);
    const std::string cancel(ui::common_texts(ui::CommonText::cancel));
    switch (action.kind) {
        case SpeechActionKind::Listening:
            return progress_row(
                cx, AppText::transcribe_listening, action.percent,
                button::Button(pui::ElementId("speech-cancel"), cancel)
                    .variant(button::ButtonVariant::Ghost)
                    .size(button::ButtonSize::Small)
                    .on_click(editor_listener<>(cx.cx.weak_entity(), nullptr,
                                                [](EditorCx& ecx) { cancel_transcription(ecx); })));
        case SpeechActionKind::Downloading:
            return progress_row(
                cx, AppText::transcribe_model_download, action.percent,
                button::Button(pui::ElementId("speech-download-cancel"), cancel)
                    .variant(button::ButtonVariant::Ghost)
                    .size(button::ButtonSize::Small)
                    .on_click([id = std::string(model)](pui::Window&, pui::App& app) {
                        // The handler owns a copy of the model's id, so a click cancels the
                        // download this row was drawn for without reading the preference again.
                        shell::ml::cancel_model_download(id, app);
                    }));
        // Leaves the switch for the full-width button below, which is also the return for the path
        // after the switch.
        case SpeechActionKind::Transcribe:
            break;
    }
    return button::Button(pui::ElementId("speech-transcribe"), text(AppText::transcribe))
        .variant(button::ButtonVariant::Primary)
        .size(button::ButtonSize::Medium)
        .full_width()
        .tooltip(Tip{text(AppText::transcribe), text(AppText::transcribe_tip), std::nullopt,
                     std::nullopt})
        .on_click(dispatch_button<vantor::Transcribe>())
        .render(cx.window, cx.app());
}

pui::AnyElement speech_section(EditorCx& cx, const OpenDocument& tab) {
    // Read once and shared, so the language, the accuracy and the action below them agree within a
    // render.
    const shell::Preferences& preferences = shell::Preferences::global_or_default(cx.app());
    return ui::components::section::Section(pui::ElementId("speech"), text(AppText::speech_to_text))
        .description(text(AppText::speech_to_text_about))
        .child(language_control(cx, preferences))
        .child(accuracy_control(cx, preferences))
        .child(action_area(cx, tab, preferences))
        .render(cx.window, cx.app());
}

// The transcript cache for (document, revision, sequence): decoded again when the key moves;
// the list state and its scroll stay while the row count does.
const TranscriptView& transcript_view(Editor& editor, const OpenDocument& tab,
                                      const doc::Sequence& sequence) {
    // A reference to the editor's own cache, so the assignment at the end replaces what later
    // renders see. A reference returned by an earlier call then shows the new contents, so don't
    // hold one across calls.
    std::optional<TranscriptView>& view = editor.transcript_view;
    if (view && view->document_id == tab.document_id && view->revision == tab.revision() &&
        view->sequence_id == sequence.id)
        return *view;
    // A fresh vector is filled instead of changing the cached one, so whoever still shares the
    // earlier vector keeps seeing the earlier words.
    auto words = std::make_shared<std::vector<doc::SpeechWord>>();
    for (doc::SpokenWord& word : doc::read_transcript(sequence).words)
        words->push_back({std::move(word.t), word.s, word.e, 1});
    // The list counts rows, not words, so an edit that adds or drops a word can leave the row
    // count, and with it the scroll position, as it was.
    const std::size_t rows = word_rows(words->size());
    TranscriptView next;
    if (view && view->document_id == tab.document_id && view->list_state &&
        view->list_state->count() == rows) {
        // The same number of rows may now hold other words and have other heights, hence the new
        // measurement. The revealed row moves along with the state; without it the next render
        // during playback would scroll again to a row already revealed and undo the user's own
        // scrolling.
        next.list_state = view->list_state;
        next.list_state->remeasure();
        next.revealed_row = view->revealed_row;
    } else {
        // A new list state has no revealed row beside it, so during playback the next render
        // brings the current word's row into view.
        next.list_state = std::make_shared<pui::ListState>(rows, word_list_overdraw);
    }
    next.words = std::move(words);
    next.document_id = tab.document_id;
    next.revision = tab.revision();
    next.sequence_id = sequence.id;
    view = std::move(next);
    return *view;
}

// Below word_list_from words, all of them are laid out at once with no list state or fixed height.
// From that count on, a list of fixed height builds its rows on request.
pui::AnyElement word_list(EditorCx& cx, const WordListContext& context) {
    if (context.count() < word_list_from)
        return render_transcript_word_range(context, 0, context.count()).id("words").into_element();
    // Relies on words_section having called transcript_view earlier in the same render, which
    // fills this optional. Calling word_list on its own first would dereference an empty one.
    TranscriptView& view = *cx.editor.transcript_view;
    if (cx.editor.playing() && context.current) {
        // Integer division gives all words of a row the same number, so playback moving on to the
        // next word within a row scrolls nothing. The list is scrolled once when the row changes,
        // and the user can scroll freely until the next change.
        const std::size_t row = *context.current / words_per_row;
        if (view.revealed_row != row) {
            view.list_state->scroll_to_reveal_item(row);
            view.revealed_row = row;
        }
    }
    return pui::div()
        .id("words")
        .h(pui::px(word_list_height))
        .flex_col()
        .child(pui::list(*view.list_state,
                         [context](std::size_t row, pui::Window&, pui::App&) {
                             return render_transcript_word_row(context, row);
                         })
                   .flex_1()
                   .into_element())
        .into_element();
}

pui::AnyElement words_section(EditorCx& cx, const OpenDocument& tab,
                              const doc::Sequence& sequence) {
    // Must come before word_list, which uses the cached view this call brings up to date. A
    // transcript without words leaves an empty element in place of the whole section.
    const TranscriptView& view = transcript_view(cx.editor, tab, sequence);
    if (view.words->empty()) return pui::div().into_element();
    WordListContext context{
        view.words,
        counting_selection(cx.editor.transcript_word_selection, view.words->size()),
        current_word(*view.words, tab.playhead.seconds()),
        ui::theme_colours(cx.app())};
    // The selection includes both of its ends, hence the 1: from word 3 to word 5 makes 3 words.
    // With no selection the count is 0, which disables the cut button.
    const std::size_t selected =
        context.selection ? context.selection->second - context.selection->first + 1 : 0;
    pui::AnyElement list = word_list(cx, context);
    return ui::components::section::Section(pui::ElementId("words"), text(AppText::words))
        .description(text(AppText::words_tip))
        .child(std::move(list))
        .child(pui::div()
                   .flex_row()
                   .flex_wrap()
                   .gap(6)
                   .child(button::Button(pui::ElementId("words-cut"),
                                         ui::app_texts.plural(ui::AppPlurals::cut_out_words,
                                                              std::uint32_t(selected)))
                              .variant(button::ButtonVariant::Secondary)
                              .size(button::ButtonSize::Small)
                              .disabled(selected == 0)
                              .tooltip(Tip{text(AppText::cut_words), text(AppText::words_tip),
                                           std::nullopt, std::nullopt})
                              .on_click(dispatch_button<vantor_edits::CutSelectedWords>())
                              .render(cx.window, cx.app()))
                   .child(small_button("words-captions", AppText::remake_captions,
                                       button::ButtonVariant::Ghost)
                              .tooltip(Tip{text(AppText::remake_captions),
                                           text(AppText::remake_captions_tip), std::nullopt,
                                           std::nullopt})
                              .on_click(dispatch_button<vantor_edits::CaptionsFromTranscript>())
                              .render(cx.window, cx.app())))
        .render(cx.window, cx.app());
}

// The size slider runs from 2 to 12 percent in steps of 0.1 and resets to 4.8. Both controls show
// the style read from the sequence, so a change appears here once its action has altered the
// sequence.
pui::AnyElement caption_look_section(EditorCx& cx, const doc::Sequence& sequence) {
    const doc::CaptionStyle style = doc::read_caption_style(sequence);
    return ui::components::section::Section(pui::ElementId("caption-look"),
                                            text(AppText::caption_look))
        .child(ranged_slider("caption-size", text(AppText::caption_size),
                             style.size, {2, 12, 4.8, 1}, "%")
                   .on_change(dispatching<double>(
                       [](double size) { return vantor_edits::SetCaptionSize(size); }))
                   .render(cx.window, cx.app()))
        .child(render_switch_row(
            cx, "caption-box", text(AppText::caption_box), style.boxed,
            dispatching<bool>([](bool on) { return vantor_edits::SetCaptionBox(on); }),
            Tip{text(AppText::caption_box_tip), std::nullopt, std::nullopt, std::nullopt}))
        .render(cx.window, cx.app());
}

// The id "caption-add" is also the key that focus_after_deleting looks up for the button's focus
// handle, so the two must be changed together.
pui::AnyElement caption_buttons(EditorCx& cx) {
    return pui::div()
        .flex_row()
        .flex_wrap()
        .gap(6)
        .child(small_button("caption-add", AppText::add_caption, button::ButtonVariant::Secondary)
                   .on_click(dispatch_button<vantor::AddCaption>())
                   .render(cx.window, cx.app()))
        .child(small_button("caption-import", AppText::import_captions,
                            button::ButtonVariant::Secondary)
                   .tooltip(Tip{text(AppText::import_captions), text(AppText::import_captions_tip),
                                std::nullopt, std::nullopt})
                   .on_click(dispatch_button<vantor::ImportCaptions>())
                   .render(cx.window, cx.app()))
        .child(small_button("caption-export", AppText::export_captions,
                            button::ButtonVariant::Ghost)
                   .on_click(dispatch_button<vantor::ExportCaptions>())
                   .render(cx.window, cx.app()))
        .into_element();
}

// The key that deletes the focused cue, as its button's tooltip and the cue's description show it;
// Backspace does the same.
constexpr std::string_view delete_cue_key = "delete";

// Keyed focus handles belong to the element being rendered: these are taken while the panel (or
// its list) renders its rows and buttons.
pui::FocusHandle cue_focus(pui::Window& window, std::size_t i) {
    // The key is the cue's index, not the cue itself, so after a deletion the handle for i belongs
    // to whichever cue has moved into place i.
    return window.keyed_focus_handle(pui::ElementId("caption-focus", std::int64_t(i)));
}

// Where the focus goes once cue i of `count` is deleted: to the cue that takes its place, or
// the one before it at the end, or to Add caption once none is left.
pui::FocusHandle focus_after_deleting(pui::Window& window, std::size_t i, std::size_t count) {
    // With 3 cues, deleting cue 1 focuses index 1, where the old cue 2 has moved, and deleting cue
    // 2 focuses index 1, the new last one. The single-cue case must be tested first, because i - 1
    // would wrap around for i = 0.
    if (count == 1) return window.keyed_focus_handle(pui::ElementId("caption-add"));
    return cue_focus(window, i + 1 < count ? i : i - 1);
}

// Delete or Backspace on cue i deletes it as its button does, then focuses `then`.
auto delete_cue_key_down(std::size_t i, pui::FocusHandle then) {
    // The target handle is captured by value, since it was taken during the render and the key
    // press comes later, when keyed handles are no longer to be requested.
    return [i, then](const pui::KeyDownEvent& key, pui::Window& window, pui::App&) {
        const pui::Keystroke& k = key.keystroke;
        // Modifiers must be absent altogether, so combinations such as Shift+Delete or
        // Ctrl+Backspace pass through to other handlers.
        if ((k.key != delete_cue_key && k.key != "backspace") || k.modifiers != pui::Modifiers{})
            return;
        // Stops the same key press from also reaching handlers further up, which could delete
        // something else as well.
        window.stop_propagation();
        window.dispatch_action(vantor_edits::DeleteCaption(i));
        window.focus(then);
    };
}

// Cue i's row: its times, its delete button and its text, a tab stop that a click, Enter or
// Space seeks to, a double click opens in its entry and Delete or Backspace deletes.
pui::AnyElement caption_row(EditorCx& cx, const doc::Sequence& sequence, std::size_t i) {
    // The captions are a pointer to a list of pointers, hence the two dereferences. i must be
    // below the list's size: with_caption_rows ensures that through its loop bound in one case and
    // an explicit check in the other.
    const doc::Caption& caption = *(*sequence.captions)[i];
    const ui::ThemeColours& colours = ui::theme_colours(cx.app());
    pui::Div row = pui::div()
                       .id(pui::ElementId("caption-row", std::int64_t(i)))
                       .flex_col()
                       .p(8)
                       .gap(2)
                       .rounded(6);
    // Highlights the cue under the playhead. An active document must exist here, and both ways
    // into this function have looked one up beforehand.
    if (caption_at_playhead(caption, cx.editor.active_document()->playhead))
        row = std::move(row).bg(colours.accent_subtle);
    row = std::move(row).child(
        pui::div()
            .flex_row()
            .items_center()
            .gap(6)
            .child(ui::apply_type_style(pui::div(), ui::CAPTION)
                       .font_family(ui::mono_family)
                       .text_color(colours.text_muted)
                       .flex_1()
                       .min_w(pui::px(0))
                       .child(caption_time_text(caption, sequence.video.rate)))
            .child(ui::widgets::IconButton(pui::ElementId("caption-del", std::int64_t(i)), "trash")
                       .tip(Tip{text(AppText::delete_caption), std::nullopt,
                                std::string(delete_cue_key), std::nullopt})
                       .tab_stop(false)  // Tab steps from a cue's text to the next cue's
                       .on_click(dispatching<pui::ClickEvent>(
                           [i](const pui::ClickEvent&) { return vantor_edits::DeleteCaption(i); }))
                       .render(cx.window, cx.app())));
    // While this cue's entry is open, an input takes the place of the text. The text's click and
    // key handlers go with it, so Delete and Backspace aren't bound to deleting the cue here; the
    // times and the delete button stay.
    const std::shared_ptr<CaptionEntry>& entry = cx.editor.caption_entry;
    if (entry && entry->row == i)
        return std::move(row)
            .child(pui::div()
                       .flex_col()
                       .gap(4)
                       .child(ui::apply_type_style(pui::div(), ui::BODY)
                                  .px(6)
                                  .py(4)
                                  .rounded(6)
                                  .border(1)
                                  .border_color(colours.focus_ring)
                                  .child(platform::kit::text_input(entry->input))))
            .into_element();
    // The text acts as a button for keyboard and assistive use. Its description names the delete
    // key because the trash button is left out of the tab order. Its focus handle comes from
    // cue_focus, the same one focus_after_deleting picks, which is how the focus lands on a cue's
    // text after a deletion.
    return std::move(row)
        .child(body_text(caption.text)
                   .id(pui::ElementId("caption-text", std::int64_t(i)))
                   .role(pui::Role::Button)
                   .accessible_label(caption.text)
                   .accessible_description(text(AppText::delete_caption) + " (" +
                                           ui::keystroke_text(delete_cue_key) + ")")
                   .track_focus(cue_focus(cx.window, i).tab_stop(true))
                   .focus_visible(ui::widgets::focus_ring(colours))
                   .rounded(4)
                   .cursor(pui::Cursor::PointingHand)
                   .on_key_down(delete_cue_key_down(
                       i, focus_after_deleting(cx.window, i, sequence.captions->size())))
                   .on_click(
                       dispatching<pui::ClickEvent>([i, text = caption.text, start = caption.start](
                                                        const pui::ClickEvent& click) {
                           // Text and start time are copies made at render, so the handler doesn't
                           // need the caption to exist any more when it runs. The repeat flag
                           // travels with the action, so a single and a double click share one
                           // handler.
                           return vantor_edits::PickCaptionText(i, text, start,
                                                                is_repeat_click(click));
                       })))
        .into_element();
}

// The tab's caption list state for the sequence's cues: made or resized for their count, and
// measured again after they change or while a cue's entry is open.
pui::ListState caption_list_state(OpenDocument& tab, const doc::Sequence& sequence,
                                  bool entry_open) {
    const std::size_t count = sequence.captions->size();
    // The cases are ordered: create the state if there is none, reset it if the count changed, and
    // only with an equal count measure again. That last case keeps the state and covers edited
    // text as well as an open entry, whose row may change height while the user types.
    if (!tab.caption_list)
        tab.caption_list.emplace(count, caption_list_overdraw);
    else if (tab.caption_list->count() != count)
        tab.caption_list->reset(count);
    else if (entry_open || tab.measured_captions != sequence.captions)
        tab.caption_list->remeasure();
    // Remembered so that the next render can tell whether the captions were replaced. The test
    // above compares this pointer and not the cues, so an unchanged list costs no new measurement.
    tab.measured_captions = sequence.captions;
    return *tab.caption_list;
}

// The cue rows, 12 px apart: in the panel's column for a few, else in a list that builds only
// the rows in view.
pui::Div with_caption_rows(EditorCx& cx, pui::Div column, OpenDocument& tab,
                           const doc::Sequence& sequence) {
    const std::size_t count = sequence.captions->size();
    // Rows added straight to the column are spaced by the column's own gap. The tab's list state
    // isn't touched on this path; if the count grows past the threshold later, caption_list_state
    // brings it in line then.
    if (count < caption_list_from) {
        for (std::size_t i = 0; i < count; ++i)
            column = std::move(column).child(caption_row(cx, sequence, i));
        return column;
    }
    // The row callback holds only a weak handle, not the tab or sequence of this render, so it
    // neither keeps the editor alive nor refers to data that may have been replaced.
    const pui::WeakEntity<Editor> weak = cx.cx.weak_entity();
    return std::move(column).child(
        pui::div()
            .id("caption-list")
            .h(pui::px(caption_list_height))
            .flex_col()
            .child(pui::list(caption_list_state(tab, sequence, cx.editor.caption_entry != nullptr),
                             [weak](std::size_t i, pui::Window& window, pui::App& app) {
                                 // An empty element is the fallback, returned if the editor is
                                 // gone, no sequence is active or the cue no longer exists.
                                 pui::AnyElement row = pui::div();
                                 (void)weak.update(
                                     app, [&](Editor& record, pui::Context<Editor>& ecx) {
                                         EditorCx rcx(record, window, ecx);
                                         // Looked up again for each row, because the active
                                         // document and its captions may differ from those the
                                         // list was made with.
                                         const OpenDocument* shown = record.active_document();
                                         const doc::Sequence* cues =
                                             shown ? active_sequence(shown->project()) : nullptr;
                                         // The list's count may be older than the captions, so the
                                         // index is checked before caption_row uses it. The bottom
                                         // padding of 12 stands in for the column's gap, which
                                         // doesn't reach rows inside the list.
                                         if (cues && i < cues->captions->size())
                                             row = pui::div()
                                                       .pb(12)
                                                       .child(caption_row(rcx, *cues, i))
                                                       .into_element();
                                     });
                                 return row;
                             })
                       .accessible_label(text(AppText::workspace_captions))
                       .flex_1()
                       .into_element()));
}

}  // namespace

// Without an active document or sequence the panel is an empty element. Past that check both exist
// for the rest of the render, which the section builders rely on as they take them by reference.
pui::AnyElement render_speech_panel(EditorCx& cx) {
    OpenDocument* tab = cx.editor.active_document();
    const doc::Sequence* sequence = tab ? active_sequence(tab->project()) : nullptr;
    if (!sequence) return pui::div();
    pui::Div column = pui::div()
                          .id("speech-panel")
                          .flex_col()
                          .px(16)
                          .py(12)
                          .gap(12)
                          .child(speech_section(cx, *tab))
                          .child(words_section(cx, *tab, *sequence))
                          .child(caption_look_section(cx, *sequence))
                          .child(caption_buttons(cx))
                          .child(render_switch_row(
                              cx, "captions-visible", text(AppText::show_captions_in_picture),
                              cx.editor.captions_shown,
                              dispatching<bool>(
                                  [](bool on) { return vantor_edits::SetCaptionsShown(on); })));
    // With no cues, a hint replaces both the rows and the button that deletes all captions. The
    // add and import buttons are already in the column by then, so a first caption can still be
    // made.
    if (sequence->captions->empty())
        return std::move(column)
            .child(ui::components::empty::EmptyState(pui::ElementId("captions-empty"), "captions",
                                                     text(AppText::captions_empty_title),
                                                     text(AppText::captions_empty_hint))
                       .render(cx.window, cx.app()))
            .into_element();
    // The delete-all button is added after the rows, so it comes below them whether they stand in
    // the column or in the list.
    return with_caption_rows(cx, std::move(column), *tab, *sequence)
        .child(
            pui::div().flex_row().child(small_button("captions-clear", AppText::delete_all_captions,
                                                     button::ButtonVariant::Danger)
                                            .on_click(dispatch_button<vantor::ClearCaptions>())
                                            .render(cx.window, cx.app())))
        .into_element();
}

}  // namespace vantor_app::editor::panels
