/*
 * Asks the user for files or a folder and hands the chosen paths on. Each command checks the
 * editor's state first, then gives after_paths_chosen a callback to run with the paths. The
 * document can change while the panel is open, so the relink and colour file callbacks carry ids
 * and copies, not pointers into the tab.
 */
#include "vantor_app/editor/commands/import_relink.hpp"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/desktop.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/commands/media_import.hpp"
#include "vantor_app/editor/state/chosen_paths.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/result_ends.hpp"
#include "vantor_app/editor/state/selected_clip.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;
namespace pui = platform::ui;
using ui::AppText;

pui::Pending<pui::PathsAnswer> ask_for_paths(EditorCx& cx, bool files, bool several,
                                             AppText prompt) {
    // Files and folders exclude each other: `files` set to false asks for folders.
    return pui::prompt_for_paths(
        cx.app(),
        pui::PathPromptOptions{files, !files, several, std::string(ui::app_texts(prompt))});
}

}  // namespace

void import_media(EditorCx& cx) {
    if (!cx.editor.active_document()) return;
    after_paths_chosen(cx, "import_media_chosen",
                       ask_for_paths(cx, true, true, AppText::import_media),
                       [](EditorCx& cx, std::vector<fs::path> paths) {
                           import_paths(cx, std::move(paths), false);
                       });
}

void on_relink(EditorCx& cx) {
    const OpenDocument* tab = cx.editor.active_document();
    if (!tab) return;
    // The items are copied out whole, so the list does not depend on the project staying the same
    // while the panel is open.
    std::vector<document::MediaItem> missing;
    for (const auto& item : *tab->project().timeline.media)
        if (std::ranges::find(tab->missing_media, item->id) != tab->missing_media.end())
            missing.push_back(*item);
    if (missing.empty()) {
        cx.show_toast(ui::app_texts(AppText::find_missing_nothing_missing));
        cx.notify();
        return;
    }
    after_paths_chosen(
        cx, "relink_folder_chosen", ask_for_paths(cx, false, false, AppText::find_missing_here),
        [document = tab->document_id, missing = std::move(missing), folder = project_folder(*tab)](
            EditorCx& cx, std::vector<fs::path> folders) mutable {
            // front() needs at least one path in the answer. The panel allows a single folder, so
            // the list passed on has one entry.
            result_ends(cx.app()).relink_in_folders(
                cx, document, std::move(missing), {std::move(folders.front())}, std::move(folder));
        });
}

void on_load_lut(EditorCx& cx) {
    const std::optional<panels::SelectedClip> selected = panels::selected_clip(cx.editor);
    if (!selected) {
        cx.show_toast(ui::app_texts(AppText::select_video_clip_first));
        cx.notify();
        return;
    }
    const OpenDocument& tab = *cx.editor.active_document();
    // The ids are taken now, so the request still names the same clip if the user switches tab or
    // selection before choosing a file.
    const LutRequest request{tab.document_id, tab.project().active, selected->clip->id};
    after_paths_chosen(
        cx, "lut_file_chosen", ask_for_paths(cx, true, false, AppText::use_colour_file),
        [request](EditorCx& cx, std::vector<fs::path> paths) {
            result_ends(cx.app()).load_lut_file(cx, request, std::move(paths.front()));
        });
}

}  // namespace vantor_app::editor
