#pragma once
// Running means of up to three radii in turn over a sequence of positions, each position K
// registers of the vector type V (GCC's vectors of eight or sixteen floats), every lane apart. Each pass holds its edge input past both ends
// and gives the bits of plain running means: the window summed from -0 in order, then moved by
// (entering - leaving) per position, times the single-precision 1 / (2 radius + 1). A pass keeps
// only a ring of its last inputs, so a cascade over a long sequence stays in the first-level
// cache. Included only by files whose callers run AVX2 (eight lanes) or AVX-512 (sixteen).

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "lanes/avx512.hpp"
#include "lanes/each.hpp"

namespace raster::lanes {

template <class V>
[[gnu::always_inline]] inline V load_lanes(const float* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class V>
[[gnu::always_inline]] inline void store_lanes(float* p, V v) {
    std::memcpy(p, &v, sizeof v);
}

template <class V, std::size_t K>
class MeanCascade {
  public:
    static constexpr std::size_t max_passes = 3;
    static constexpr std::size_t lanes = sizeof(V) / sizeof(float);
    static constexpr std::size_t floats = lanes * K;  // of one position

    // The passes of the radii above zero, at most three, over `length` positions.
    MeanCascade(std::span<const std::int64_t> radii, std::int64_t length) : length_(length) {
        for (const std::int64_t r : radii) {
            if (r <= 0) continue;
            assert(count_ < max_passes);
            Pass& p = passes_[count_++];
            p.radius = r;
            p.scale = 1.0f / static_cast<float>(2 * r + 1);
            lag_ += r;
        }
        // A pass's ring holds its last 2 radius + 2 inputs, position v in slot v mod that: the
        // input leaving the window as v enters, 2 radius + 1 before it, is in the next slot.
        std::size_t total = 0;
        for (std::size_t p = 0; p < count_; ++p) {
            passes_[p].slots = static_cast<std::size_t>(2 * passes_[p].radius + 2);
            total += passes_[p].slots;
        }
        rings_.reset(new float[total * floats + 16]);
        float* ring = reinterpret_cast<float*>(
            (reinterpret_cast<std::uintptr_t>(rings_.get()) + 63) & ~std::uintptr_t{63});
        for (std::size_t p = 0; p < count_; ++p) {
            passes_[p].ring = ring;
            ring += passes_[p].slots * floats;
        }
    }

    std::size_t passes() const { return count_; }
    // Positions taken so far.
    std::int64_t taken() const { return passes_[0].taken; }
    // Every pass past its first output, so each input before the last one makes one output of
    // every pass: the span run() takes.
    bool steady() const {
        for (std::size_t p = 0; p < count_; ++p)
            if (passes_[p].taken <= passes_[p].radius) return false;
        return true;
    }

    // The input of the next position (`floats` samples); after the last one, the held copies
    // past the end, so that every output is made. Outputs go to emit(x, samples) in order.
    template <class Emit>
    void take(const float* in, Emit&& emit) {
        const bool last = passes_[0].taken == length_ - 1;
        take_at(0, in, emit);
        for (std::int64_t k = 0; last && k < passes_[0].radius; ++k) take_at(0, in, emit);
    }

    // The positions from taken() to stop - 1, B at a time, while steady() and stop is at most
    // the last position (stop - taken() a multiple of B): load(v, e) fills e[b][k] with register
    // k of input v + b, store(x, o) takes the outputs x .. x + B - 1 likewise. The sums stay in
    // registers throughout.
    template <std::size_t B, class Load, class Store>
    [[gnu::always_inline]] inline void run(std::int64_t stop, Load&& load, Store&& store) {
        if (count_ == 3) return run_passes<3, B>(stop, load, store);
        if (count_ == 2) return run_passes<2, B>(stop, load, store);
        run_passes<1, B>(stop, load, store);
    }

  private:
    template <std::size_t P, std::size_t B, class Load, class Store>
    [[gnu::always_inline]] inline void run_passes(std::int64_t stop, Load& load, Store& store) {
        V sum[P][K];
        V scale[P];
        float* ring[P];
        float* ring_end[P];
        float* entering[P];  // the slot of the position pass p takes next
        each<P>([&](auto p) {
            const Pass& pass = passes_[p];
            each<K>([&](auto k) { sum[p][k] = load_lanes<V>(pass.sum + lanes * k); });
            scale[p] = V{} + pass.scale;
            ring[p] = pass.ring;
            ring_end[p] = pass.ring + pass.slots * floats;
            entering[p] = pass.ring + pass.entering * floats;
        });
        const std::int64_t start = passes_[0].taken;
        for (std::int64_t v = start; v < stop; v += B) {
            V e[B][K];
            load(v, e);
            each<B>([&](auto b) {
                each<P>([&](auto p) {
                    float* const next = entering[p] + floats;
                    float* const leaving = next == ring_end[p] ? ring[p] : next;
                    each<K>([&](auto k) {
                        const V gone = load_lanes<V>(leaving + lanes * k);
                        store_lanes(entering[p] + lanes * k, e[b][k]);
                        sum[p][k] += e[b][k] - gone;
                        e[b][k] = scale[p] * sum[p][k];
                    });
                    entering[p] = leaving;
                });
            });
            store(v - lag_, e);
        }
        each<P>([&](auto p) {
            each<K>([&](auto k) { store_lanes(passes_[p].sum + lanes * k, sum[p][k]); });
            passes_[p].taken += stop - start;
            passes_[p].entering = static_cast<std::size_t>(entering[p] - ring[p]) / floats;
        });
    }

    struct Pass {
        std::int64_t radius = 0;
        float scale = 0;
        std::int64_t taken = 0;
        float sum[floats];
        float* ring = nullptr;
        std::size_t slots = 0;
        std::size_t entering = 0;  // the slot of position `taken`
    };

    // The slot of position v, for v from -slots.
    static float* slot(const Pass& p, std::int64_t v) {
        const auto slots = static_cast<std::int64_t>(p.slots);
        return p.ring + static_cast<std::size_t>(v < 0 ? v + slots : v % slots) * floats;
    }

    // Pass p takes its next input, and passes its output on.
    template <class Emit>
    void take_at(std::size_t index, const float* in, Emit& emit) {
        Pass& p = passes_[index];
        const std::int64_t v = p.taken++, r = p.radius;
        float* const entering = p.ring + p.entering * floats;
        p.entering = p.entering + 1 == p.slots ? 0 : p.entering + 1;
        const float* const leaving = p.ring + p.entering * floats;
        std::memcpy(entering, in, floats * sizeof(float));
        if (v == 0)  // the held inputs before the first
            for (std::int64_t k = 1; k <= r; ++k)
                std::memcpy(slot(p, -k), in, floats * sizeof(float));
        if (v < r) return;
        const std::int64_t x = v - r;
        V sum[K];
        if (x == 0) {
            each<K>([&](auto k) { sum[k] = V{} - 0.0f; });
            for (std::int64_t t = -r; t <= r; ++t)
                each<K>([&](auto k) { sum[k] += load_lanes<V>(slot(p, t) + lanes * k); });
        } else {
            each<K>([&](auto k) {
                sum[k] = load_lanes<V>(p.sum + lanes * k) + (load_lanes<V>(in + lanes * k) - load_lanes<V>(leaving + lanes * k));
            });
        }
        float out[floats];
        each<K>([&](auto k) {
            store_lanes(p.sum + lanes * k, sum[k]);
            store_lanes(out + lanes * k, p.scale * sum[k]);
        });
        if (index + 1 == count_) return emit(x, static_cast<const float*>(out));
        take_at(index + 1, out, emit);
        for (std::int64_t k = 0; x == length_ - 1 && k < passes_[index + 1].radius; ++k)
            take_at(index + 1, out, emit);
    }

    Pass passes_[max_passes];
    std::size_t count_ = 0;
    std::int64_t length_;
    std::int64_t lag_ = 0;  // how far the last pass's output is behind the input, once steady
    std::unique_ptr<float[]> rings_;
};

}  // namespace raster::lanes
