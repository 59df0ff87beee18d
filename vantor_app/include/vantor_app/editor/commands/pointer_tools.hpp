#pragma once
// What a press of the pointer does on the timeline and on the monitor's picture, tool by tool:
// it finishes its work at once (seek, selection, split, new title) or records the pending
// gesture that the pointer-move and release handlers carry on. Presses are in window
// coordinates; the timeline's are ignored before its first layout. Main thread, inside an
// update of the editor.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "document/sequence.hpp"
#include "platform/ui/events.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// The inspector's tabs.
inline constexpr std::uint8_t inspector_clip_tab = 0;
inline constexpr std::uint8_t inspector_text_tab = 1;
inline constexpr std::uint8_t inspector_effects_tab = 2;

// The clip just before this one on its track when it ends exactly where this one starts.
std::optional<std::uint64_t> clip_touches_previous(const document::Sequence& sequence,
                                                   std::uint64_t clip);

// The ids, followed by the clips linked to them when the preference "linked" is on.
std::vector<std::uint64_t> with_linked_if_enabled(EditorCx& cx, const document::Sequence& sequence,
                                                  std::span<const std::uint64_t> clips);

// The press time under a clip-area x: at whole microseconds, on the frame grid.
base::Time press_time(const Editor& editor, float x);

// The primary button on the timeline area: the ruler scrubs, the captions row seeks, a double
// click opens the clip's source (media in the source monitor, a nested sequence in place of
// the one shown, a title in the Text inspector), and otherwise the tool decides.
void on_timeline_mouse_down(EditorCx& cx, const platform::ui::MouseDownEvent& event);

// The secondary button: opens the clip context menu at the press over a clip, selecting the
// clip and its linked clips unless it is selected already.
void on_timeline_context_click(EditorCx& cx, const platform::ui::MouseDownEvent& event);

// A press on the monitor's picture while the sequence shows: drags the first selected clip's
// picture when it is a video-track clip of media, a sequence or a title.
void on_viewer_drag_start(EditorCx& cx, const platform::ui::MouseDownEvent& event);

// Starts moving the clips, grabbed at the clip-area x on `grabbed`; nothing when the grabbed
// clip is not in the sequence in view.
void start_move_drag(EditorCx& cx, std::uint64_t grabbed, std::vector<std::uint64_t> clips,
                     float x);

// The marquee between two corners relative to the timeline area's top-left corner: every clip
// of a track row the rectangle meets, row by row from the top; with Shift added to the
// selection, else replacing it.
void select_in_rect(EditorCx& cx, platform::ui::Modifiers modifiers, platform::ui::Point first,
                    platform::ui::Point second);

}  // namespace vantor_app::editor
