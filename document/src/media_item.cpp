/*
 * Compares and spells paths by their components, so that repeated or trailing separators and inner
 * dots make no difference. same_path and normal_path both step through next_component, which keeps
 * its place in the caller's position. Only the text counts: links and ".." are not resolved.
 * MediaItem::eq builds on this for its path fields.
 */
#include "document/media_item.hpp"

#include <string_view>

namespace document {

namespace {

// The next component of a path from `pos`, skipping separators; empty at the end.
std::string_view next_component(std::string_view p, std::size_t& pos, bool first) {
    while (true) {
        // Only an absolute path has a slash at position 0. It yields the root as a component of
        // its own, so "/a" and "a" differ.
        if (pos == 0 && !p.empty() && p[0] == '/') {
            pos = 1;
            return "/";
        }
        while (pos < p.size() && p[pos] == '/') ++pos;
        if (pos >= p.size()) return {};
        const std::size_t end = std::min(p.find('/', pos), p.size());
        const std::string_view c = p.substr(pos, end - pos);
        // A dot is kept only at the very start: "./a" gives "." then "a", while "a/./b" gives "a"
        // then "b".
        const bool leading = first && pos == 0;
        pos = end;
        if (c != "." || leading) return c;
        first = false;
    }
}

bool optional_same_path(const std::optional<std::filesystem::path>& a,
                        const std::optional<std::filesystem::path>& b) {
    // Once both agree on having a value, an empty a means an empty b, so b is dereferenced only
    // when set.
    return a.has_value() == b.has_value() && (!a || same_path(*a, *b));
}

}  // namespace

bool same_path(const std::filesystem::path& a, const std::filesystem::path& b) {
    const std::string_view x = a.native();
    const std::string_view y = b.native();
    std::size_t i = 0;
    std::size_t j = 0;
    for (bool first = true;; first = false) {
        const std::string_view cx = next_component(x, i, first);
        const std::string_view cy = next_component(y, j, first);
        if (cx != cy) return false;
        if (cx.empty()) return true;
    }
}

std::string normal_path(const std::filesystem::path& path) {
    const std::string_view p = path.native();
    std::string out;
    out.reserve(p.size());
    std::size_t pos = 0;
    for (bool first = true;; first = false) {
        const std::string_view c = next_component(p, pos, first);
        if (c.empty()) return out;
        // The root already ends in a slash: "/a//b/" becomes "/a/b", not "//a/b".
        if (!out.empty() && out != "/") out += '/';
        out += c;
    }
}

bool MediaItem::eq(const MediaItem& o) const {
    return id == o.id && name == o.name && same_path(path, o.path) &&
           optional_same_path(relative, o.relative) && fingerprint.size == o.fingerprint.size &&
           fingerprint.modified_ns == o.fingerprint.modified_ns &&
           fingerprint.hash == o.fingerprint.hash && kind == o.kind && duration == o.duration &&
           rate == o.rate && width == o.width && height == o.height &&
           audio_channels == o.audio_channels && optional_same_path(proxy, o.proxy) &&
           base::json_object_eq(extras, o.extras);
}

}  // namespace document
