#pragma once
// Key bindings and the application's keymap.
//
// Matching walks the focus path from the focused node to the root. A binding belongs to the
// deepest node whose context satisfies its predicate; the deepest node with a matching
// binding wins, and within one node the binding added last. Bindings without a predicate
// apply everywhere, after every contextual one.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/action.hpp"
#include "platform/ui/key_context.hpp"
#include "platform/ui/keystroke.hpp"

namespace platform::ui {

class KeyBinding {
public:
    static std::expected<KeyBinding, std::string> create(
        std::string_view keystroke, std::unique_ptr<Action> action,
        std::optional<ContextPredicate> predicate = std::nullopt);

    KeyBinding(KeyBinding&&) noexcept = default;
    KeyBinding& operator=(KeyBinding&&) noexcept = default;

    const Keystroke& keystroke() const { return keystroke_; }
    const Action& action() const { return *action_; }
    const std::optional<ContextPredicate>& predicate() const { return predicate_; }

private:
    KeyBinding(Keystroke keystroke, std::unique_ptr<Action> action,
               std::optional<ContextPredicate> predicate)
        : keystroke_(std::move(keystroke)),
          action_(std::move(action)),
          predicate_(std::move(predicate)) {}

    Keystroke keystroke_;
    std::unique_ptr<Action> action_;
    std::optional<ContextPredicate> predicate_;
};

class Keymap {
public:
    // Appends the bindings in their order and bumps the version.
    void add_bindings(std::vector<KeyBinding> bindings);
    std::uint64_t version() const { return version_; }
    std::span<const KeyBinding> bindings() const { return bindings_; }

    // The bindings of an equal action, in the order added.
    std::vector<const KeyBinding*> bindings_for(const Action& action) const;

    // The binding that `pressed` triggers; path holds the key contexts of the focus path from
    // the root to the focused node. shift_optional: the key is a character that Shift
    // produced, which bindings name with or without Shift.
    const KeyBinding* match(const Keystroke& pressed, std::span<const KeyContext> path,
                            bool shift_optional = false) const;

private:
    std::vector<KeyBinding> bindings_;
    std::uint64_t version_ = 0;
};

}  // namespace platform::ui
