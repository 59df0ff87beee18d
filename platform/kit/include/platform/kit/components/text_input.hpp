#pragma once
// The kit's text inputs: TextInputState, an entity made for a window that holds the text, the
// caret and selection, the undo history and the focus handle of one input, and the elements
// that show it: text_input (one line, scrolled sideways to keep the caret in view) and
// text_area (wrapping lines in a box of a given height, scrolled to keep the caret in view
// and by the wheel, Enter making a new line).
//
// With the input focused: typing and the input method's compositions (through the window's
// text input, so a binding that takes a key comes first); the caret by click, arrows,
// Ctrl+arrows by word, Home and End (of the visual line in a text area), Ctrl+Home and
// Ctrl+End, Up and Down (by visual line in a text area); Shift extends the selection, as does
// dragging; a double click selects a word and a triple click everything; Backspace, Delete
// and their Ctrl forms by word; select all; copy, cut and paste through the system clipboard;
// undo and redo inside the field (Ctrl+Z there is the field's, whatever the program binds it
// to). The elements draw no frame of their own: the caller frames them.
//
// Events the state emits: Change after every edit of the text (not after set_text),
// PressEnter on Enter in a text input and on Ctrl+Enter in both (secondary), Focus and Blur.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kit/text_edit.hpp"
#include "platform/kit/text_layout.hpp"
#include "platform/ui/element.hpp"
#include "platform/ui/focus.hpp"
#include "platform/ui/subscription.hpp"
#include "platform/ui/window.hpp"

namespace platform::kit {

class TextInputState {
  public:
    struct Change {};
    struct PressEnter {
        bool secondary = false;
    };
    struct Focus {};
    struct Blur {};

    // A state for an input of window; multiline for a text area.
    static ui::Entity<TextInputState> create(ui::Window& window, ui::App& app,
                                             bool multiline = false);

    const std::string& text() const { return model_.text(); }
    // Replaces the text, with the caret at its end and no undo history; emits no Change.
    void set_text(std::string_view text, ui::Context<TextInputState>& cx);
    // Shown, muted, while the text is empty.
    void set_placeholder(std::string text, ui::Context<TextInputState>& cx);
    const std::string& placeholder() const { return placeholder_; }
    // What a screen reader calls the input: this, else its placeholder.
    void set_accessible_name(std::string name, ui::Context<TextInputState>& cx);
    const std::string& accessible_name() const {
        return accessible_name_.empty() ? placeholder_ : accessible_name_;
    }
    ui::FocusHandle focus_handle() const { return focus_; }
    void focus(ui::Window& window) const { window.focus(focus_); }
    const TextEditModel& model() const { return model_; }

    // The editing commands, as the element's key bindings run them.
    void move(Motion motion, bool extend, ui::Context<TextInputState>& cx);
    // One visual line up (-1) or down (+1), keeping the caret's x over repeated moves; on the
    // first (last) line, or in a single-line input, to the start (end).
    void move_line(int direction, bool extend, ui::Context<TextInputState>& cx);
    void select_all(ui::Context<TextInputState>& cx);
    // Runs an edit of the model; a change is drawn and emitted.
    template <class F>
    void edit(F&& f, ui::Context<TextInputState>& cx) {
        const bool changed = f(model_);
        after_edit(changed, cx);
    }
    void copy(ui::App& app) const;
    void cut(ui::Context<TextInputState>& cx);
    void paste(ui::Context<TextInputState>& cx);
    void enter(bool secondary, ui::Context<TextInputState>& cx);

    // What the element keeps between frames: where the text was drawn and how, and how far
    // it is scrolled.
    struct Frame {
        ui::Bounds bounds;
        std::shared_ptr<const TextLayout> layout;
        ui::Point scroll;
        std::size_t caret_drawn = 0;  // the caret and text length scrolled into view last
        std::size_t length_drawn = 0;
        bool selecting = false;  // a drag with the left button is selecting
    };
    const std::shared_ptr<Frame>& frame() const { return frame_; }

  private:
    TextInputState(bool multiline, ui::FocusHandle focus) : model_(multiline), focus_(focus) {}
    void after_edit(bool changed, ui::Context<TextInputState>& cx);

    TextEditModel model_;
    ui::FocusHandle focus_;
    std::string placeholder_;
    std::string accessible_name_;
    std::optional<float> goal_x_;  // the caret's x kept over repeated line moves
    std::vector<ui::Subscription> subscriptions_;
    std::shared_ptr<Frame> frame_ = std::make_shared<Frame>();
};

// One line of the state's text at the inherited text style, as tall as its line height.
ui::AnyElement text_input(const ui::Entity<TextInputState>& state);
// The state's text in wrapping lines, in a box of the given height.
ui::AnyElement text_area(const ui::Entity<TextInputState>& state, float height);

}  // namespace platform::kit
