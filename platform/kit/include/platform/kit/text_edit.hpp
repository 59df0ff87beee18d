#pragma once
// The editing model behind the kit's text inputs: UTF-8 text with a caret and a selection
// (anchor and head, always on character boundaries), caret motions by character, word, line
// and whole text, the editing commands, and undo and redo inside the field. A run of typing,
// of backspaces or of forward deletes with nothing else between is one undo step.
//
// A single-line model drops line breaks from what is typed or pasted; a multi-line model keeps
// them, and its line motions go to the ends of the hard line around the caret. An input
// method's composition (preedit) is held beside the text until it is committed.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kit/text_boundaries.hpp"

namespace platform::kit {

enum class Motion { Left, Right, WordLeft, WordRight, LineStart, LineEnd, Start, End };

class TextEditModel {
  public:
    explicit TextEditModel(bool multiline = false) : multiline_(multiline) {}

    bool multiline() const { return multiline_; }
    const std::string& text() const { return text_; }
    // Replaces the whole text (line breaks dropped when single-line), puts the caret at its end
    // and empties the undo history.
    void set_text(std::string_view text);

    std::size_t cursor() const { return head_; }
    std::size_t anchor() const { return anchor_; }
    // The selected range, start before end; empty at the caret when nothing is selected.
    TextRange selection() const;
    bool has_selection() const { return anchor_ != head_; }
    std::string_view selected_text() const;

    // Moves the caret; extend keeps the anchor, so the selection grows or shrinks. Without
    // extend a selection collapses: Left and Right stop at its start or end, and the other
    // leftward or rightward motions start from there.
    void move(Motion motion, bool extend);
    // Puts the caret at offset, on the character boundary at or before it.
    void set_cursor(std::size_t offset, bool extend);
    void select(TextRange range);
    void select_all();
    // Selects the word (or the run of other characters) at offset.
    void select_segment_at(std::size_t offset);

    // Edits; each returns whether the text changed.

    // Typed text, in place of the selection.
    bool type(std::string_view text);
    // Pasted text, in place of the selection; always an undo step of its own.
    bool paste(std::string_view text);
    // The selection, else the character before the caret.
    bool backspace();
    // The selection, else the character after the caret.
    bool delete_forward();
    // The selection, else from the start of the word before the caret.
    bool delete_word_backward();
    // The selection, else to the end of the word after the caret.
    bool delete_word_forward();
    // Removes the selection and returns its text; empty when nothing is selected.
    std::string cut();

    // Input method composition: the preedit text stands in place of the selection on screen
    // but is neither part of text() nor an undo step until it is committed.
    void set_preedit(std::string_view text) { preedit_ = accepted(text); }
    const std::string& preedit() const { return preedit_; }
    // Ends the composition with the text the input method commits, typed in place of the
    // selection; returns whether the text changed.
    bool commit_preedit(std::string_view text);
    // text() with the preedit in place of the selection, and the preedit's range in it.
    std::string display_text() const;
    TextRange preedit_range() const;

    bool can_undo() const { return !undo_.empty(); }
    bool can_redo() const { return !redo_.empty(); }
    bool undo();
    bool redo();

  private:
    enum class EditKind { Typing, Backspace, DeleteForward, Other };
    struct Selection {
        std::size_t anchor = 0, head = 0;
    };
    struct Edit {
        EditKind kind;
        std::size_t at;  // where removed stood and inserted stands
        std::string removed;
        std::string inserted;
        Selection before;  // the selection before the edit, put back by undo
        Selection after;   // and after it, put back by redo
    };

    std::string accepted(std::string_view text) const;
    bool replace(TextRange range, std::string inserted, EditKind kind);
    bool remove_to(std::size_t offset, EditKind kind);
    bool merges(const Edit& last, const Edit& edit) const;
    void place(Selection selection);
    std::size_t line_start(std::size_t offset) const;
    std::size_t line_end(std::size_t offset) const;

    bool multiline_;
    std::string text_;
    std::size_t anchor_ = 0;
    std::size_t head_ = 0;
    std::vector<Edit> undo_;
    std::vector<Edit> redo_;
    bool run_open_ = false;
    std::string preedit_;  // the last undo step may still take the next edit of its kind
};

}  // namespace platform::kit
