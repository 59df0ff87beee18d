#pragma once
// The key of a fallback family list: a script and, for the languages that select a list of
// their own for that script, a locale; and the fontconfig language that stands for the key.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/keyed_hash.hpp"

namespace text {

struct LanguageTag {
    std::string language;  // lower case
    std::string script;    // title case, or empty
    std::string region;    // upper case, or empty
};

// The language, optional script and optional region subtags (separated by "-" or "_"); later
// subtags are ignored. Nothing for a tag that does not start that way.
std::optional<LanguageTag> parse_language_tag(std::string_view tag);

struct FallbackKey {
    std::uint32_t script = 0;
    std::optional<std::string> locale;
    friend bool operator==(const FallbackKey&, const FallbackKey&) = default;
};

void hash_append(KeyedHasher& hasher, const FallbackKey& key);

// The key for a character of `script` in a span of `language` (absent, unparsable or without
// a list of its own: no locale).
FallbackKey fallback_key(std::uint32_t script, const std::optional<std::string>& language);

// The language fontconfig is asked about: the key's locale, else the script's representative
// language; nothing for scripts without one.
std::optional<std::string> fontconfig_language(const FallbackKey& key);

}  // namespace text
