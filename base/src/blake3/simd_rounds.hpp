#pragma once
// The compression of a group of nodes on vectors of words, lane l holding a word of node l.
// Each SIMD path includes this inside its target region, in an unnamed namespace, and passes
// its operations O: the vector type V, lanes, add, xor_, set1, load_words (lanes words from
// memory), rot16, rot12, rot8 and rot7 (rotations right), and load_message and store_cvs, the
// transposes between nodes in memory and words in lanes. load_message also asks for the input
// `ahead` bytes past each lane's block: the lanes read as many streams, more than the processor
// follows by itself.

#include "batch.hpp"

namespace base::blake3_batch {
namespace {

// How many blocks ahead load_message asks for the input.
inline constexpr std::size_t prefetch_blocks = 8;

// The message word goes into `a` before `b`, the value computed last, so that only one add waits
// for `b`: the chain through the rounds is two adds shorter per mix.
template <class O>
inline void mix(typename O::V& a, typename O::V& b, typename O::V& c, typename O::V& d,
                typename O::V x, typename O::V y) {
    a = O::add(O::add(a, x), b);
    d = O::rot16(O::xor_(d, a));
    c = O::add(c, d);
    b = O::rot12(O::xor_(b, c));
    a = O::add(O::add(a, y), b);
    d = O::rot8(O::xor_(d, a));
    c = O::add(c, d);
    b = O::rot7(O::xor_(b, c));
}

template <class O, int R>
inline void round(typename O::V* v, const typename O::V* m) {
    constexpr const auto& s = schedule.rows[R];
    mix<O>(v[0], v[4], v[8], v[12], m[s[0]], m[s[1]]);
    mix<O>(v[1], v[5], v[9], v[13], m[s[2]], m[s[3]]);
    mix<O>(v[2], v[6], v[10], v[14], m[s[4]], m[s[5]]);
    mix<O>(v[3], v[7], v[11], v[15], m[s[6]], m[s[7]]);
    mix<O>(v[0], v[5], v[10], v[15], m[s[8]], m[s[9]]);
    mix<O>(v[1], v[6], v[11], v[12], m[s[10]], m[s[11]]);
    mix<O>(v[2], v[7], v[8], v[13], m[s[12]], m[s[13]]);
    mix<O>(v[3], v[4], v[9], v[14], m[s[14]], m[s[15]]);
}

// The first O::lanes nodes of the batch.
template <class O>
void hash_group(const Batch& b) {
    using V = typename O::V;
    V cv[8];
    for (int i = 0; i < 8; ++i) cv[i] = O::set1(b.key[i]);
    uint32_t low[O::lanes], high[O::lanes];
    for (std::size_t l = 0; l < O::lanes; ++l) {
        const uint64_t counter = b.chunks ? b.counter + l : b.counter;
        low[l] = uint32_t(counter);
        high[l] = uint32_t(counter >> 32);
    }
    const V counter_low = O::load_words(low), counter_high = O::load_words(high);
    for (std::size_t k = 0; k < b.blocks; ++k) {
        V m[16];
        // Each node's stream is asked for a few blocks ahead; near its end, for the same place in
        // the node that the next group gives this lane, as the blocks just past it are read by
        // the lane beside.
        const std::size_t ahead =
            k + prefetch_blocks < b.blocks
                ? prefetch_blocks * block_size
                : O::lanes * b.stride + prefetch_blocks * block_size - b.blocks * block_size;
        O::load_message(b.input + k * block_size, b.stride, ahead, m);
        uint32_t f = b.flags;
        if (k == 0) f |= b.first_flags;
        if (k + 1 == b.blocks) f |= b.last_flags;
        V v[16] = {cv[0],          cv[1],          cv[2],
                   cv[3],          cv[4],          cv[5],
                   cv[6],          cv[7],          O::set1(iv[0]),
                   O::set1(iv[1]), O::set1(iv[2]), O::set1(iv[3]),
                   counter_low,    counter_high,   O::set1(uint32_t(block_size)),
                   O::set1(f)};
        round<O, 0>(v, m);
        round<O, 1>(v, m);
        round<O, 2>(v, m);
        round<O, 3>(v, m);
        round<O, 4>(v, m);
        round<O, 5>(v, m);
        round<O, 6>(v, m);
        for (int i = 0; i < 8; ++i) cv[i] = O::xor_(v[i], v[i + 8]);
    }
    O::store_cvs(cv, b.out);
}

// Whole groups on this path, the rest on `narrower`.
template <class O>
void hash_groups(const Batch& batch, void (*narrower)(const Batch&)) {
    std::size_t i = 0;
    for (; i + O::lanes <= batch.count; i += O::lanes) hash_group<O>(batch.from(i));
    if (i < batch.count) narrower(batch.from(i));
}

}  // namespace
}  // namespace base::blake3_batch
