/*
 * Sets up the kit's default keyboard bindings and its theme for an app. A constant table pairs
 * keystroke text with an action factory and a key context; key_bindings() parses each row into a
 * binding, and init() registers the lot. Rows that fail to parse end in a fatal error instead of
 * being skipped.
 */
#include "platform/kit/init.hpp"

#include <memory>
#include <string_view>

#include "platform/kit/actions.hpp"
#include "platform/kit/theme.hpp"
#include "platform/ui/detail/app_core.hpp"

namespace platform::kit {

namespace {

// The factory is a plain function pointer, so the table can stay constant and hold no actions.
// Each call of key_bindings() gets fresh action objects, which their bindings then own.
struct Row {
    std::string_view keystroke;
    std::unique_ptr<ui::Action> (*action)();
    std::string_view context;
};

// Gives every action type the same signature, so that make<A> for any of them fits the pointer in
// Row.
template <class A>
std::unique_ptr<ui::Action> make() {
    return std::make_unique<A>();
}

// "cmd" and "ctrl" are both the Ctrl key; word moves and deletions take Ctrl, and F10 shows
// the main menu, as on Linux desktops.
const Row rows[] = {
    {"backspace", make<input::Backspace>, input_context},
    {"shift-backspace", make<input::Backspace>, input_context},
    {"delete", make<input::Delete>, input_context},
    {"ctrl-backspace", make<input::DeleteToPreviousWordStart>, input_context},
    {"ctrl-delete", make<input::DeleteToNextWordEnd>, input_context},
    {"enter", make<input::Enter>, input_context},
    {"secondary-enter", make<input::SecondaryEnter>, input_context},
    {"left", make<input::Left>, input_context},
    {"right", make<input::Right>, input_context},
    {"up", make<input::Up>, input_context},
    {"down", make<input::Down>, input_context},
    {"shift-left", make<input::SelectLeft>, input_context},
    {"shift-right", make<input::SelectRight>, input_context},
    {"shift-up", make<input::SelectUp>, input_context},
    {"shift-down", make<input::SelectDown>, input_context},
    {"ctrl-left", make<input::MoveToPreviousWord>, input_context},
    {"ctrl-right", make<input::MoveToNextWord>, input_context},
    {"ctrl-shift-left", make<input::SelectToPreviousWordStart>, input_context},
    {"ctrl-shift-right", make<input::SelectToNextWordEnd>, input_context},
    {"home", make<input::Home>, input_context},
    {"end", make<input::End>, input_context},
    {"shift-home", make<input::SelectHome>, input_context},
    {"shift-end", make<input::SelectEnd>, input_context},
    {"ctrl-home", make<input::MoveToStart>, input_context},
    {"ctrl-end", make<input::MoveToEnd>, input_context},
    {"ctrl-shift-home", make<input::SelectToStart>, input_context},
    {"ctrl-shift-end", make<input::SelectToEnd>, input_context},
    {"cmd-a", make<input::SelectAll>, input_context},
    {"cmd-c", make<input::Copy>, input_context},
    {"cmd-x", make<input::Cut>, input_context},
    {"cmd-v", make<input::Paste>, input_context},
    {"cmd-z", make<input::Undo>, input_context},
    {"cmd-shift-z", make<input::Redo>, input_context},
    {"ctrl-y", make<input::Redo>, input_context},
    {"enter", make<dialog::Confirm>, dialog_context},
    {"tab", make<root::Tab>, root_context},
    {"shift-tab", make<root::TabPrev>, root_context},
    {"f10", make<root::ShowMenu>, root_context},
};

}  // namespace

// Returns the bindings in table order. The same keystroke may occur in several rows as long as the
// context tells them apart: "enter" is an input action under input_context and a confirmation
// under dialog_context.
std::vector<ui::KeyBinding> key_bindings() {
    std::vector<ui::KeyBinding> bindings;
    for (const Row& row : rows) {
        // The table is the kit's own; a row that does not parse is a fault of the kit.
        auto predicate = ui::ContextPredicate::parse(row.context);
        // The dereference of the predicate further down relies on this call not returning; the
        // same holds for the check on the binding.
        if (!predicate) ui::detail::fatal("kit key context: ", predicate.error());
        auto binding = ui::KeyBinding::create(row.keystroke, row.action(), *predicate);
        if (!binding) ui::detail::fatal("kit key binding: ", binding.error());
        bindings.push_back(std::move(*binding));
    }
    return bindings;
}

void init(ui::App& app) {
    app.bind_keys(key_bindings());
    // The returned theme is not used; the call is made for its effect on the app.
    Theme::global(app);
}

}  // namespace platform::kit
