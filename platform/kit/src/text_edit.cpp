/*
 * Edits plain text held as a UTF-8 string, with a selection, an uncommitted preedit and undo
 * history. Every position is a byte offset; the selection runs from a fixed anchor to a moving
 * head, in either direction. User edits go through replace(), which changes the text, places the
 * caret and records an Edit. Consecutive edits of one kind join into one undo step while run_open_
 * is set, and moving the caret or selecting ends that run.
 */
#include "platform/kit/text_edit.hpp"

#include <algorithm>

namespace platform::kit {

std::string TextEditModel::accepted(std::string_view text) const {
    // Line breaks of any convention become "\n" in a multi-line model and go in a single-line
    // one.
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\r' && c != '\n') {
            result += c;
            continue;
        }
        // Skips the second half of a pair so that it counts once: "a\r\nb" becomes "a\nb" in a
        // multi-line model and "ab" in a single-line one.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        if (multiline_) result += '\n';
    }
    return result;
}

void TextEditModel::set_text(std::string_view text) {
    text_ = accepted(text);
    preedit_.clear();
    anchor_ = head_ = text_.size();
    // Recorded edits hold offsets into the old text, so they cannot be applied to the new one.
    undo_.clear();
    redo_.clear();
    run_open_ = false;
}

TextRange TextEditModel::selection() const {
    return {std::min(anchor_, head_), std::max(anchor_, head_)};
}

std::string_view TextEditModel::selected_text() const {
    TextRange range = selection();
    return std::string_view(text_).substr(range.start, range.size());
}

std::size_t TextEditModel::line_start(std::size_t offset) const {
    if (offset == 0) return 0;
    // The search starts before the offset, so a caret standing just in front of a line break still
    // belongs to the line it ends. In "ab\ncd", offset 2 gives 0 and offset 3 gives 3. The check
    // above keeps offset - 1 from wrapping around.
    std::size_t newline = text_.rfind('\n', offset - 1);
    return newline == std::string::npos ? 0 : newline + 1;
}

std::size_t TextEditModel::line_end(std::size_t offset) const {
    std::size_t newline = text_.find('\n', offset);
    return newline == std::string::npos ? text_.size() : newline;
}

void TextEditModel::move(Motion motion, bool extend) {
    run_open_ = false;
    TextRange range = selection();
    // Without extend, a selection collapses instead of moving from its head. With 2 to 5 selected,
    // Left goes to 2 and Right to 5, whichever end the head is at; word and line motions start
    // from the edge on their own side.
    bool collapse = !extend && has_selection();
    std::size_t from_left = collapse ? range.start : head_;
    std::size_t from_right = collapse ? range.end : head_;
    std::size_t target = head_;
    switch (motion) {
        case Motion::Left:
            target = collapse ? range.start : previous_grapheme(text_, head_);
            break;
        case Motion::Right:
            target = collapse ? range.end : next_grapheme(text_, head_);
            break;
        case Motion::WordLeft:
            target = previous_word_start(text_, from_left);
            break;
        case Motion::WordRight:
            target = next_word_end(text_, from_right);
            break;
        case Motion::LineStart:
            target = line_start(from_left);
            break;
        case Motion::LineEnd:
            target = line_end(from_right);
            break;
        case Motion::Start:
            target = 0;
            break;
        case Motion::End:
            target = text_.size();
            break;
    }
    head_ = target;
    if (!extend) anchor_ = target;
}

void TextEditModel::set_cursor(std::size_t offset, bool extend) {
    run_open_ = false;
    head_ = grapheme_floor(text_, offset);
    if (!extend) anchor_ = head_;
}

void TextEditModel::select(TextRange range) {
    run_open_ = false;
    anchor_ = grapheme_floor(text_, range.start);
    head_ = grapheme_floor(text_, range.end);
}

void TextEditModel::select_all() {
    select({0, text_.size()});
}

void TextEditModel::select_segment_at(std::size_t offset) {
    select(segment_at(text_, offset));
}

// Sets both ends as given, without rounding to a grapheme boundary and without ending the run;
// callers see to run_open_ themselves.
void TextEditModel::place(Selection selection) {
    anchor_ = selection.anchor;
    head_ = selection.head;
}

bool TextEditModel::merges(const Edit& last, const Edit& edit) const {
    // While a run is open nothing but edits of its kind has happened since its last edit, so
    // the new edit continues it where it ended.
    return run_open_ && last.kind == edit.kind && edit.kind != EditKind::Other;
}

