#pragma once
// Key contexts: identifiers that an element declares ("VantorArea") so that the bindings of
// that context apply while the focus is on the element or inside it, and the predicate of a
// binding, a bare context identifier.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

class KeyContext {
public:
    KeyContext() = default;
    KeyContext(std::initializer_list<std::string_view> identifiers);

    void add(std::string_view identifier);
    bool contains(std::string_view identifier) const;
    bool empty() const { return identifiers_.empty(); }
    // The identifiers, separated by spaces.
    std::string text() const;

private:
    std::vector<std::string> identifiers_;
};

class ContextPredicate {
public:
    // An identifier: a letter or "_", then letters, digits or "_".
    static std::expected<ContextPredicate, std::string> parse(std::string_view text);

    bool holds(const KeyContext& context) const { return context.contains(identifier_); }
    const std::string& text() const { return identifier_; }

    friend bool operator==(const ContextPredicate&, const ContextPredicate&) = default;

private:
    explicit ContextPredicate(std::string identifier) : identifier_(std::move(identifier)) {}
    std::string identifier_;
};

}  // namespace platform::ui
