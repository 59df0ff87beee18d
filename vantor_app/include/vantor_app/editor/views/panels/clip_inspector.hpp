#pragma once
// The Edit workspace's Clip page: the selected clip's name and span, for clips on video tracks
// its size and position (fit, zoom, in the advanced mode position, turn, opacity, mirroring,
// blending and cut-off edges) and its colour look, and its speed and sound. Values are read at
// the clip-local playhead time taken when the page is built, and the edits store them there.

#include <cstdint>
#include <optional>
#include <string>

#include "base/time.hpp"
#include "document/clip.hpp"
#include "document/project.hpp"
#include "platform/ui/element.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor::panels {

// 100 x max(sx, sy) / min(sx, sy) with sx = frame width / source width, sy likewise, rounded
// half away from zero to two decimals; a media item's pixel size (each side at least 1) or a
// nested sequence's frame size; none for other sources.
std::optional<double> fill_zoom(const document::ClipBody& clip, const document::Project& project,
                                const document::Sequence& sequence);
// 0 Fit (zoom within 0.01 of 100), 1 Fill frame (within 0.01 of the fill zoom), else 2 Custom.
std::size_t fit_mode_index(double zoom, std::optional<double> fill);
// 0 for 0.5x, 1 for 1x, 2 for 2x (each within 1e-6), else 3 Custom.
std::size_t speed_preset_index(double ratio);
// "V{n}" or "A{n}" by the clip's track among its kind, empty when not found.
std::string track_label(const document::Sequence& sequence, std::uint64_t clip);
// "V{index + 1}" or "A{index + 1}".
std::string track_label(bool audio, std::size_t index);
// "{start} to {end} on {track}" of a clip in the interface language, as its header shows it.
std::string clip_span_text(const document::Sequence& sequence, std::uint64_t clip, base::Time start,
                           base::Time end);
std::string clip_span_text(base::Time start, base::Time end, const std::string& track);
// The blend button's label: the mode's own name.
ui::AppText blend_label(document::ClipBlend blend);

// The clip's name over "{start} to {end} on {track}": the head of the pages that change one clip.
platform::ui::AnyElement render_clip_heading(EditorCx& cx, const document::Clip& clip,
                                             const document::Sequence& sequence);

platform::ui::AnyElement render_clip_inspector(EditorCx& cx);

}  // namespace vantor_app::editor::panels