bool TextEditModel::replace(TextRange range, std::string inserted, EditKind kind) {
    // Nothing to do leaves the redo history and an open run untouched.
    if (range.empty() && inserted.empty()) return false;
    // Computed before the inserted text is moved into the edit.
    std::size_t caret = range.start + inserted.size();
    Edit edit{kind,
              range.start,
              text_.substr(range.start, range.size()),
              std::move(inserted),
              {anchor_, head_},
              {caret, caret}};
    text_.replace(range.start, range.size(), edit.inserted);
    place(edit.after);
    // The undone edits hold offsets that no longer fit once the text has changed in another way.
    redo_.clear();
    if (!undo_.empty() && merges(undo_.back(), edit)) {
        Edit& last = undo_.back();
        if (kind == EditKind::Typing) {
            // A merged typing edit removes nothing, because making a selection would have closed
            // the run; only the run's first edit can have replaced one.
            last.inserted += edit.inserted;
        } else if (kind == EditKind::Backspace) {
            // Backspacing moves left, so newly removed text goes in front. Two presses at the end
            // of "abc" remove "c" at 2 and then "b" at 1, leaving one edit that removed "bc" at 1.
            // Forward deletion stays in place and appends.
            last.removed = edit.removed + last.removed;
            last.at = edit.at;
        } else {
            last.removed += edit.removed;
        }
        // The run's original before selection is kept, so one undo returns to where the run began.
        last.after = edit.after;
    } else {
        undo_.push_back(std::move(edit));
    }
    run_open_ = kind != EditKind::Other;
    return true;
}

bool TextEditModel::type(std::string_view text) {
    return replace(selection(), accepted(text), EditKind::Typing);
}

bool TextEditModel::paste(std::string_view text) {
    return replace(selection(), accepted(text), EditKind::Other);
}

bool TextEditModel::remove_to(std::size_t offset, EditKind kind) {
    // A selection is removed whole and the offset ignored. With no selection and the offset at the
    // head, replace() gets an empty range and reports no change.
    if (has_selection()) return replace(selection(), {}, EditKind::Other);
    return replace({std::min(head_, offset), std::max(head_, offset)}, {}, kind);
}

bool TextEditModel::backspace() {
    return remove_to(previous_grapheme(text_, head_), EditKind::Backspace);
}

bool TextEditModel::delete_forward() {
    return remove_to(next_grapheme(text_, head_), EditKind::DeleteForward);
}

bool TextEditModel::delete_word_backward() {
    return remove_to(previous_word_start(text_, head_), EditKind::Other);
}

bool TextEditModel::delete_word_forward() {
    return remove_to(next_word_end(text_, head_), EditKind::Other);
}

std::string TextEditModel::cut() {
    // Copied first, because selected_text() is a view into the text that replace() changes.
    std::string removed(selected_text());
    if (!removed.empty()) replace(selection(), {}, EditKind::Other);
    return removed;
}

bool TextEditModel::commit_preedit(std::string_view text) {
    preedit_.clear();
    return type(text);
}

// The preedit is shown in place of the selection while the text itself stays unchanged. With 1 to
// 3 of "abcd" selected and preedit "x", this gives "axd" and preedit_range() gives 1 to 2.
std::string TextEditModel::display_text() const {
    TextRange range = selection();
    return text_.substr(0, range.start) + preedit_ + text_.substr(range.end);
}

TextRange TextEditModel::preedit_range() const {
    std::size_t start = selection().start;
    return {start, start + preedit_.size()};
}

bool TextEditModel::undo() {
    if (undo_.empty()) return false;
    Edit edit = std::move(undo_.back());
    undo_.pop_back();
    text_.replace(edit.at, edit.inserted.size(), edit.removed);
    place(edit.before);
    redo_.push_back(std::move(edit));
    // Closing the run keeps later typing from joining the older edit now on top of the stack.
    run_open_ = false;
    return true;
}

bool TextEditModel::redo() {
    if (redo_.empty()) return false;
    Edit edit = std::move(redo_.back());
    redo_.pop_back();
    text_.replace(edit.at, edit.removed.size(), edit.inserted);
    place(edit.after);
    undo_.push_back(std::move(edit));
    run_open_ = false;
    return true;
}

}  // namespace platform::kit
