#pragma once
// Hashing for the text engine's maps under a secret random key per map (SipHash-1-3), so keys
// that come from documents cannot be chosen to collide.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/siphash.hpp"

namespace text {

struct HashKey {
    std::uint64_t k0 = 0;
    std::uint64_t k1 = 0;
    // A fresh key from the system's random source.
    static HashKey random();
};

// SipHash-1-3 under a map's key.
class KeyedHasher : public base::SipHasher13 {
  public:
    explicit KeyedHasher(const HashKey& key) : SipHasher13(key.k0, key.k1) {}
};

inline void hash_append(KeyedHasher& hasher, std::string_view bytes) {
    hasher.write_u64(bytes.size());
    hasher.write(bytes);
}
inline void hash_append(KeyedHasher& hasher, const std::string& bytes) {
    hash_append(hasher, std::string_view(bytes));
}

// The hash functor of a map whose key type has `void hash_append(KeyedHasher&, const Key&)`,
// found by argument-dependent lookup. Each map made with a default functor draws its own key.
template <class Key>
struct KeyedHash {
    HashKey key = HashKey::random();
    std::size_t operator()(const Key& value) const {
        KeyedHasher hasher(key);
        hash_append(hasher, value);
        return static_cast<std::size_t>(hasher.finish());
    }
};

}  // namespace text
