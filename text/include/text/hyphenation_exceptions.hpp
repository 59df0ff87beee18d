#pragma once
// The process-wide hyphenation exceptions: for a language and a lower-case word, the character
// positions where it may break. Nothing adds entries today; layout calls receive it with the
// default language "en".

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "text/keyed_hash.hpp"

namespace text {

struct HyphenationKey {
    std::string language;
    std::string word;
    friend bool operator==(const HyphenationKey&, const HyphenationKey&) = default;
};

void hash_append(KeyedHasher& hasher, const HyphenationKey& key);

using HyphenationExceptions =
    std::unordered_map<HyphenationKey, std::vector<std::uint32_t>, KeyedHash<HyphenationKey>>;

// Made empty on first use. Any thread.
const HyphenationExceptions& hyphenation_exceptions();

}  // namespace text
