#pragma once
// The editing model behind the kit's text inputs: UTF-8 text with a caret and a selection
// (anchor and head, always on character boundaries), caret motions by character, word, line
// and whole text, the editing commands, and undo and redo inside the field. A run of typing,
// of backspaces or of forward deletes with nothing else between is one undo step.
//
// A single-line model drops line breaks from what is typed or pasted; a multi-line model keeps
// them, and its line motions go to the ends of the hard line around the caret.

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
    bool run_open_ = false;  // the last undo step may still take the next edit of its kind
};

}  // namespace platform::kit
