/*
 * Brings files into a project in two stages and can place them on the timeline in the same step.
 * import_paths drops files the project already has and probes the rest in the background;
 * finish_media_import finds the document again, sorts results into items and failures and passes
 * the items to add_items. There they get their final ids, join the open bin and, if asked, are
 * laid out by ItemPlacer, after which everything is committed as one history step. The tab's
 * pending_imports count goes up at the start and down at the finish.
 */
#include "vantor_app/editor/commands/media_import.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "base/log.hpp"
#include "document/edit/edit_error.hpp"
#include "document/edit/editor_access.hpp"
#include "document/edit/placing.hpp"
#include "ui/i18n/app_texts.hpp"
#include "ui/i18n/plural.hpp"
#include "vantor_app/editor/state/background_result.hpp"
#include "vantor_app/editor/state/commit_edit.hpp"
#include "vantor_app/editor/state/guide_steps.hpp"
#include "vantor_app/editor/state/open_tabs.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;
using ui::AppText;

constexpr std::string_view kLogTarget = "vantor_app::editor";
// The probe's identifiers stand this far above the project's counter until the commit.
constexpr std::uint64_t probe_id_offset = 1000;

bool already_imported(const document::Project& project, const fs::path& path) {
    const auto& media = *project.timeline.media;
    return std::any_of(media.begin(), media.end(),
                       [&](const auto& item) { return document::same_path(item->path, path); });
}

// The placement of one imported item: from the drop's point, the first one from its dropped start
// and each later one where the one before ends; else after the first free tracks' clips.
struct ItemPlacer {
    std::optional<TimelineDropPoint> aimed;
    // Empty until the first item has its start, which is how place tells the first item from later
    // ones.
    std::optional<base::Time> next;

    document::edit::IdsResult place(EditorCx& cx, const OpenDocument& tab,
                                    document::Project& project, std::uint64_t id) {
        if (!aimed) return document::edit::place_media_on_free_track(project, id);
        // For the first item this start is provisional: the request must exist before its length
        // can be measured, and the length is needed to settle the dropped start.
        document::edit::MediaPlacement request =
            aimed_media_placement(tab, project, id, next.value_or(aimed->at), aimed->row);
        const auto length = document::edit::placed_duration(project, request);
        if (!length) return std::unexpected(length.error());
        // If two items of lengths 4 and 3 are dropped and the start settles at 10, the first takes
        // 10 to 14 and the second 14 to 17. Later items are not adjusted again, so they follow
        // without a gap.
        if (!next) request.at = dropped_start(cx, aimed->at, *length);
        next = request.at + *length;
        return document::edit::place_media(project, request);
    }
};

// The items added and, with `place`, put on the timeline; false after a refused placement,
// which has been reported.
bool add_items(EditorCx& cx, OpenDocument& tab, std::vector<document::MediaItem> items,
               bool place, std::optional<TimelineDropPoint> aimed) {
    // All changes go into this clone. If one placement is refused it is thrown away whole, so the
    // media added before it are not kept either.
    document::Project project = document::clone_project(tab.project());
    std::vector<std::uint64_t> ids;
    auto& media = document::make_mut(project.timeline.media);
    for (document::MediaItem& item : items) {
        // Final ids are drawn here from the project's own counter, replacing those from the probe,
        // since the project may have used more ids while the probe ran.
        item.id = ++project.timeline.next_id;
        ids.push_back(item.id);
        media.push_back(document::share(std::move(item)));
    }
    if (tab.open_bin) {
        const auto bin =
            std::find_if(project.bins.begin(), project.bins.end(),
                         [&](const document::Bin& b) { return b.id == *tab.open_bin; });
        // The open bin may no longer exist in the project; the items then stay in the media list
        // without a bin.
        if (bin != project.bins.end()) bin->media.insert(bin->media.end(), ids.begin(), ids.end());
    }
    document::history::Selection selection = tab.edits.selection;
    if (place) {
        // Placing replaces the selection with the new clips, while a plain import keeps the
        // current one.
        selection = {};
        ItemPlacer placer{std::move(aimed), std::nullopt};
        for (const std::uint64_t id : ids) {
            auto placed = placer.place(cx, tab, project, id);
            if (!placed) {
                document::edit::report_refused_edit(
                    cx, tab.document_id, document::edit::edit_error_message(placed.error()));
                return false;
            }
            selection.clips.insert(selection.clips.end(), placed->begin(), placed->end());
        }
    }
    return commit_edit(cx, tab, AppText::step_import, std::move(project), std::move(selection));
}

}  // namespace

void import_paths(EditorCx& cx, std::vector<fs::path> paths, bool place,
                  std::optional<TimelineDropPoint> aimed) {
    OpenDocument* tab = cx.editor.active_document();
    if (!tab) return;
    const document::Project& project = tab->project();
    // If every file is already in the project nothing starts, and the pending count is not
    // touched.
    std::erase_if(paths, [&](const fs::path& path) { return already_imported(project, path); });
    if (paths.empty()) return;
    const std::uint64_t first_id = project.timeline.next_id + probe_id_offset;
    // Counted after the filter, so it matches the number of files sent to the probe.
    tab->pending_imports += paths.size();
    run_in_background(
        cx, "run_editor_continuation_media_imported",
        [paths = std::move(paths), first_id]() mutable {
            return import_probe_job(std::move(paths), first_id);
        },
        [document = tab->document_id, place, aimed](EditorCx& cx,
                                                    std::vector<ImportProbeResult> results) {
            finish_media_import(cx, std::move(results), document, place, aimed);
        });
}

void finish_media_import(EditorCx& cx, std::vector<ImportProbeResult> results, DocumentId document,
                         bool place, std::optional<TimelineDropPoint> aimed) {
    OpenDocument* tab = cx.editor.find_tab(document);
    // If the document was closed during the probe its results are dropped without a message.
    if (!tab) return;
    // The count is unsigned, so the amount taken off is capped at what is left; 2 pending and 3
    // results give 0 instead of wrapping round.
    tab->pending_imports -= std::min<std::uint64_t>(tab->pending_imports, results.size());
    // The tab was found just above, so its index exists and can be dereferenced. This happens even
    // if no file could be read.
    activate_tab(cx, *cx.editor.tab_index(document));

    std::vector<document::MediaItem> items;
    std::string failed;
    for (ImportProbeResult& result : results) {
        if (result.item) {
            items.push_back(std::move(*result.item));
            continue;
        }
        base::log_record(spdlog::level::info, kLogTarget,
                         "a file could not be imported: " + result.item.error());
        if (!failed.empty()) failed += ", ";
        failed += result.path.filename().string();
    }
    // Taken before the items are moved away, because the message below still needs the number.
    const auto count = std::uint32_t(items.size());
    // Good files are imported even if others failed, so one import can show both the success and
    // the failure message. A refused placement or commit skips the success message and the guide
    // steps.
    if (!items.empty() && add_items(cx, *tab, std::move(items), place, std::move(aimed))) {
        complete_guide_step(cx, "import");
        if (place) complete_guide_step(cx, "place");
        cx.show_toast_about(document, ui::app_texts.plural(ui::AppPlurals::files_imported, count));
    }
    if (!failed.empty())
        cx.show_toast_about(document, ui::fill_placeholders(ui::app_texts(AppText::import_unreadable),
                                                            {{"names", failed}}));
    cx.notify();
}

}  // namespace vantor_app::editor
