/*
 * Turns element ids into text and hash values, and lets a path, made of a prefix and an optional
 * last part, be hashed and compared against a GlobalElementId without building one. Both hash
 * overloads must fold the same parts in the same order, because a path can match a stored id in a
 * hash table only when the two hashes agree.
 */
#include "platform/ui/element_id.hpp"

#include <algorithm>
#include <functional>

namespace platform::ui {

std::string ElementId::to_string() const {
    if (auto* name = std::get_if<std::string>(&value_)) return *name;
    if (auto* n = std::get_if<std::int64_t>(&value_)) return std::to_string(*n);
    const auto& pair = std::get<std::pair<std::string, std::int64_t>>(value_);
    // The pair ("row", 3) reads "row-3", exactly like the plain name "row-3", so the text can't
    // stand in for the id as a key.
    return pair.first + "-" + std::to_string(pair.second);
}

namespace {

// The shifts of the seed make the result depend on order, so parts a, b and parts b, a normally
// hash apart.
std::size_t mix(std::size_t seed, std::size_t h) {
    return seed ^ (h + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

}  // namespace

std::size_t ElementId::hash() const {
    // The alternative's index keeps "7" the name apart from 7 the number.
    std::size_t h = value_.index();
    if (auto* name = std::get_if<std::string>(&value_)) return mix(h, std::hash<std::string>{}(*name));
    if (auto* n = std::get_if<std::int64_t>(&value_)) return mix(h, std::hash<std::int64_t>{}(*n));
    const auto& pair = std::get<std::pair<std::string, std::int64_t>>(value_);
    return mix(mix(h, std::hash<std::string>{}(pair.first)), std::hash<std::int64_t>{}(pair.second));
}

std::size_t GlobalElementIdHash::operator()(const GlobalElementId& id) const {
    std::size_t h = id.size();
    for (const ElementId& part : id) h = mix(h, part.hash());
    return h;
}

std::size_t GlobalElementIdHash::operator()(const ElementIdPath& path) const {
    std::size_t h = path.size();
    for (const ElementId& part : path.prefix) h = mix(h, part.hash());
    return path.last ? mix(h, path.last->hash()) : h;
}

bool GlobalElementIdEqual::operator()(const ElementIdPath& a, const GlobalElementId& b) const {
    if (a.size() != b.size()) return false;
    if (!std::equal(a.prefix.begin(), a.prefix.end(), b.begin())) return false;
    // With equal sizes, a set last means b has at least one part, so back() is valid.
    return !a.last || *a.last == b.back();
}

GlobalElementId ElementIdPath::to_global() const {
    GlobalElementId id;
    id.reserve(size());
    id.insert(id.end(), prefix.begin(), prefix.end());
    if (last) id.push_back(*last);
    return id;
}

std::string to_string(const GlobalElementId& id) {
    std::string out;
    out.reserve(16 * id.size());
    for (const ElementId& part : id) {
        if (!out.empty()) out += '/';
        out += part.to_string();
    }
    return out;
}

}  // namespace platform::ui
