/*
 * Feeds the cache keys to a keyed hasher and gives access to the context's collection and cache
 * counts. The maps call hash_append for their keys, while the counts come straight from the caches
 * in the shared state.
 */
#include "text/text_context.hpp"

#include "text_context_state.hpp"

namespace text {

void hash_append(KeyedHasher& hasher, const FaceKey& key) {
    hash_append(hasher, key.family);
    // Style takes bits 0 to 7, width 8 to 23 and weight 24 to 39, so none overlaps.
    hasher.write_u64(std::uint64_t{key.weight} << 24 | std::uint64_t{key.width} << 8 | key.style);
}

void hash_append(KeyedHasher& hasher, const InstanceKey& key) {
    const Synthesis& s = key.synthesis;
    hasher.write_u64(key.face_id);
    // The cast holds skew to the low 8 bits, so a negative one cannot spread over the other
    // fields.
    hasher.write_u64(std::uint64_t{key.face_index} << 16 | std::uint64_t{s.flags} << 8 |
                     static_cast<std::uint8_t>(s.skew));
    hasher.write_u64(std::uint64_t{std::bit_cast<std::uint32_t>(s.width)} << 32 |
                     std::bit_cast<std::uint32_t>(s.weight));
    hasher.write_u64(std::bit_cast<std::uint32_t>(s.slant));
}

void hash_append(KeyedHasher& hasher, const VariationKey& key) {
    hasher.write_u64(key.face_id);
    hasher.write_u64(std::uint64_t{key.face_index} << 16 | std::uint64_t{key.embolden} << 8 |
                     std::uint64_t{key.has_skew});
    // The count goes in before the settings, so lists of different lengths differ from here on.
    hasher.write_u64(std::uint64_t{std::bit_cast<std::uint32_t>(key.skew_angle)} << 32 |
                     key.settings.size());
    for (const SettingBits& s : key.settings)
        hasher.write_u64(std::uint64_t{s.tag} << 32 | s.value);
}

void hash_append(KeyedHasher& hasher, const FallbackCacheKey& key) {
    // The added 1 tells an empty language, hashed as 1, from a missing one, hashed as 0.
    hasher.write_u64(key.language ? key.language->size() + 1 : 0);
    if (key.language) hasher.write(*key.language);
    hasher.write_u64(std::uint64_t{key.c} << 32 | std::uint64_t{key.weight} << 16 |
                     std::uint64_t{key.style} << 8 | key.emoji);
}

TextContext::TextContext(std::shared_ptr<const FontCollection> collection)
    : state_(std::make_unique<State>()) {
    state_->collection = std::move(collection);
}

// Defaulted here because State must be complete to be destroyed. A moved-from context has no
// state, so the accessors below must not be called on it.
TextContext::TextContext(TextContext&&) noexcept = default;
TextContext& TextContext::operator=(TextContext&&) noexcept = default;
TextContext::~TextContext() = default;

const FontCollection& TextContext::collection() const {
    return *state_->collection;
}

CacheCounts TextContext::face_cache() const {
    return state_->faces.counts();
}

CacheCounts TextContext::instance_cache() const {
    return state_->instances.counts();
}

CacheCounts TextContext::fallback_cache() const {
    return state_->fallbacks.counts();
}

CacheCounts TextContext::variation_cache() const {
    return state_->variations.counts();
}

}  // namespace text
