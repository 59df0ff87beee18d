#include "vantor_app/editor/commands/drops.hpp"

#include <algorithm>

#include "base/openable_types.hpp"
#include "vantor_app/editor/commands/frame.hpp"
#include "vantor_app/editor/commands/media_commands.hpp"
#include "vantor_app/editor/commands/timeline_hits.hpp"
#include "vantor_app/editor/open_files.hpp"

namespace vantor_app::editor {

bool over_timeline(const Editor& editor, platform::ui::Point point) {
    const auto& bounds = editor.timeline_bounds;
    if (!bounds || !*bounds) return false;
    const platform::ui::Bounds& b = **bounds;
    return point.x >= b.origin.x && point.x < b.origin.x + b.size.width && point.y >= b.origin.y &&
           point.y < b.origin.y + b.size.height;
}

void on_timeline_media_drop(EditorCx& cx, const MediaDrag& drag) {
    const platform::ui::Point pointer = cx.window.mouse_position();
    if (!over_timeline(cx.editor, pointer)) return;
    const float x =
        std::max(pointer.x - (*cx.editor.timeline_bounds)->origin.x - track_header_width, 0.0f);
    const base::Time at = snap_to_frame(cx.editor, time_at_x(active_span(cx.editor), x));
    place_whole_media_at(cx, drag.media, at);
}

void on_window_file_drop(EditorCx& cx, const std::vector<std::filesystem::path>& paths) {
    std::vector<std::filesystem::path> media;
    for (const std::filesystem::path& path : paths) {
        if (base::has_media_extension(path))
            media.push_back(path);
        else
            open_path(cx, path);
    }
    if (media.empty()) return;
    import_into_project(cx, std::move(media), over_timeline(cx.editor, cx.window.mouse_position()));
}

}  // namespace vantor_app::editor
