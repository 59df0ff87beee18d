#pragma once
// fontconfig's answers for fallback faces: which installed families map a character, and the
// families it prefers for a language, in order.

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "font_tools.hpp"

namespace text::test {

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        if (end > at) out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// Every family name of the installed faces that map c.
inline std::set<std::string> families_with(char32_t c) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", unsigned(c));
    std::set<std::string> names;
    for (const std::string& line :
         lines(output_of("fc-list --format '%{family}\\n' ':charset=" + std::string(hex) + "'"))) {
        for (std::size_t at = 0; at <= line.size();) {
            const std::size_t end = std::min(line.find(',', at), line.size());
            names.insert(line.substr(at, end - at));
            at = end + 1;
        }
    }
    return names;
}

// fontconfig's preferred families for a language, in order.
inline std::vector<std::string> sorted_families(const std::string& language) {
    return lines(
        output_of("fc-match -s --format '%{family[0]}\\n' " + shell_quote(":lang=" + language)));
}

inline std::string first_with(const std::vector<std::string>& families, char32_t c) {
    const std::set<std::string> mapping = families_with(c);
    for (const std::string& family : families) {
        if (mapping.contains(family)) return family;
    }
    return {};
}

inline std::vector<std::string> concat(std::vector<std::string> a,
                                       const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The script fallback's families: the language's (or the script's representative language's)
// followed by Han's.
inline std::string script_fallback(const std::string& language, char32_t c) {
    return first_with(concat(sorted_families(language), sorted_families("zh-cn")), c);
}

}  // namespace text::test
