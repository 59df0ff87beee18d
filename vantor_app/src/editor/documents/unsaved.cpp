/*
 * Asks about unsaved changes before a tab closes or another action goes ahead, and carries on
 * through callbacks once the user answers. ask_save_changes shows the question, and its task hands
 * the answer to answer_unsaved_question, which saves, records the decline or stops.
 * close_tab_asking does this for one tab, while confirm_unsaved_then walks through the unsettled
 * tabs one at a time. Whenever the user cancels or a save fails, the pending callback is dropped.
 */
#include "vantor_app/editor/documents/unsaved.hpp"

#include <algorithm>
#include <string>

#include "platform/kit/dialogs/prompt.hpp"
#include "platform/ui/async_app.hpp"
#include "platform/ui/task.hpp"
#include "ui/i18n/app_texts.hpp"
#include "ui/i18n/plural.hpp"
#include "ui/i18n/ui_texts.hpp"
#include "vantor_app/editor/documents/save_flow.hpp"
#include "vantor_app/editor/documents/save_state.hpp"
#include "vantor_app/editor/state/open_tabs.hpp"
#include "vantor_app/editor/state/tabs.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;
using ui::AppText;

// These are positions in the answers list built by ask_save_changes, so the list and these
// constants must change together.
constexpr std::size_t kSave = 0;
constexpr std::size_t kDontSave = 1;

pui::Task<> unsaved_question_task(pui::AsyncApp async, EditorWindowGlobal target,
                                  pui::Pending<platform::kit::PromptAnswerIndex> question,
                                  DocumentId id, EditorThen then) {
    const platform::kit::PromptAnswerIndex answer = co_await std::move(question);
    (void)async.update([&](pui::App& app) {
        (void)EditorContinuation(
            "run_editor_continuation_unsaved_answer", target,
            [&](EditorCx& cx) { answer_unsaved_question(cx, answer, id, std::move(then)); })(app);
    });
}

}  // namespace

void ask_save_changes(EditorCx& cx, DocumentId id, EditorThen then) {
    const OpenDocument* tab = cx.editor.find_tab(id);
    // With no such tab there is no question, and then is not run.
    if (!tab) return;
    std::vector<pui::PromptAnswer> answers{
        {std::string(ui::app_texts(AppText::save)), pui::AnswerRole::Default},
        {std::string(ui::app_texts(AppText::dont_save)), pui::AnswerRole::Plain},
        {std::string(ui::common_texts(ui::CommonText::cancel)), pui::AnswerRole::Cancel},
    };
    auto question = platform::kit::prompt(
        cx.window, cx.app(), pui::PromptLevel::Warning,
        ui::fill_placeholders(ui::app_texts(AppText::save_changes_question), {{"name", tab->name}}),
        std::nullopt, std::move(answers));
    cx.cx
        .spawn([target = cx.target(), question = std::move(question), id, then = std::move(then)](
                   pui::WeakEntity<Editor>, pui::AsyncApp async) mutable {
            return unsaved_question_task(std::move(async), target, std::move(question), id,
                                         std::move(then));
        })
        .detach();
}

void answer_unsaved_question(EditorCx& cx, std::optional<std::size_t> answer, DocumentId id,
                             EditorThen then) {
    if (answer == kSave) {
        save(cx, id, false, std::move(then));
        return;
    }
    // Cancel has index 2 and a dismissed prompt may give no index; both end here without running
    // then.
    if (answer != kDontSave) return;
    // The decline is recorded before then runs, because the callback from close_tab_asking closes
    // the tab only if settled() holds by that time.
    if (OpenDocument* tab = cx.editor.find_tab(id))
        record_declined_changes(id, tab->edits, tab->autosave);
    refresh_unsaved_flag(cx.editor);
    if (then) then(cx);
    cx.notify();
}

void close_tab_asking(EditorCx& cx, DocumentId id) {
    const std::optional<std::size_t> index = cx.editor.tab_index(id);
    if (!index) return;
    if (cx.editor.tabs[*index].settled()) {
        close_tab(cx, *index);
        return;
    }
    // Captures the id and not the index, since tabs can move or close while the question is open.
    ask_save_changes(cx, id, [id](EditorCx& after) { close_tab_if_settled(after, id); });
}

void close_tab_if_settled(EditorCx& cx, DocumentId id) {
    const std::optional<std::size_t> index = cx.editor.tab_index(id);
    // Checked again because an edit made while the save was being written leaves the tab
    // unsettled, and it then stays open.
    if (index && cx.editor.tabs[*index].settled()) close_tab(cx, *index);
}

// Each round asks about the first unsettled tab not in asked, then calls itself with that id
// added. With A settled and B and C not, it asks about B, then C, then finds none and runs then.
// The list also guarantees an end: a tab edited again after its question is not asked about twice.
void confirm_unsaved_then(EditorCx& cx, std::vector<DocumentId> asked, EditorThen then) {
    const auto& tabs = cx.editor.tabs;
    const auto next = std::ranges::find_if(tabs, [&](const OpenDocument& tab) {
        return !tab.settled() && std::ranges::find(asked, tab.document_id) == asked.end();
    });
    if (next == tabs.end()) {
        if (then) then(cx);
        return;
    }
    const DocumentId id = next->document_id;
    // Brings the document to the front, so the user sees what the question is about.
    activate_tab(cx, static_cast<std::size_t>(next - tabs.begin()));
    ask_save_changes(
        cx, id, [asked = std::move(asked), id, then = std::move(then)](EditorCx& after) mutable {
            asked.push_back(id);
            confirm_unsaved_then(after, std::move(asked), std::move(then));
        });
}

}  // namespace vantor_app::editor
