/*
 * Gathers what the export sheet needs and carries an export from the chosen preset to the queue.
 * export_file remembers the preset, opens the save panel and returns; the coroutine
 * export_destination_task waits for the answer, settles the extension, asks about replacing a file
 * and then calls queue_export back in the editor. Preferences store the preset as a position in
 * ai::kExportChoices, and two functions convert between position and choice.
 */
#include "vantor_app/editor/commands/export_commands.hpp"

#include <utility>

#include "platform/ui/async_app.hpp"
#include "platform/ui/desktop.hpp"
#include "platform/ui/task.hpp"
#include "shell/preference_updates.hpp"
#include "shell/preferences.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/ai/export_tool.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/export_queue_jobs.hpp"
#include "vantor_app/editor/state/replace_question.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;
namespace pui = platform::ui;

// What was settled before the panel opened, carried by value through the waits. `choice` is a bare
// pointer, so the entry it points to must outlive the task.
struct ExportTarget {
    const ai::ExportChoice* choice = nullptr;
    std::string extension;
    bool use_range = false;
    bool burn_captions = false;
    bool queued = false;
};

// The parameters are taken by value so that they live in the coroutine's own frame across each
// co_await.
pui::Task<> export_destination_task(pui::AsyncApp async, EditorWindowGlobal target,
                                    pui::Pending<pui::NewPathAnswer> panel,
                                    ExportTarget export_to) {
    const pui::NewPathAnswer answer = co_await std::move(panel);
    // The answer is nested and either layer can be empty; both cases end the task with nothing
    // queued.
    if (!answer || !*answer) co_return;
    const fs::path chosen = **answer;
    // Both names are kept, because the extension step can make the path to be written differ from
    // the one chosen in the panel.
    fs::path path = ai::with_export_extension(chosen, export_to.extension);
    // The panel asked about the name the user typed, not this one. Awaited by name: g++ 12
    // mishandles an awaited temporary task.
    auto asked = may_replace(async, target, chosen, path);
    if (!co_await std::move(asked)) co_return;
    (void)async.update([&](pui::App& app) {
        (void)EditorContinuation("run_export_destination_task", target, [&](EditorCx& cx) {
            queue_export(cx, *export_to.choice, std::move(path), export_to.use_range,
                         export_to.burn_captions, export_to.queued);
        })(app);
    });
}

}  // namespace

std::uint8_t export_choice_position(const ai::ExportChoice& choice) {
    // Entries are matched by address, so the argument must be an element of the table itself; a
    // copy with the same contents gives 0.
    for (std::size_t i = 0; i < ai::kExportChoices.size(); ++i)
        if (&ai::kExportChoices[i] == &choice) return static_cast<std::uint8_t>(i);
    return 0;
}

const ai::ExportChoice& remembered_export_choice(std::uint8_t position) {
    // A stored position past the end falls back to the first entry: in a table of five, position 7
    // gives entry 0.
    return position < ai::kExportChoices.size() ? ai::kExportChoices[position]
                                                : ai::kExportChoices[0];
}

std::optional<ExportSheetStart> export_sheet_start(EditorCx& cx) {
    const document::Project* project = active_project(cx.editor);
    const document::Sequence* sequence = project ? active_sequence(*project) : nullptr;
    if (!sequence) return std::nullopt;
    const shell::Preferences preferences = shell::Preferences::global_or_default(cx.app());
    ExportSheetStart start;
    start.duration = document::Sequence::duration(sequence->video_tracks, sequence->audio_tracks);
    start.choice = remembered_export_choice(preferences.export_preset).id;
    start.has_range = sequence->in_out.has_value();
    start.has_captions = !sequence->captions->empty();
    return start;
}

fs::path export_folder(EditorCx& cx, const OpenDocument& tab) {
    return ai::export_start_folder(tab.path, cx.app().platform(), pui::StandardFolder::Videos);
}

std::string export_file_name(const OpenDocument& tab, const ai::ExportChoice& choice) {
    return ai::suggested_export_name(tab.name, ai::export_file_extension(choice),
                                     ui::app_texts(ui::AppText::untitled));
}

void export_file(EditorCx& cx, std::string_view choice_id, bool use_range, bool burn_captions,
                 bool queued) {
    const ai::ExportChoice* choice = ai::resolve_ai_export_preset(choice_id);
    const OpenDocument* tab = cx.editor.active_document();
    if (!choice || !tab) return;
    const std::uint8_t position = export_choice_position(*choice);
    // Stored before the panel opens, so the preset is remembered even when the user cancels.
    shell::change_app_preferences(
        cx.app(), [position](shell::Preferences& p) { p.export_preset = position; });
    auto panel = pui::prompt_for_new_path(cx.app(), export_folder(cx, *tab),
                                          export_file_name(*tab, *choice));
    // The task gets copies and the window target and not `tab`, because the document may be closed
    // while the panel is open.
    ExportTarget export_to{choice, std::string(ai::export_file_extension(*choice)), use_range,
                           burn_captions, queued};
    cx.cx
        .spawn([target = cx.target(), panel = std::move(panel), export_to = std::move(export_to)](
                   pui::WeakEntity<Editor>, pui::AsyncApp async) mutable {
            return export_destination_task(std::move(async), target, std::move(panel),
                                           std::move(export_to));
        })
        .detach();
}

}  // namespace vantor_app::editor
