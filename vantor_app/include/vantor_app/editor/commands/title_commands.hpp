#pragma once
// The title inspector's edits of the title clip it shows: the text, and the look (bold, italic,
// the three colours, the box's opacity, the motions, the font, the shadow and the box). Each
// reads the clip's stored look when it runs, changes one field and writes the whole look back
// through document::edit::set_title_spec, which sanitises it and names the clip after the first
// line of the text. Slider-like: the selection stays and quick changes merge into one step.
// Main thread, inside an update of the editor.

#include <cstdint>
#include <string>

#include "document/rgba.hpp"
#include "document/title_spec.hpp"
#include "platform/ui/fn.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/editor/state/title_actions.hpp"

namespace vantor_app::editor {

// Changes the look of the title clip in view and commits "Title look": a clip that is gone or
// not a title is left silently; a refusal (a locked track) is a toast.
void edit_title_look(EditorCx& cx, std::uint64_t clip,
                     platform::ui::Fn<void(document::TitleSpec&)> change);

// The text box's whole text as the title's text, "Title text". "There is nothing to change." as
// a toast when the clip is gone; a clip that is not a title changes nothing.
void apply_title_text(EditorCx& cx, std::uint64_t clip, std::string text);
// The inspector's text area's text for the clip, remembered as what the area last committed,
// then applied as above; nothing unless the area in the editor is the clip's.
void commit_title_input(EditorCx& cx, std::uint64_t clip, std::string text);

// Flips the stored weight or slant.
void on_title_style_toggle(EditorCx& cx, std::uint64_t clip, TitleStyle style);

// The text or outline colour becomes the swatch's; the box takes its red, green and blue and
// keeps its opacity.
void on_title_colour_pick(EditorCx& cx, std::uint64_t clip, TitleColourTarget target,
                          document::Rgba colour);
// The box's opacity: percent / 100 held within 0 .. 1 (NaN changes nothing).
void on_title_box_opacity_change(EditorCx& cx, std::uint64_t clip, double percent);
// How the title comes in (`enter`) or goes out.
void on_title_motion_pick(EditorCx& cx, std::uint64_t clip, bool enter,
                          document::TitleMotion motion);
void on_title_font_pick(EditorCx& cx, std::uint64_t clip, std::string family);
void on_title_shadow_toggle(EditorCx& cx, std::uint64_t clip, bool on);
void on_title_box_toggle(EditorCx& cx, std::uint64_t clip, bool on);

}  // namespace vantor_app::editor
