#pragma once
// The parts of BLAKE3 that its compression paths share: the constants, the one-block compression
// and the batch of nodes that a path hashes side by side.

#include <array>
#include <cstddef>
#include <cstdint>

namespace base::blake3_batch {

inline constexpr uint32_t chunk_start = 1u << 0;
inline constexpr uint32_t chunk_end = 1u << 1;
inline constexpr uint32_t parent = 1u << 2;
inline constexpr uint32_t root = 1u << 3;
inline constexpr uint32_t keyed_hash = 1u << 4;
inline constexpr uint32_t derive_key_context = 1u << 5;
inline constexpr uint32_t derive_key_material = 1u << 6;

inline constexpr std::size_t block_size = 64;
inline constexpr std::size_t chunk_size = 1024;
inline constexpr std::size_t blocks_per_chunk = chunk_size / block_size;
inline constexpr std::size_t cv_size = 32;

inline constexpr uint32_t iv[8] = {0x6A09E667, 0xBB67AE85, 0x3C6EF372, 0xA54FF53A,
                                   0x510E527F, 0x9B05688C, 0x1F83D9AB, 0x5BE0CD19};

// rows[r][i]: the message word that round r uses in place i. Between rounds the words are
// permuted, so each row is the previous one reordered by the permutation.
struct Schedule {
    uint8_t rows[7][16];
};
inline constexpr Schedule schedule = [] {
    constexpr uint8_t permutation[16] = {2, 6, 3, 10, 7, 0, 4, 13, 1, 11, 12, 5, 9, 14, 15, 8};
    Schedule s{};
    for (uint8_t i = 0; i < 16; ++i) s.rows[0][i] = i;
    for (std::size_t r = 1; r < 7; ++r)
        for (std::size_t i = 0; i < 16; ++i) s.rows[r][i] = s.rows[r - 1][permutation[i]];
    return s;
}();

using Words = std::array<uint32_t, 8>;
using Block = std::array<uint32_t, 16>;

inline uint32_t load_le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void store_le32(uint8_t* p, uint32_t w) {
    p[0] = uint8_t(w);
    p[1] = uint8_t(w >> 8);
    p[2] = uint8_t(w >> 16);
    p[3] = uint8_t(w >> 24);
}

Block load_block(const uint8_t* p);
Words load_words(const uint8_t* p);

// The compression function's state after its rounds, before the final feed-forward.
Block permute_state(const Words& cv, const Block& m, uint64_t counter, uint32_t length,
                    uint32_t flags);

// Compresses one block into the chaining value `cv`.
void compress(Words& cv, const Block& m, uint64_t counter, uint32_t length, uint32_t flags);

// Nodes of whole blocks hashed side by side into their chaining values: `count` nodes lying
// `stride` bytes apart from `input`, each `blocks` blocks long. Node i counts `counter + i`
// when `chunks` is set (the chunks of an input) and `counter` otherwise (parents); every block
// carries `flags`, the first also `first_flags` and the last also `last_flags`. Node i's
// chaining value goes to the 32 bytes at out + 32 i, little-endian.
struct Batch {
    const uint8_t* input;
    std::size_t stride;
    std::size_t count;
    std::size_t blocks;
    const uint32_t* key;
    uint64_t counter;
    bool chunks;
    uint32_t flags;
    uint32_t first_flags;
    uint32_t last_flags;
    uint8_t* out;

    // The batch from its node `first` on.
    Batch from(std::size_t first) const {
        Batch rest = *this;
        rest.input += first * stride;
        rest.count -= first;
        if (chunks) rest.counter += first;
        rest.out += first * cv_size;
        return rest;
    }
};

// One path each; a path hashes as many nodes at once as its registers hold and hands the rest
// to the next narrower one. The SIMD paths run only where the processor has their instructions.
void hash_portable(const Batch& batch);
void hash_sse41(const Batch& batch);
void hash_avx2(const Batch& batch);
void hash_avx512(const Batch& batch);

}  // namespace base::blake3_batch
