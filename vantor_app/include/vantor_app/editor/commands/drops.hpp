#pragma once
// Drops onto the editor: a media item dragged out of the media panel and released over the
// timeline is placed there; files dropped from the desktop are opened or imported. Main
// thread, inside an update of the editor.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/geometry.hpp"
#include "vantor_app/editor/editor_cx.hpp"

namespace vantor_app::editor {

// What a media card carries while it is dragged: the item's name for the drag's label, and
// the item.
struct MediaDrag {
    std::string label;
    std::uint64_t media = 0;
};

// The point (window coordinates) lies in the timeline area's last laid-out bounds, the left and
// top edges included.
bool over_timeline(const Editor& editor, platform::ui::Point point);

// Places the whole item over the source-patch targets at the time under the window's pointer
// (the track headers counting as the clip area's left edge), as "Add clip". Nothing unless the
// pointer is over the timeline.
void on_timeline_media_drop(EditorCx& cx, const MediaDrag& drag);

// The files that are no media are opened one after another as `open_path` does, in order; then
// the media files are imported together into the tab in view (an "Untitled" project of the
// preferred preset when none is), and placed on its timeline when the window's pointer is over
// the timeline.
void on_window_file_drop(EditorCx& cx, const std::vector<std::filesystem::path>& paths);

}  // namespace vantor_app::editor
