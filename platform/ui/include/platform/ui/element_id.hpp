#pragma once
// Element ids: a name, an integer, or a name with an integer (list rows). A global id is the
// path of the id-bearing ancestors plus the element's own id, so an integer id counts within
// its row's id. Ids key per-element state, in hashed tables.

#include <cstddef>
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
    // Equal ids hash equally.
    std::size_t hash() const;

private:
    std::variant<std::string, std::int64_t, std::pair<std::string, std::int64_t>> value_;
};

using GlobalElementId = std::vector<ElementId>;

// A global id named as a path and, unless null, one id more, for looking one up without
// building it.
struct ElementIdPath {
    const GlobalElementId& prefix;
    const ElementId* last = nullptr;
    std::size_t size() const { return prefix.size() + (last ? 1 : 0); }
    GlobalElementId to_global() const;
};

// Hashes a global id from its parts, in order; a path hashes as the global id it names.
struct GlobalElementIdHash {
    using is_transparent = void;
    std::size_t operator()(const GlobalElementId& id) const;
    std::size_t operator()(const ElementIdPath& path) const;
};

struct GlobalElementIdEqual {
    using is_transparent = void;
    bool operator()(const GlobalElementId& a, const GlobalElementId& b) const { return a == b; }
    bool operator()(const ElementIdPath& a, const GlobalElementId& b) const;
    bool operator()(const GlobalElementId& a, const ElementIdPath& b) const { return (*this)(b, a); }
};

// The ids joined by "/".
std::string to_string(const GlobalElementId& id);

}  // namespace platform::ui
