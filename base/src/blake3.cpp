#include "base/blake3.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace base {
namespace {

constexpr uint32_t chunk_start = 1u << 0;
constexpr uint32_t chunk_end = 1u << 1;
constexpr uint32_t parent = 1u << 2;
constexpr uint32_t root = 1u << 3;
constexpr uint32_t keyed_hash = 1u << 4;
constexpr uint32_t derive_key_context = 1u << 5;
constexpr uint32_t derive_key_material = 1u << 6;

constexpr std::size_t block_size = 64;
constexpr std::size_t chunk_size = 1024;
constexpr std::size_t blocks_per_chunk = chunk_size / block_size;

using Words = std::array<uint32_t, 8>;
using Block = std::array<uint32_t, 16>;

constexpr Words iv = {0x6A09E667, 0xBB67AE85, 0x3C6EF372, 0xA54FF53A,
                      0x510E527F, 0x9B05688C, 0x1F83D9AB, 0x5BE0CD19};

// schedule[r][i]: the message word that round r uses in place i. Between rounds the words are
// permuted, so each row is the previous one reordered by the permutation.
constexpr auto schedule = [] {
    constexpr std::array<uint8_t, 16> permutation = {2, 6,  3,  10, 7, 0,  4,  13,
                                                     1, 11, 12, 5,  9, 14, 15, 8};
    std::array<std::array<uint8_t, 16>, 7> rows{};
    for (uint8_t i = 0; i < 16; ++i) rows[0][i] = i;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        for (std::size_t i = 0; i < 16; ++i) rows[r][i] = rows[r - 1][permutation[i]];
    }
    return rows;
}();

uint32_t load_le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void store_le32(uint8_t* p, uint32_t w) {
    p[0] = uint8_t(w);
    p[1] = uint8_t(w >> 8);
    p[2] = uint8_t(w >> 16);
    p[3] = uint8_t(w >> 24);
}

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
    constexpr const auto& s = schedule[R];
    mix(v[0], v[4], v[8], v[12], m[s[0]], m[s[1]]);
    mix(v[1], v[5], v[9], v[13], m[s[2]], m[s[3]]);
    mix(v[2], v[6], v[10], v[14], m[s[4]], m[s[5]]);
    mix(v[3], v[7], v[11], v[15], m[s[6]], m[s[7]]);
    mix(v[0], v[5], v[10], v[15], m[s[8]], m[s[9]]);
    mix(v[1], v[6], v[11], v[12], m[s[10]], m[s[11]]);
    mix(v[2], v[7], v[8], v[13], m[s[12]], m[s[13]]);
    mix(v[3], v[4], v[9], v[14], m[s[14]], m[s[15]]);
}

// The seven rounds of the compression function over a 16-word state, instantiated one by one so
// that every word index is a constant; W is one word or a vector of words.
template <class W, std::size_t... R>
void rounds(std::array<W, 16>& v, const std::array<W, 16>& m, std::index_sequence<R...>) {
    (round<R>(v, m), ...);
}

// The compression function's state after its rounds, before the final feed-forward.
Block permute_state(const Words& cv, const Block& m, uint64_t counter, uint32_t length,
                    uint32_t flags) {
    Block v = {cv[0], cv[1], cv[2], cv[3], cv[4], cv[5], cv[6], cv[7],
               iv[0], iv[1], iv[2], iv[3], uint32_t(counter), uint32_t(counter >> 32),
               length, flags};
    rounds(v, m, std::make_index_sequence<schedule.size()>());
    return v;
}

// Compresses one block into the chaining value `cv`.
void compress(Words& cv, const Block& m, uint64_t counter, uint32_t length, uint32_t flags) {
    const Block v = permute_state(cv, m, counter, length, flags);
    for (std::size_t i = 0; i < 8; ++i) cv[i] = v[i] ^ v[i + 8];
}

// Four words handled side by side: a GCC vector, held in the target's SIMD registers where it has
// them and emulated otherwise.
constexpr std::size_t lanes = 4;
typedef uint32_t Lanes __attribute__((vector_size(4 * lanes)));

// The chaining values of four consecutive whole chunks read straight from the input; lane l of
// every vector belongs to chunk `counter` + l.
std::array<Words, lanes> hash_four_chunks(const Words& key, const uint8_t* p, uint64_t counter,
                                          uint32_t flags) {
    std::array<Lanes, 8> cv;
    for (std::size_t i = 0; i < 8; ++i) cv[i] = Lanes{} + key[i];
    Lanes counter_low, counter_high;
    for (std::size_t l = 0; l < lanes; ++l) {
        counter_low[l] = uint32_t(counter + l);
        counter_high[l] = uint32_t((counter + l) >> 32);
    }
    for (std::size_t b = 0; b < blocks_per_chunk; ++b) {
        std::array<Lanes, 16> m;
        for (std::size_t w = 0; w < 16; ++w) {
            for (std::size_t l = 0; l < lanes; ++l) {
                m[w][l] = load_le32(p + l * chunk_size + b * block_size + 4 * w);
            }
        }
        uint32_t f = flags;
        if (b == 0) f |= chunk_start;
        if (b == blocks_per_chunk - 1) f |= chunk_end;
        std::array<Lanes, 16> v = {cv[0], cv[1], cv[2], cv[3], cv[4], cv[5], cv[6], cv[7],
                                   Lanes{} + iv[0], Lanes{} + iv[1], Lanes{} + iv[2],
                                   Lanes{} + iv[3], counter_low, counter_high,
                                   Lanes{} + uint32_t(block_size), Lanes{} + f};
        rounds(v, m, std::make_index_sequence<schedule.size()>());
        for (std::size_t i = 0; i < 8; ++i) cv[i] = v[i] ^ v[i + 8];
    }
    std::array<Words, lanes> out;
    for (std::size_t l = 0; l < lanes; ++l) {
        for (std::size_t i = 0; i < 8; ++i) out[l][i] = cv[i][l];
    }
    return out;
}

