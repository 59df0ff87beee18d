#pragma once
// The Edit workspace's Markers page: one row per marker of the sequence in view, in the
// sequence's order, with its timecode, its name and a delete button; a click on the row seeks
// to the marker and selects it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/time.hpp"
#include "document/sequence.hpp"
#include "platform/ui/element.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor::panels {

struct MarkerRow {
    std::uint64_t id = 0;
    base::Time time;
    std::string timecode;
    std::string name;
};

// The marker's time as a timecode at the sequence's rate: frame floor(time x rate), computed
// exactly, numbered with drop frames as the sequence's video format says.
std::string marker_timecode(const document::Sequence& sequence, base::Time time);

// None without a tab or sequence in view.
std::optional<std::vector<MarkerRow>> marker_rows(const Editor& editor);

// An empty element without a sequence in view; "No markers yet" without markers.
platform::ui::AnyElement render_marker_list(EditorCx& cx);

}  // namespace vantor_app::editor::panels
