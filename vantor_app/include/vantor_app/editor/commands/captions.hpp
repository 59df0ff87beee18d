#pragma once
// Hand edits of the captions of the sequence in view: Add Caption, Delete All, a cue's text
// edited in place in the captions panel, a cue deleted, and the box behind the text. Each
// change is one undo step keeping the selection; cues stay in (start, end) order, equal ones
// in the order they had. Main thread, inside an update of the editor.

#include <cstddef>
#include <string>

#include "base/time.hpp"
#include "vantor_app/editor/state/caption_entry.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// A 2-second cue "New caption" at the playhead, after the cues with the same times; in every
// case the Captions workspace shows and "captions" is ticked.
void on_add_caption(EditorCx& cx);
// Deletes every cue.
void on_clear_captions(EditorCx& cx);

// A click on a cue's text seeks to the cue's start (a running playback goes on from there);
// with `open_entry` (the second click of a mouse double click) it also opens the entry on that
// cue, focused and holding its text, in place of an open one.
void on_caption_text_edit_start(EditorCx& cx, std::size_t row, std::string text, base::Time start,
                                bool open_entry);
// Enter in the entry, or the entry losing the focus: it closes, and its text goes to the cue it
// opened on, in its row while that still holds it, else the first cue equal to it; with none
// left, nothing changes.
void apply_caption_text(EditorCx& cx);

// Deletes the cue in the row; nothing for a row past the end.
void on_caption_delete(EditorCx& cx, std::size_t row);

// Puts the box behind the caption text or takes it away; the monitor draws the new look.
void on_caption_box_toggle(EditorCx& cx, bool boxed);

}  // namespace vantor_app::editor
