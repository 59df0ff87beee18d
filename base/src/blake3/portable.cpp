/*
 * Hashes a batch of equally long nodes, each starting from the same key, into chaining values
 * written back to back. hash_portable sends the nodes to hash_four in groups of four and the
 * remainder to hash_one. Both rest on the same mix and round templates: hash_four runs them on
 * vectors, hash_one on single words by way of compress and permute_state. Each block's result
 * becomes the chaining value for the next, so a node's blocks have to go in order, while nodes
 * don't depend on each other.
 */
#include <utility>

#include "batch.hpp"

namespace base::blake3_batch {
namespace {

// Needs an unsigned W, so that the right shift brings in zeros, and n from 1 to 31, as a shift by
// 32 is undefined; mix passes 16, 12, 8 and 7.
template <class W>
inline W rotr(W x, int n) {
    return x >> n | x << (32 - n);
}

template <class W>
inline void mix(W& a, W& b, W& c, W& d, W x, W y) {
    a += b + x;
    d = rotr(d ^ a, 16);
    c += d;
    b = rotr(b ^ c, 12);
    a += b + y;
    d = rotr(d ^ a, 8);
    c += d;
    b = rotr(b ^ c, 7);
}

template <std::size_t R, class W>
void round(std::array<W, 16>& v, const std::array<W, 16>& m) {
    // The row picks the order in which this round takes the message words, so the message itself
    // is never moved.
    constexpr const auto& s = schedule.rows[R];
    mix(v[0], v[4], v[8], v[12], m[s[0]], m[s[1]]);
    mix(v[1], v[5], v[9], v[13], m[s[2]], m[s[3]]);
    mix(v[2], v[6], v[10], v[14], m[s[4]], m[s[5]]);
    mix(v[3], v[7], v[11], v[15], m[s[6]], m[s[7]]);
    // The first four mixes work on the columns of the 4 by 4 state, these on its diagonals. The
    // diagonals take the columns' results, so the two halves can't be swapped; the four mixes
    // within a half touch separate words.
    mix(v[0], v[5], v[10], v[15], m[s[8]], m[s[9]]);
    mix(v[1], v[6], v[11], v[12], m[s[10]], m[s[11]]);
    mix(v[2], v[7], v[8], v[13], m[s[12]], m[s[13]]);
    mix(v[3], v[4], v[9], v[14], m[s[14]], m[s[15]]);
}

// The seven rounds over a 16-word state, instantiated one by one so that every word index is a
// constant; W is one word or a vector of words.
template <class W, std::size_t... R>
void rounds(std::array<W, 16>& v, const std::array<W, 16>& m, std::index_sequence<R...>) {
    (round<R>(v, m), ...);
}

// Four words side by side: a GCC vector, held in the target's SIMD registers where it has them
// and emulated otherwise.
constexpr std::size_t lanes = 4;
typedef uint32_t Lanes __attribute__((vector_size(4 * lanes)));

// Lane l of every vector belongs to node l of the batch, whose count is `lanes`.
void hash_four(const Batch& b) {
    std::array<Lanes, 8> cv;
    // Adding a scalar to a zero vector copies it into every lane.
    for (std::size_t i = 0; i < 8; ++i) cv[i] = Lanes{} + b.key[i];
    Lanes counter_low, counter_high;
    for (std::size_t l = 0; l < lanes; ++l) {
        // The sum is made in 64 bits before the split, so a carry reaches the high word: with
        // chunks set and a counter of 0xFFFFFFFF, lane 0 gets low 0xFFFFFFFF and high 0, lane 1
        // low 0 and high 1.
        const uint64_t counter = b.chunks ? b.counter + l : b.counter;
        counter_low[l] = uint32_t(counter);
        counter_high[l] = uint32_t(counter >> 32);
    }
    for (std::size_t k = 0; k < b.blocks; ++k) {
        std::array<Lanes, 16> m;
        for (std::size_t w = 0; w < 16; ++w)
            for (std::size_t l = 0; l < lanes; ++l)
                m[w][l] = load_le32(b.input + l * b.stride + k * block_size + 4 * w);
        // A node of one block is both first and last, and gets both sets of flags.
        uint32_t f = b.flags;
        if (k == 0) f |= b.first_flags;
        if (k + 1 == b.blocks) f |= b.last_flags;
        // The length word is block_size for every block, so input has to come in whole blocks
        // here; compress takes the length as an argument.
        std::array<Lanes, 16> v = {cv[0],           cv[1],           cv[2],
                                   cv[3],           cv[4],           cv[5],
                                   cv[6],           cv[7],           Lanes{} + iv[0],
                                   Lanes{} + iv[1], Lanes{} + iv[2], Lanes{} + iv[3],
                                   counter_low,     counter_high,    Lanes{} + uint32_t(block_size),
                                   Lanes{} + f};
        rounds(v, m, std::make_index_sequence<7>());
        for (std::size_t i = 0; i < 8; ++i) cv[i] = v[i] ^ v[i + 8];
    }
    // Turns lanes back into nodes: lane l's eight words go to out + l * cv_size.
    for (std::size_t l = 0; l < lanes; ++l)
        for (std::size_t i = 0; i < 8; ++i) store_le32(b.out + l * cv_size + 4 * i, cv[i][l]);
}

// One node through the one-word compression.
void hash_one(const Batch& b) {
    Words cv;
    for (std::size_t i = 0; i < 8; ++i) cv[i] = b.key[i];
    for (std::size_t k = 0; k < b.blocks; ++k) {
        uint32_t f = b.flags;
        if (k == 0) f |= b.first_flags;
        if (k + 1 == b.blocks) f |= b.last_flags;
        // The counter is used as it stands, whatever b.chunks says: a single node is like lane 0,
        // which adds nothing to it.
        compress(cv, load_block(b.input + k * block_size), b.counter, block_size, f);
    }
    for (std::size_t i = 0; i < 8; ++i) store_le32(b.out + 4 * i, cv[i]);
}

}  // namespace

Block load_block(const uint8_t* p) {
    Block m;
    for (std::size_t i = 0; i < 16; ++i) m[i] = load_le32(p + 4 * i);
    return m;
}

Words load_words(const uint8_t* p) {
    Words w;
    for (std::size_t i = 0; i < 8; ++i) w[i] = load_le32(p + 4 * i);
    return w;
}

// Returns all sixteen words as the rounds leave them; compress folds the two halves together.
Block permute_state(const Words& cv, const Block& m, uint64_t counter, uint32_t length,
                    uint32_t flags) {
    Block v = {cv[0],
               cv[1],
               cv[2],
               cv[3],
               cv[4],
               cv[5],
               cv[6],
               cv[7],
               iv[0],
               iv[1],
               iv[2],
               iv[3],
               uint32_t(counter),
               uint32_t(counter >> 32),
               length,
               flags};
    rounds(v, m, std::make_index_sequence<7>());
    return v;
}

void compress(Words& cv, const Block& m, uint64_t counter, uint32_t length, uint32_t flags) {
    const Block v = permute_state(cv, m, counter, length, flags);
    for (std::size_t i = 0; i < 8; ++i) cv[i] = v[i] ^ v[i + 8];
}

void hash_portable(const Batch& batch) {
    std::size_t i = 0;
    // Written as a sum because count - lanes would wrap around for fewer than four nodes. With a
    // count of 11, groups start at 0 and 4, and nodes 8, 9 and 10 go one by one.
    for (; i + lanes <= batch.count; i += lanes) {
        Batch group = batch.from(i);
        group.count = lanes;
        hash_four(group);
    }
    for (; i < batch.count; ++i) hash_one(batch.from(i));
}

}  // namespace base::blake3_batch
