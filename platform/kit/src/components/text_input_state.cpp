/*
 * Carries out the state changes behind an input: each method applies an operation to the edit
 * model, then notifies so that the input is drawn again, and emits an event where listeners need
 * one. Vertical moves and line ends also read the layout the last frame left in the shared Frame,
 * and fall back to plain model motions without it. The remembered goal x ties consecutive vertical
 * moves together, so edits and horizontal moves clear it.
 */
#include "platform/kit/components/text_input.hpp"

namespace platform::kit {

namespace {

// Emits the event on the state once the current update is over: focus changes may come from
// inside an update of the state itself.
template <class E>
ui::Fn<void(ui::Window&, ui::App&)> emit_later(ui::WeakEntity<TextInputState> state) {
    // Holds the state weakly, so a pending focus event does not keep it alive; the result of the
    // update is dropped because the state may be gone by then.
    return [state](ui::Window&, ui::App& app) {
        app.defer([state](ui::App& a) {
            (void)state.update(a, [](TextInputState&, ui::Context<TextInputState>& cx) {
                cx.emit(E{});
                cx.notify();
            });
        });
    };
}

}  // namespace

ui::Entity<TextInputState> TextInputState::create(ui::Window& window, ui::App& app,
                                                  bool multiline) {
    const ui::FocusHandle focus = app.new_focus_handle().tab_stop(true);
    return app.new_entity<TextInputState>([&](ui::Context<TextInputState>& cx) {
        TextInputState state(multiline, focus);
        // The state keeps its focus subscriptions, so they last as long as it does.
        state.subscriptions_.push_back(
            window.on_focus_in(focus, emit_later<Focus>(cx.weak_entity())));
        state.subscriptions_.push_back(
            window.on_focus_out(focus, emit_later<Blur>(cx.weak_entity())));
        return state;
    });
}

// Replacing the text from code emits no Change event, unlike an edit by the user.
void TextInputState::set_text(std::string_view text, ui::Context<TextInputState>& cx) {
    model_.set_text(text);
    goal_x_.reset();
    cx.notify();
}

void TextInputState::set_placeholder(std::string text, ui::Context<TextInputState>& cx) {
    placeholder_ = std::move(text);
    cx.notify();
}

void TextInputState::set_accessible_name(std::string name, ui::Context<TextInputState>& cx) {
    accessible_name_ = std::move(name);
    cx.notify();
}

void TextInputState::move(Motion motion, bool extend, ui::Context<TextInputState>& cx) {
    const TextLayout* layout = frame_->layout.get();
    const bool visual = motion == Motion::LineStart || motion == Motion::LineEnd;
    if (visual && model_.multiline() && layout && model_.preedit().empty()) {
        // Home and End of a text area go to the ends of the visual line; a wrapped line ends
        // before the space it wraps at.
        const std::size_t index = layout->line_of(model_.cursor());
        const TextRange line = layout->lines()[index].range;
        // A next line that starts exactly where this one ends means a soft wrap. If "hello world"
        // wraps into 0..6 and 6..11, End on the first line goes to 5, since offset 6 already
        // belongs to the second line.
        const bool wrapped = index + 1 < layout->lines().size() &&
                             layout->lines()[index + 1].range.start == line.end;
        std::size_t target = line.start;
        if (motion == Motion::LineEnd)
            target = wrapped ? previous_grapheme(model_.text(), line.end) : line.end;
        model_.set_cursor(target, extend);
    } else {
        model_.move(motion, extend);
    }
    goal_x_.reset();
    cx.notify();
}

void TextInputState::move_line(int direction, bool extend, ui::Context<TextInputState>& cx) {
    const TextLayout* layout = frame_->layout.get();
    std::optional<std::size_t> target;
    if (model_.multiline() && layout && model_.preedit().empty()) {
        // The first vertical move takes the caret's x and later ones reuse it, so passing through
        // a short line does not lose the column.
        const float x = goal_x_.value_or(layout->position_of(model_.cursor()).x);
        target = direction < 0 ? layout->offset_above(model_.cursor(), x)
                               : layout->offset_below(model_.cursor(), x);
        goal_x_ = x;
    }
    if (target) {
        model_.set_cursor(*target, extend);
    } else {
        // With no target, as in a single-line input or during a composition, up goes to the start
        // of the text and down to its end.
        model_.move(direction < 0 ? Motion::Start : Motion::End, extend);
        goal_x_.reset();
    }
    cx.notify();
}

void TextInputState::select_all(ui::Context<TextInputState>& cx) {
    model_.select_all();
    cx.notify();
}

void TextInputState::after_edit(bool changed, ui::Context<TextInputState>& cx) {
    goal_x_.reset();
    cx.notify();
    if (changed) cx.emit(Change{});
}

void TextInputState::copy(ui::App& app) const {
    if (model_.has_selection())
        app.platform().write_clipboard_text(std::string(model_.selected_text()));
}

void TextInputState::cut(ui::Context<TextInputState>& cx) {
    // Leaves the clipboard alone when nothing is selected.
    if (!model_.has_selection()) return;
    cx.platform().write_clipboard_text(model_.cut());
    after_edit(true, cx);
}

void TextInputState::paste(ui::Context<TextInputState>& cx) {
    const std::optional<std::string> text = cx.platform().read_clipboard_text();
    if (text) after_edit(model_.paste(*text), cx);
}

// Plain Enter breaks the line in a text area; in every other case the text stays as it is and
// listeners get the event, with the flag telling which key action it was.
void TextInputState::enter(bool secondary, ui::Context<TextInputState>& cx) {
    if (model_.multiline() && !secondary) {
        after_edit(model_.type("\n"), cx);
    } else {
        cx.emit(PressEnter{secondary});
    }
}

}  // namespace platform::kit
