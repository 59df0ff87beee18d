#include "hyphenation_patterns.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace text {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        return std::hash<std::string_view>{}(text);
    }
};

template <class Value>
using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

// A standard pattern: its letters (bytes) and the value before each letter and after the last.
struct Pattern {
    std::string letters;
    std::vector<std::uint8_t> values;
};

Pattern parse(std::string_view line) {
    Pattern p;
    p.values.push_back(0);
    for (char c : line) {
        if (is_digit(c)) {
            p.values.back() = static_cast<std::uint8_t>(c - '0');
        } else {
            p.letters.push_back(c);
            p.values.push_back(0);
        }
    }
    return p;
}

std::string format(const Pattern& p) {
    std::string out;
    for (std::size_t i = 0; i <= p.letters.size(); ++i) {
        if (p.values[i]) out.push_back(static_cast<char>('0' + p.values[i]));
        if (i < p.letters.size()) out.push_back(p.letters[i]);
    }
    return out;
}

// What a line of one level is.
enum class LineKind { verbatim, standard, non_standard };

LineKind kind_of(std::string_view line) {
    if (line.empty() || line[0] == '%' || line[0] == '#') return LineKind::verbatim;
    if (std::none_of(line.begin(), line.end(), is_digit)) return LineKind::verbatim;
    if (line.find('/') != std::string_view::npos) return LineKind::non_standard;
    // Keywords such as LEFTHYPHENMIN 2 are upper-case words followed by a space.
    const std::size_t space = line.find(' ');
    if (space != std::string_view::npos) return LineKind::verbatim;
    return LineKind::standard;
}

// Closes the patterns of one level in place and appends the new prefixes.
void close_level(std::vector<std::string>& lines, std::size_t begin, std::size_t end,
                 std::string& out) {
    std::vector<Pattern> patterns;
    std::vector<std::size_t> pattern_line;
    TextMap<std::size_t> standard;  // letters to index in patterns
    TextMap<bool> present;          // letters of every pattern
    for (std::size_t i = begin; i < end; ++i) {
        const LineKind kind = kind_of(lines[i]);
        if (kind == LineKind::verbatim) continue;
        std::string_view text = lines[i];
        if (kind == LineKind::non_standard) text = text.substr(0, text.find('/'));
        Pattern p = parse(text);
        present.emplace(p.letters, true);
        if (kind == LineKind::standard && !standard.contains(p.letters)) {
            standard.emplace(p.letters, patterns.size());
            pattern_line.push_back(i);
            patterns.push_back(std::move(p));
        }
    }
    // The closed values of a prefix: the largest of every standard pattern that ends it.
    const auto closed = [&](std::string_view prefix) {
        Pattern p{std::string(prefix), std::vector<std::uint8_t>(prefix.size() + 1, 0)};
        bool any = false;
        for (std::size_t start = 0; start < prefix.size(); ++start) {
            const auto found = standard.find(prefix.substr(start));
            if (found == standard.end()) continue;
            any = true;
            const Pattern& ending = patterns[found->second];
            for (std::size_t k = 0; k < ending.values.size(); ++k)
                p.values[start + k] = std::max(p.values[start + k], ending.values[k]);
        }
        return std::pair{std::move(p), any};
    };
    std::vector<std::string> added;
    TextMap<bool> seen;
    for (std::size_t index = 0; index < patterns.size(); ++index) {
        const std::string letters = patterns[index].letters;
        for (std::size_t length = 1; length <= letters.size(); ++length) {
            const std::string_view prefix = std::string_view(letters).substr(0, length);
            if (length == letters.size()) {
                lines[pattern_line[index]] = format(closed(prefix).first);
                continue;
            }
            if (present.contains(prefix) || !seen.emplace(prefix, true).second) continue;
            auto [p, any] = closed(prefix);
            if (any) added.push_back(format(p));
        }
    }
    for (std::size_t i = begin; i < end; ++i) out += lines[i] + "\n";
    for (const std::string& line : added) out += line + "\n";
}

}  // namespace

std::string close_hyphenation_patterns(std::string_view dictionary) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < dictionary.size();) {
        std::size_t end = dictionary.find('\n', at);
        if (end == std::string_view::npos) end = dictionary.size();
        std::string_view line = dictionary.substr(at, end - at);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        lines.emplace_back(line);
        at = end + 1;
    }
    std::string out;
    if (lines.empty()) return out;
    out += lines[0] + "\n";
    std::size_t begin = 1;
    for (std::size_t i = 1; i <= lines.size(); ++i) {
        if (i == lines.size() || lines[i] == "NEXTLEVEL") {
            close_level(lines, begin, i, out);
            if (i < lines.size()) out += "NEXTLEVEL\n";
            begin = i + 1;
        }
    }
    return out;
}

}  // namespace text
