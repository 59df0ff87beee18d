/*
 * Searches folders in the background for media files a document can no longer find, then writes
 * the hits back into that document as one edit. Only the document id travels with the job, so the
 * tab is looked up again when the scan ends and may be gone by then. The edit is made on a clone
 * of the project, which replaces the open one through commit_edit.
 */
#include "vantor_app/editor/results/relink.hpp"

#include <algorithm>
#include <utility>

#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/results/missing_media_scan.hpp"
#include "vantor_app/editor/state/background_result.hpp"
#include "vantor_app/editor/state/commit_edit.hpp"

namespace vantor_app::editor {

namespace fs = std::filesystem;

void relink_in_folders(EditorCx& cx, DocumentId document, std::vector<document::MediaItem> missing,
                       std::vector<fs::path> folders, std::optional<fs::path> project_folder) {
    // The lists are moved into the work, so the scan holds its own data and never touches the
    // editor while it runs.
    run_in_background(
        cx, "run_editor_continuation_relink_done",
        [missing = std::move(missing), folders = std::move(folders),
         project_folder = std::move(project_folder)]() mutable {
            return scan_folders_for_missing_media(std::move(missing), folders, project_folder);
        },
        [document](EditorCx& cx, std::vector<document::MediaItem> found) {
            finish_relink(cx, document, std::move(found));
        });
}

void finish_relink(EditorCx& cx, DocumentId document, std::vector<document::MediaItem> found) {
    if (found.empty()) {
        cx.show_toast_about(document, ui::app_texts(ui::AppText::find_missing_none_found));
        return;
    }
    OpenDocument* tab = cx.editor.find_tab(document);
    if (!tab) return;
    document::Project project = document::clone_project(tab->project());
    auto& media = document::make_mut(project.timeline.media);
    for (const document::MediaItem& item : found) {
        // Items are matched by id against the project as it is now; one deleted during the scan is
        // skipped.
        const auto now = std::find_if(media.begin(), media.end(),
                                      [&](const auto& m) { return m->id == item.id; });
        if (now == media.end()) continue;
        // make_mut is needed here as well as on the list, because the list holds handles to items.
        document::MediaItem& relinked = document::make_mut(*now);
        relinked.path = item.path;
        relinked.relative = item.relative;
        relinked.fingerprint = item.fingerprint;
    }
    // Cleared before the commit, since committing to the active tab refreshes the media links.
    tab->link_key.reset();
    commit_edit(cx, *tab, ui::AppText::step_find_files, std::move(project), tab->edits.selection);
    std::erase_if(tab->missing_media, [&](std::uint64_t id) {
        return std::any_of(found.begin(), found.end(),
                           [&](const document::MediaItem& item) { return item.id == id; });
    });
    cx.show_toast_about(document, ui::app_texts.plural(ui::AppPlurals::files_found_again,
                                                       std::uint32_t(found.size())));
}

}  // namespace vantor_app::editor
