#include "platform/ui/keymap.hpp"

namespace platform::ui {

std::expected<KeyBinding, std::string> KeyBinding::create(std::string_view keystroke,
                                                          std::unique_ptr<Action> action,
                                                          std::optional<ContextPredicate> predicate) {
    auto parsed = Keystroke::parse(keystroke);
    if (!parsed) return std::unexpected(std::move(parsed.error()));
    return KeyBinding(std::move(*parsed), std::move(action), std::move(predicate));
}

void Keymap::add_bindings(std::vector<KeyBinding> bindings) {
    bindings_.reserve(bindings_.size() + bindings.size());
    for (KeyBinding& binding : bindings) bindings_.push_back(std::move(binding));
    ++version_;
}

std::vector<const KeyBinding*> Keymap::bindings_for(const Action& action) const {
    std::vector<const KeyBinding*> found;
    for (const KeyBinding& binding : bindings_)
        if (binding.action().equals(action)) found.push_back(&binding);
    return found;
}

const KeyBinding* Keymap::match(const Keystroke& pressed, std::span<const KeyContext> path,
                                bool shift_optional) const {
    auto last_matching = [&](auto&& applies) -> const KeyBinding* {
        for (auto it = bindings_.rbegin(); it != bindings_.rend(); ++it)
            if (it->keystroke().matches(pressed, shift_optional) && applies(*it)) return &*it;
        return nullptr;
    };
    for (std::size_t depth = path.size(); depth-- > 0;) {
        const KeyContext& context = path[depth];
        if (context.empty()) continue;
        if (const KeyBinding* found = last_matching([&](const KeyBinding& binding) {
                return binding.predicate() && binding.predicate()->holds(context);
            })) {
            return found;
        }
    }
    return last_matching([](const KeyBinding& binding) { return !binding.predicate(); });
}

}  // namespace platform::ui
