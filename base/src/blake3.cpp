#include "base/blake3.hpp"

#include <tbb/parallel_invoke.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <utility>

#include "blake3/batch.hpp"

namespace base {
namespace {

using namespace blake3_batch;

using HashFn = void (*)(const Batch&);

// Subtrees of at most this many chunks are hashed in one batch and reduced level by level: every
// level down to 16 nodes fills whole groups of the widest path, so only a few parents per leaf
// take a narrower path.
constexpr uint64_t leaf_chunks = 512;
// update_parallel hands subtrees larger than this to tasks of the pool.
constexpr uint64_t task_chunks = leaf_chunks;

bool processor_runs(Blake3Path path) {
    switch (path) {
        case Blake3Path::portable:
            return true;
        case Blake3Path::sse41:
            return __builtin_cpu_supports("sse4.1");
        case Blake3Path::avx2:
            return __builtin_cpu_supports("avx2");
        case Blake3Path::avx512:
            return __builtin_cpu_supports("avx512f");
    }
    return false;
}

HashFn function_of(Blake3Path path) {
    switch (path) {
        case Blake3Path::sse41:
            return hash_sse41;
        case Blake3Path::avx2:
            return hash_avx2;
        case Blake3Path::avx512:
            return hash_avx512;
        case Blake3Path::portable:
            break;
    }
    return hash_portable;
}

std::atomic<Blake3Path>& chosen_path() {
    static std::atomic<Blake3Path> path{blake3_paths().back()};
    return path;
}

Block concat(const Words& left, const Words& right) {
    Block m;
    std::copy(left.begin(), left.end(), m.begin());
    std::copy(right.begin(), right.end(), m.begin() + 8);
    return m;
}

Words parent_cv(const Words& key, uint32_t flags, const Words& left, const Words& right) {
    Words cv = key;
    compress(cv, concat(left, right), 0, block_size, flags | parent);
    return cv;
}

uint64_t lowest_bit(uint64_t x) {
    return x & -x;
}

// Merges the top two of the `length` chaining values of complete subtrees at `stack` into
// their parent until `keep` are left; returns the new length.
std::size_t merge_stack(const Words& key, uint32_t flags, Words* stack, std::size_t length,
                        std::size_t keep) {
    for (; length > keep; --length)
        stack[length - 2] = parent_cv(key, flags, stack[length - 2], stack[length - 1]);
    return length;
}

// The chaining values of `chunks` whole chunks at p, the first of them counted `counter`, to
// out in one batch.
void chunk_cvs(const Words& key, uint32_t flags, const uint8_t* p, uint64_t chunks,
               uint64_t counter, HashFn hash, uint8_t* out) {
    hash({p, chunk_size, chunks, blocks_per_chunk, key.data(), counter, true, flags, chunk_start,
          chunk_end, out});
}

// The `nodes` chaining values at cvs (a power of two) merged level by level, each level in one
// batch, until `keep` of them are left (a power of two, at least 1); returns where they are,
// either cvs or `scratch` (room for nodes / 2 values).
const uint8_t* merge_levels(const Words& key, uint32_t flags, uint8_t* cvs, uint64_t nodes,
                            uint64_t keep, HashFn hash, uint8_t* scratch) {
    uint8_t* from = cvs;
    uint8_t* to = scratch;
    for (; nodes > keep; nodes /= 2) {
        hash({from, 2 * cv_size, nodes / 2, 1, key.data(), 0, false, flags | parent, 0, 0, to});
        std::swap(from, to);
    }
    return from;
}

// The chaining value of `chunks` (a power of two) whole chunks at p, the first of them counted
// `counter`: leaves of at most leaf_chunks chunks in one batch each, then their parents.
Words subtree_cv(const Words& key, uint32_t flags, const uint8_t* p, uint64_t chunks,
                 uint64_t counter, HashFn hash, bool parallel);

// The chaining values of the two halves of such a subtree of at least two chunks: the subtree's
// own is their parent, unless the subtree is the whole input, whose root they make.
std::array<Words, 2> subtree_halves(const Words& key, uint32_t flags, const uint8_t* p,
                                    uint64_t chunks, uint64_t counter, HashFn hash,
                                    bool parallel) {
    if (chunks <= leaf_chunks) {
        alignas(64) uint8_t level[leaf_chunks * cv_size];
        alignas(64) uint8_t next[leaf_chunks / 2 * cv_size];
        chunk_cvs(key, flags, p, chunks, counter, hash, level);
        const uint8_t* two = merge_levels(key, flags, level, chunks, 2, hash, next);
        return {load_words(two), load_words(two + cv_size)};
    }
    const uint64_t half = chunks / 2;
    std::array<Words, 2> halves;
    const auto hash_left = [&] {
        halves[0] = subtree_cv(key, flags, p, half, counter, hash, parallel);
    };
    const auto hash_right = [&] {
        halves[1] =
            subtree_cv(key, flags, p + half * chunk_size, half, counter + half, hash, parallel);
    };
    if (parallel && chunks > task_chunks) {
        tbb::parallel_invoke(hash_left, hash_right);
    } else {
        hash_left();
        hash_right();
    }
    return halves;
}

Words subtree_cv(const Words& key, uint32_t flags, const uint8_t* p, uint64_t chunks,
                 uint64_t counter, HashFn hash, bool parallel) {
    if (chunks == 1) {
        alignas(64) uint8_t cv[cv_size];
        chunk_cvs(key, flags, p, 1, counter, hash, cv);
        return load_words(cv);
    }
    const auto [left, right] = subtree_halves(key, flags, p, chunks, counter, hash, parallel);
    return parent_cv(key, flags, left, right);
}

}  // namespace

std::vector<Blake3Path> blake3_paths() {
    std::vector<Blake3Path> paths;
    for (const Blake3Path path :
         {Blake3Path::portable, Blake3Path::sse41, Blake3Path::avx2, Blake3Path::avx512})
        if (processor_runs(path)) paths.push_back(path);
    return paths;
}

bool set_blake3_path(Blake3Path path) {
    if (!processor_runs(path)) return false;
    chosen_path().store(path, std::memory_order_relaxed);
    return true;
}

Blake3Path blake3_path() {
    return chosen_path().load(std::memory_order_relaxed);
}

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

Blake3::Blake3() : Blake3(Words{iv[0], iv[1], iv[2], iv[3], iv[4], iv[5], iv[6], iv[7]}, 0) {}

Blake3::Blake3(const Words& key, uint32_t flags) : key_(key), flags_(flags), chunk_cv_(key) {}

Blake3 Blake3::keyed(const Key& key) {
    return Blake3(load_words(key.data()), keyed_hash);
}

Blake3 Blake3::derive_key(std::string_view context) {
    Blake3 context_hasher(Blake3().key_, derive_key_context);
    context_hasher.update(context);
    return Blake3(load_words(context_hasher.finalize().data()), derive_key_material);
}

std::size_t Blake3::chunk_length() const {
    return blocks_compressed_ * block_size + block_length_;
}

// Closes the full chunk in the chunk state and starts the next one.
void Blake3::finish_chunk() {
    compress(chunk_cv_, load_block(block_.data()), chunk_counter_, block_size, flags_ | chunk_end);
    push_cv(chunk_cv_, 1);
    chunk_cv_ = key_;
    block_length_ = 0;
    blocks_compressed_ = 0;
}

void Blake3::push_cv(const Words& cv, uint64_t chunks) {
    cv_stack_length_ = uint8_t(merge_stack(key_, flags_, cv_stack_.data(), cv_stack_length_,
                                           std::popcount(chunk_counter_)));
    cv_stack_[cv_stack_length_++] = cv;
    chunk_counter_ += chunks;
}

void Blake3::push_subtree(const uint8_t* p, uint64_t chunks, bool parallel) {
    const auto halves = subtree_halves(key_, flags_, p, chunks, chunk_counter_,
                                       function_of(blake3_path()), parallel);
    push_cv(halves[0], chunks / 2);
    push_cv(halves[1], chunks / 2);
}

void Blake3::push_run(const uint8_t* p, uint64_t chunks) {
    const HashFn hash = function_of(blake3_path());
    alignas(64) uint8_t level[leaf_chunks * cv_size];
    alignas(64) uint8_t next[leaf_chunks / 2 * cv_size];
    chunk_cvs(key_, flags_, p, chunks, chunk_counter_, hash, level);
    for (uint64_t done = 0; done < chunks;) {
        uint64_t size = std::bit_floor(chunks - done);
        if (chunk_counter_ != 0) size = std::min(size, lowest_bit(chunk_counter_));
        uint8_t* piece = level + done * cv_size;
        if (size == 1) {
            push_cv(load_words(piece), 1);
        } else {
            const uint8_t* two = merge_levels(key_, flags_, piece, size, 2, hash, next);
            push_cv(load_words(two), size / 2);
            push_cv(load_words(two + cv_size), size / 2);
        }
        done += size;
    }
}

void Blake3::absorb(const uint8_t* p, std::size_t n, bool parallel) {
    while (n > 0) {
        if (chunk_length() == chunk_size) finish_chunk();
        // Whole chunks straight from the input: aligned subtrees of at least leaf_chunks on
        // their own, the others in runs up to the next such alignment. A first chunk that may be
        // the whole input goes through the chunk state, which gives the root its flag.
        while (chunk_length() == 0 && n >= chunk_size &&
               (chunk_counter_ != 0 || n >= 2 * chunk_size)) {
            const uint64_t whole = n / chunk_size;
            uint64_t chunks = std::bit_floor(whole);
            if (chunk_counter_ != 0) chunks = std::min(chunks, lowest_bit(chunk_counter_));
            if (chunks >= leaf_chunks) {
                push_subtree(p, chunks, parallel);
            } else {
                chunks = std::min(whole, leaf_chunks - chunk_counter_ % leaf_chunks);
                push_run(p, chunks);
            }
            p += chunks * chunk_size;
            n -= chunks * chunk_size;
        }
        if (n == 0) break;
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

void Blake3::update(std::span<const std::byte> input) {
    absorb(reinterpret_cast<const uint8_t*>(input.data()), input.size(), false);
}

void Blake3::update(std::string_view input) {
    update(std::as_bytes(std::span(input)));
}

void Blake3::update_u64(uint64_t value) {
    std::array<std::byte, 8> bytes;
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::byte(value >> (8 * i));
    update(bytes);
}

void Blake3::update_parallel(std::span<const std::byte> input) {
    absorb(reinterpret_cast<const uint8_t*>(input.data()), input.size(), true);
}

Blake3::Output Blake3::root_output() const {
    auto stack = cv_stack_;
    std::size_t length = cv_stack_length_;
    Output out;
    if (chunk_length() == 0 && length >= 2) {
        // The input ends with a whole chunk, already on the stack: its top two entries are the
        // last subtree's halves, and the pushes after the last merge fold from there.
        out = Output{key_, concat(stack[length - 2], stack[length - 1]), 0, block_size,
                     flags_ | parent};
        length -= 2;
    } else {
        length = merge_stack(key_, flags_, stack.data(), length, std::popcount(chunk_counter_));
        std::array<uint8_t, block_size> padded{};
        std::copy_n(block_.begin(), block_length_, padded.begin());
        uint32_t chunk_flags = flags_ | chunk_end;
        if (blocks_compressed_ == 0) chunk_flags |= chunk_start;
        out = Output{chunk_cv_, load_block(padded.data()), chunk_counter_, block_length_,
                     chunk_flags};
    }
    for (std::size_t i = length; i-- > 0;) {
        out = Output{key_, concat(stack[i], out.chaining_value()), 0, block_size, flags_ | parent};
    }
    return out;
}

Blake3::Hash Blake3::finalize() const {
    Hash hash;
    finalize_xof(hash);
    return hash;
}

void Blake3::finalize_xof(std::span<uint8_t> out) const {
    root_output().root_bytes(out);
}

Blake3::Hash blake3(std::span<const std::byte> input) {
    Blake3 hasher;
    hasher.update(input);
    return hasher.finalize();
}

}  // namespace base
