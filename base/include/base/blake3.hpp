#pragma once
// BLAKE3 hashing: the default, keyed and key-derivation modes, with extendable output. Whole
// chunks are compressed several at once on the widest SIMD path that the processor runs, and
// update_parallel hashes large inputs by subtrees on the oneTBB pool; every path and every
// split of the input gives the same hash.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace base {

// The compression paths: the portable one, and 4, 8 and 16 nodes at once in SSE4.1, AVX2 and
// AVX-512 registers.
enum class Blake3Path : uint8_t { portable, sse41, avx2, avx512 };

// The paths this processor runs, narrowest first; the last is the one chosen at start.
std::vector<Blake3Path> blake3_paths();
// The path every later hash of the process takes, for tests and benchmarks; a path that the
// processor does not run is refused (false).
bool set_blake3_path(Blake3Path path);
Blake3Path blake3_path();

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
    // The number as eight little-endian bytes.
    void update_u64(uint64_t value);
    // The same as update, with the whole chunks of a large input hashed by subtrees on the
    // oneTBB pool.
    void update_parallel(std::span<const std::byte> input);

    // The hash of everything fed so far; the hasher can take more input afterwards.
    Hash finalize() const;
    // Fills `out` with the extendable output; its first 32 bytes are those of finalize().
    void finalize_xof(std::span<uint8_t> out) const;

  private:
    using Words = std::array<uint32_t, 8>;
    struct Output;

    Blake3(const Words& key, uint32_t flags);

    std::size_t chunk_length() const;
    void absorb(const uint8_t* p, std::size_t n, bool parallel);
    void finish_chunk();
    // Adds the chaining value of the next `chunks` chunks (a power of two that divides the
    // chunks before them). The subtrees that the chunks before them complete are merged first;
    // the last ones stay apart, as they may be the root's children.
    void push_cv(const Words& cv, uint64_t chunks);
    // Adds the next `chunks` whole chunks at p as the halves of one subtree (a power of two of
    // at least two chunks that divides the chunks before them).
    void push_subtree(const uint8_t* p, uint64_t chunks, bool parallel);
    // Adds the next `chunks` whole chunks at p (at most a leaf's) hashed in one batch, as the
    // subtrees that the chunks before them leave room for.
    void push_run(const uint8_t* p, uint64_t chunks);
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

    // Chaining values of complete subtrees, largest first: at most one per bit of the chunk count
    // (2^54 chunks fill a 2^64-byte input) and the last one pushed.
    std::array<Words, 55> cv_stack_;
    uint8_t cv_stack_length_ = 0;
};

// The default-mode hash of `input`.
Blake3::Hash blake3(std::span<const std::byte> input);

}  // namespace base
