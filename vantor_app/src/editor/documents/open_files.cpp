/*
 * Routes each path to the code that can open it: an already open tab, the project reader, the
 * timeline importer or the media importer. The open prompt sends its paths one by one through
 * open_path, while a window drop gathers its media files and imports them in one call. Media needs
 * a project to land in, so import_into_project opens one when no document is active. Other code
 * reaches the same functions through the DocumentCommands object that install_document_commands
 * stores in the app's globals.
 */
#include "vantor_app/editor/documents/open_files.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>

#include "base/log.hpp"
#include "base/openable_types.hpp"
#include "document/container/project_read.hpp"
#include "interchange/timeline_files.hpp"
#include "platform/ui/desktop.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/documents/demo_project.hpp"
#include "vantor_app/editor/documents/document_commands.hpp"
#include "vantor_app/editor/documents/recent_files.hpp"
#include "vantor_app/editor/documents/unsaved.hpp"
#include "vantor_app/editor/state/chosen_paths.hpp"
#include "vantor_app/editor/state/document_imports.hpp"
#include "vantor_app/editor/state/open_tabs.hpp"
#include "vantor_app/editor/state/save_paths.hpp"
#include "vantor_app/editor/state/tabs.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;
namespace pui = platform::ui;

constexpr std::string_view kLogTarget = "vantor_app::editor";

// A path counts as a project only if project_file_path leaves it unchanged. The save panel uses
// the same function to settle its target, so names it produces there are recognised here.
bool is_project_file(const fs::path& path) {
    return project_file_path(path) == path;
}

void open_project_file(EditorCx& cx, const fs::path& path) {
    // A failed read returns before the recent list and the tabs are touched, so an unreadable file
    // leaves nothing behind but a toast.
    auto opened = document::container::read_project_file(path);
    if (!opened) {
        cx.show_toast(opened.error().message());
        return;
    }
    remember_recent(cx, path);
    add_tab(cx, std::move(opened->name), path, std::move(opened->history), std::move(opened->kept));
}

class EditorDocumentCommands final : public DocumentCommands {
  public:
    // The editor:: prefix is needed here and below: inside the class the bare name finds the
    // member itself, and the call would recurse without end.
    void open_path(EditorCx& cx, const fs::path& path) override { editor::open_path(cx, path); }
    void open_demo(EditorCx& cx) override { editor::open_demo(cx); }
    void confirm_unsaved_then(EditorCx& cx, std::vector<DocumentId> skip,
                              EditorThen then) override {
        editor::confirm_unsaved_then(cx, std::move(skip), std::move(then));
    }
    void close_tab_asking(EditorCx& cx, DocumentId id) override {
        editor::close_tab_asking(cx, id);
    }
};

}  // namespace

void on_open(EditorCx& cx) {
    after_paths_chosen(
        cx, "run_editor_continuation_open_path_chosen",
        pui::prompt_for_paths(cx.app(), pui::PathPromptOptions{true, false, true, {}}),
        [](EditorCx& cx, std::vector<fs::path> paths) { open_chosen_paths(cx, paths); });
}

// Device and inode decide when both paths can be read, so two links to one file count as the same.
// If either stat fails, for example because the file is gone, the absolute, normalised paths are
// compared instead: from /work, "a/../b" and "/work/b" then match.
bool same_file(const fs::path& a, const fs::path& b) {
    struct stat first {};
    struct stat second {};
    if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    std::error_code error;
    const fs::path whole_a = fs::absolute(a, error);
    const fs::path whole_b = fs::absolute(b, error);
    return shell::same_path_components(whole_a.lexically_normal(), whole_b.lexically_normal());
}

// Tabs that have no path yet cannot match. The result is a position in editor.tabs, so use it
// before tabs are added, closed or moved.
std::optional<std::size_t> tab_of_file(const Editor& editor, const fs::path& path) {
    const auto open = std::ranges::find_if(editor.tabs, [&](const OpenDocument& tab) {
        return tab.path && same_file(*tab.path, path);
    });
    if (open == editor.tabs.end()) return std::nullopt;
    return static_cast<std::size_t>(open - editor.tabs.begin());
}

void open_path(EditorCx& cx, const fs::path& path) {
    base::log_record(spdlog::level::info, kLogTarget, "asked to open " + path.string());
    // This check comes before the kind checks, since reading an open project again would give one
    // file two tabs with separate histories.
    if (const auto open = tab_of_file(cx.editor, path)) {
        activate_tab(cx, *open);
        return;
    }
    if (is_project_file(path)) {
        open_project_file(cx, path);
        return;
    }
    if (interchange::timeline_format_from_path(path)) {
        document_imports(cx.app()).import_timeline(cx, path);
        return;
    }
    if (!base::has_media_extension(path)) {
        cx.show_toast(ui::app_texts(ui::AppText::file_kind_unsupported));
        return;
    }
    import_into_project(cx, {path}, true);
}

void import_into_project(EditorCx& cx, std::vector<fs::path> paths, bool place,
                         std::optional<TimelineDropPoint> aimed) {
    if (!cx.editor.active_document())
        open_preferred_project(cx, std::string(ui::app_texts(ui::AppText::untitled)));
    document_imports(cx.app()).import_paths(cx, std::move(paths), place, aimed);
}

void open_chosen_paths(EditorCx& cx, const std::vector<fs::path>& paths) {
    // Each path is routed by itself, so several media files chosen here become several imports.
    for (const fs::path& path : paths) open_path(cx, path);
}

void on_window_file_drop(EditorCx& cx, const std::vector<std::filesystem::path>& paths) {
    // Media is held back until the loop ends, so a drop of two clips and a project opens the
    // project first and then imports both clips together.
    std::vector<std::filesystem::path> media;
    for (const std::filesystem::path& path : paths) {
        if (base::has_media_extension(path))
            media.push_back(path);
        else
            open_path(cx, path);
    }
    if (media.empty()) return;
    // The drop point and the over-timeline test are both taken before import_into_project, which
    // may open a new project and so change the editor they are measured against.
    const std::optional<TimelineDropPoint> point =
        timeline_drop_point(cx.editor, cx.window.mouse_position());
    import_into_project(cx, std::move(media), over_timeline(cx.editor, cx.window.mouse_position()),
                        point);
}

void install_document_commands(pui::App& app) {
    app.set_global(DocumentCommandsGlobal{std::make_shared<EditorDocumentCommands>()});
}

}  // namespace vantor_app::editor
