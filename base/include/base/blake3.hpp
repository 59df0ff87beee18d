#pragma once
// BLAKE3 hashing: the default, keyed and key-derivation modes, with extendable output.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace base {

class Blake3 {
public:
    static constexpr std::size_t key_size = 32;
    static constexpr std::size_t hash_size = 32;
    using Key = std::array<uint8_t, key_size>;
    using Hash = std::array<uint8_t, hash_size>;

    // The default mode, without a key.
    Blake3();
    // The keyed mode: a message authentication code under a secret key.
    static Blake3 keyed(const Key& key);
    // The key-derivation mode: the context string names the purpose of the derived key, the input
    // is the key material.
    static Blake3 derive_key(std::string_view context);

    void update(std::span<const std::byte> input);
    void update(std::string_view input);

    // The hash of everything fed so far; the hasher can take more input afterwards.
    Hash finalize() const;
    // Fills `out` with the extendable output; its first 32 bytes are those of finalize().
    void finalize_xof(std::span<uint8_t> out) const;

private:
    using Words = std::array<uint32_t, 8>;
    struct Output;

    Blake3(const Words& key, uint32_t flags);

    std::size_t chunk_length() const;
    void finish_chunk();
    void push_chunk_cv(Words cv);
    Output root_output() const;

    Words key_;
    uint32_t flags_;

    // The chunk being fed: its chaining value so far and the block not yet compressed (the last
    // block of the input must stay here for the final output).
    Words chunk_cv_;
    uint64_t chunk_counter_ = 0;
    std::array<uint8_t, 64> block_{};
    uint8_t block_length_ = 0;
    uint8_t blocks_compressed_ = 0;

    // Chaining values of complete subtrees, largest first; 2^54 chunks fill a 2^64-byte input.
    std::array<Words, 54> cv_stack_;
    uint8_t cv_stack_length_ = 0;
};

// The default-mode hash of `input`.
Blake3::Hash blake3(std::span<const std::byte> input);

}  // namespace base
