#pragma once
// What a text context holds besides its collection: the reused query state and the caches,
// each a map with its own random hash key.

#include <bit>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "fallback_key.hpp"
#include "text/face_matcher.hpp"
#include "text/font_face.hpp"
#include "text/text_context.hpp"

namespace text {

// A run style's font request exactly as the style holds it.
struct FaceKey {
    std::string family;
    std::uint16_t weight = 0;
    std::uint16_t width = 0;
    std::uint8_t style = 0;
    friend bool operator==(const FaceKey&, const FaceKey&) = default;
};

// Everything that makes two instances of one face differ.
struct InstanceKey {
    std::uint64_t face_id = 0;
    std::uint32_t face_index = 0;
    Synthesis synthesis;
    friend bool operator==(const InstanceKey&, const InstanceKey&) = default;
};

struct FallbackCacheKey {
    std::optional<std::string> language;
    char32_t c = 0;
    bool emoji = false;
    std::uint16_t weight = 0;
    std::uint8_t style = 0;
    friend bool operator==(const FallbackCacheKey&, const FallbackCacheKey&) = default;
};

// An axis setting by its tag and the bit pattern of its value.
struct SettingBits {
    std::uint32_t tag = 0;
    std::uint32_t value = 0;
    friend bool operator==(const SettingBits&, const SettingBits&) = default;
};

// A variation instance of a run style's axis settings: the run face's own identity, every
// setting in order, and what else tells two instances apart.
struct VariationKey {
    std::uint64_t face_id = 0;
    std::uint32_t face_index = 0;
    bool embolden = false;
    bool has_skew = false;
    float skew_angle = 0;
    std::vector<SettingBits> settings;
    friend bool operator==(const VariationKey&, const VariationKey&) = default;
};

void hash_append(KeyedHasher& hasher, const FaceKey& key);
void hash_append(KeyedHasher& hasher, const VariationKey& key);
void hash_append(KeyedHasher& hasher, const InstanceKey& key);
void hash_append(KeyedHasher& hasher, const FallbackCacheKey& key);

template <class Key, class Value>
struct CountedCache {
    std::unordered_map<Key, Value, KeyedHash<Key>> map;
    std::size_t hits = 0;
    std::size_t misses = 0;

    // The entry of `key`, counted as a hit or a miss.
    const Value* find(const Key& key) {
        const auto found = map.find(key);
        if (found == map.end()) {
            ++misses;
            return nullptr;
        }
        ++hits;
        return &found->second;
    }
    CacheCounts counts() const { return {map.size(), hits, misses}; }
};

struct TextContext::State {
    std::shared_ptr<const FontCollection> collection;
    // The query state every face query reuses.
    std::vector<FamilyId> families;
    QueryAttributes attributes;
    std::vector<FaceCandidate> candidates;

    CountedCache<FaceKey, SharedFontFace> faces;
    CountedCache<InstanceKey, SharedFontFace> instances;
    CountedCache<FallbackCacheKey, SharedFontFace> fallbacks;
    CountedCache<VariationKey, SharedFontFace> variations;
    // fontconfig's fallback families of each key, asked once.
    std::unordered_map<FallbackKey, std::vector<FamilyId>, KeyedHash<FallbackKey>>
        fallback_families;
};

}  // namespace text