Block concat(const Words& left, const Words& right) {
    Block m;
    std::copy(left.begin(), left.end(), m.begin());
    std::copy(right.begin(), right.end(), m.begin() + 8);
    return m;
}

}  // namespace

// The last compression of a node, kept open so that it can yield either the chaining value for
// its parent or, at the root, any number of output bytes.
struct Blake3::Output {
    Words cv;
    Block block;
    uint64_t counter;
    uint32_t length;
    uint32_t flags;

    Words chaining_value() const {
        Words out = cv;
        compress(out, block, counter, length, flags);
        return out;
    }

    void root_bytes(std::span<uint8_t> out) const {
        std::array<uint8_t, block_size> bytes;
        for (uint64_t n = 0; !out.empty(); ++n) {
            const Block v = permute_state(cv, block, n, length, flags | root);
            for (std::size_t i = 0; i < 8; ++i) {
                store_le32(&bytes[4 * i], v[i] ^ v[i + 8]);
                store_le32(&bytes[32 + 4 * i], v[i + 8] ^ cv[i]);
            }
            const std::size_t take = std::min(out.size(), bytes.size());
            std::copy_n(bytes.begin(), take, out.begin());
            out = out.subspan(take);
        }
    }
};

Blake3::Blake3() : Blake3(iv, 0) {}

Blake3::Blake3(const Words& key, uint32_t flags) : key_(key), flags_(flags), chunk_cv_(key) {}

Blake3 Blake3::keyed(const Key& key) { return Blake3(load_words(key.data()), keyed_hash); }

Blake3 Blake3::derive_key(std::string_view context) {
    Blake3 context_hasher(iv, derive_key_context);
    context_hasher.update(context);
    return Blake3(load_words(context_hasher.finalize().data()), derive_key_material);
}

std::size_t Blake3::chunk_length() const {
    return blocks_compressed_ * block_size + block_length_;
}

// Closes the full chunk in the chunk state and starts the next one.
void Blake3::finish_chunk() {
    compress(chunk_cv_, load_block(block_.data()), chunk_counter_, block_size, flags_ | chunk_end);
    push_chunk_cv(chunk_cv_);
    chunk_cv_ = key_;
    block_length_ = 0;
    blocks_compressed_ = 0;
}

// Adds the chaining value of the next chunk, merging every pair of subtrees it completes.
void Blake3::push_chunk_cv(Words cv) {
    uint64_t total_chunks = ++chunk_counter_;
    for (; (total_chunks & 1) == 0; total_chunks >>= 1) {
        Words merged = key_;
        compress(merged, concat(cv_stack_[--cv_stack_length_], cv), 0, block_size, flags_ | parent);
        cv = merged;
    }
    cv_stack_[cv_stack_length_++] = cv;
}

void Blake3::update(std::span<const std::byte> input) {
    auto p = reinterpret_cast<const uint8_t*>(input.data());
    std::size_t n = input.size();
    while (n > 0) {
        if (chunk_length() == chunk_size) finish_chunk();
        if (chunk_length() == 0) {
            // Groups of whole chunks straight from the input, keeping at least one byte back so
            // that the last chunk stays open; the rest goes through the chunk state.
            for (; n > lanes * chunk_size; p += lanes * chunk_size, n -= lanes * chunk_size) {
                for (const auto& cv : hash_four_chunks(key_, p, chunk_counter_, flags_)) {
                    push_chunk_cv(cv);
                }
            }
        }
        if (block_length_ == block_size) {
            const uint32_t f = blocks_compressed_ == 0 ? flags_ | chunk_start : flags_;
            compress(chunk_cv_, load_block(block_.data()), chunk_counter_, block_size, f);
            ++blocks_compressed_;
            block_length_ = 0;
        }
        const std::size_t take = std::min(n, block_size - block_length_);
        std::memcpy(block_.data() + block_length_, p, take);
        block_length_ += uint8_t(take);
        p += take;
        n -= take;
    }
}

void Blake3::update(std::string_view input) { update(std::as_bytes(std::span(input))); }

Blake3::Output Blake3::root_output() const {
    std::array<uint8_t, block_size> padded{};
    std::copy_n(block_.begin(), block_length_, padded.begin());
    uint32_t chunk_flags = flags_ | chunk_end;
    if (blocks_compressed_ == 0) chunk_flags |= chunk_start;
    Output out{chunk_cv_, load_block(padded.data()), chunk_counter_, block_length_, chunk_flags};
    for (std::size_t i = cv_stack_length_; i-- > 0;) {
        out = Output{key_, concat(cv_stack_[i], out.chaining_value()), 0, block_size,
                     flags_ | parent};
    }
    return out;
}

Blake3::Hash Blake3::finalize() const {
    Hash hash;
    finalize_xof(hash);
    return hash;
}

void Blake3::finalize_xof(std::span<uint8_t> out) const { root_output().root_bytes(out); }

Blake3::Hash blake3(std::span<const std::byte> input) {
    Blake3 hasher;
    hasher.update(input);
    return hasher.finalize();
}

}  // namespace base
