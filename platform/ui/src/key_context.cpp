#include "platform/ui/key_context.hpp"

#include <algorithm>

namespace platform::ui {

KeyContext::KeyContext(std::initializer_list<std::string_view> identifiers) {
    for (std::string_view identifier : identifiers) add(identifier);
}

void KeyContext::add(std::string_view identifier) {
    if (!contains(identifier)) identifiers_.emplace_back(identifier);
}

bool KeyContext::contains(std::string_view identifier) const {
    return std::find(identifiers_.begin(), identifiers_.end(), identifier) != identifiers_.end();
}

std::string KeyContext::text() const {
    std::string out;
    for (const std::string& identifier : identifiers_) {
        if (!out.empty()) out += ' ';
        out += identifier;
    }
    return out;
}

std::expected<ContextPredicate, std::string> ContextPredicate::parse(std::string_view text) {
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    bool valid = !text.empty() && letter(text[0]) &&
                 std::all_of(text.begin(), text.end(),
                             [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
    if (!valid) return std::unexpected("invalid key context \"" + std::string(text) + "\"");
    return ContextPredicate(std::string(text));
}

}  // namespace platform::ui
