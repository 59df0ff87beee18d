#pragma once
// Element ids: a name, an integer, or a name with an integer (list rows). A global id is the
// path of the id-bearing ancestors plus the element's own id, so an integer id counts within
// its row's id. Ids key per-element state.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform::ui {

class ElementId {
public:
    ElementId(std::string name) : value_(std::move(name)) {}
    ElementId(const char* name) : value_(std::string(name)) {}
    ElementId(std::int64_t n) : value_(n) {}
    ElementId(int n) : value_(std::int64_t(n)) {}
    ElementId(std::string name, std::int64_t n) : value_(std::pair{std::move(name), n}) {}

    // "name", "7" or "name-7".
    std::string to_string() const;
    friend bool operator==(const ElementId&, const ElementId&) = default;
    friend bool operator<(const ElementId& a, const ElementId& b) { return a.value_ < b.value_; }

private:
    std::variant<std::string, std::int64_t, std::pair<std::string, std::int64_t>> value_;
};

using GlobalElementId = std::vector<ElementId>;

// The ids joined by "/".
std::string to_string(const GlobalElementId& id);

}  // namespace platform::ui
