#pragma once
// Hashing for the text engine's maps under a secret random key per map (SipHash-1-3), so keys
// that come from documents cannot be chosen to collide.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace text {

struct HashKey {
    std::uint64_t k0 = 0;
    std::uint64_t k1 = 0;
    // A fresh key from the system's random source.
    static HashKey random();
};

// SipHash-1-3 over the bytes written to it.
class KeyedHasher {
  public:
    explicit KeyedHasher(const HashKey& key);

    void write(std::string_view bytes);
    void write_u64(std::uint64_t value);
    std::uint64_t finish() const;

  private:
    void absorb(std::uint64_t word);

    std::array<std::uint64_t, 4> v_;
    std::uint64_t tail_ = 0;  // bytes not yet forming a whole word, little-endian
    std::size_t length_ = 0;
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
