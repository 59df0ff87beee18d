/*
 * Hands out float blocks for pictures and keeps large dropped ones for reuse. A picture made here
 * returns its samples to the process pool when its last handle goes, and a later take of a close
 * size can get that block again. Spare blocks are kept only while a payer accepts their bytes:
 * keep() charges the payer, and reuse, release or a change of payer gives the bytes back. The
 * mutex guards the spare list, its byte count and the payer pointer; calls to the payer and the
 * freeing of blocks run outside it.
 */
#include "raster/picture_pool.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/huge_pages.hpp"
#include "raster/row_loop.hpp"

namespace raster {
namespace {

std::uint64_t block_bytes(const std::vector<float>& block) {
    return block.capacity() * sizeof(float);
}

// A new block of n zero samples, its pages asked to be huge before they are touched: a frame's
// kernels then miss the processor's page cache once every 2 MiB instead of every 4 KiB.
std::vector<float> new_block(std::size_t n) {
    // reserve allocates without writing the samples, and resize then zeroes them, which touches
    // the pages. The advice has to fall between the two.
    std::vector<float> block;
    block.reserve(n);
    base::prefer_huge_pages(block.data(), n * sizeof(float));
    block.resize(n);
    return block;
}

// Whether a spare block serves a take of n samples without wasting more than a quarter.
bool serves(const std::vector<float>& block, std::size_t n) {
    // For n = 4000, capacities from 4000 to 5000 serve.
    return block.capacity() >= n && block.capacity() <= n + n / 4;
}

// Samples written in pieces of this many on the pool.
constexpr std::size_t piece_samples = std::size_t{1} << 16;

void fill_in_pieces(std::vector<float>& samples, float value) {
    const std::size_t n = samples.size();
    float* out = samples.data();
    // The count rounds up so that a short last piece is still written: 100000 samples make two
    // pieces, of 65536 and 34464.
    for_each_row((n + piece_samples - 1) / piece_samples, [&](std::size_t k) {
        const std::size_t first = k * piece_samples;
        std::fill_n(out + first, std::min(piece_samples, n - first), value);
    });
}

void copy_in_pieces(const std::vector<float>& from, std::vector<float>& to) {
    const std::size_t n = from.size();
    const float* in = from.data();
    float* out = to.data();
    for_each_row((n + piece_samples - 1) / piece_samples, [&](std::size_t k) {
        const std::size_t first = k * piece_samples;
        std::memcpy(out + first, in + first, std::min(piece_samples, n - first) * sizeof(float));
    });
}

// Gives the samples back to the process pool with the last holder.
struct GiveBackToPool {
    void operator()(PictureData* data) const noexcept {
        PicturePool::process().give(std::move(data->samples));
        delete data;
    }
};

PictureHandle held_by_pool(std::vector<float> samples, std::uint64_t width, std::uint64_t height,
                           std::uint64_t channels) {
    // If the shared_ptr cannot allocate its control block, it calls the deleter, so the samples
    // still go back through the pool.
    return PictureHandle(new PictureData{std::move(samples), width, height, channels},
                         GiveBackToPool{});
}

}  // namespace

PicturePool::~PicturePool() {
    pay_with(nullptr);
}

PicturePool& PicturePool::process() {
    // never destroyed: pictures may be dropped during the process's exit
    static PicturePool* const pool = new PicturePool;
    return *pool;
}

void PicturePool::pay_with(std::shared_ptr<SpareBlockPayer> payer) {
    std::vector<std::vector<float>> freed;
    std::shared_ptr<SpareBlockPayer> former;
    std::uint64_t bytes = 0;
    {
        const std::lock_guard lock(mutex_);
        freed.swap(spare_);
        bytes = std::exchange(spare_bytes_, 0);
        former = std::exchange(payer_, std::move(payer));
    }
    if (former && bytes > 0) former->give_back(bytes);
}

// A reused block still carries old samples, so callers must write all n before reading them.
std::vector<float> PicturePool::take(std::size_t n) {
    if (n * sizeof(float) >= smallest_bytes) {
        std::vector<float> block;
        std::shared_ptr<SpareBlockPayer> payer;
        {
            const std::lock_guard lock(mutex_);
            auto best = spare_.end();
            // The tightest fit wins, which leaves larger blocks for larger takes.
            for (auto it = spare_.begin(); it != spare_.end(); ++it)
                if (serves(*it, n) && (best == spare_.end() || it->capacity() < best->capacity()))
                    best = it;
            if (best != spare_.end()) {
                block = std::move(*best);
                spare_.erase(best);
                spare_bytes_ -= block_bytes(block);
                payer = payer_;
            }
        }
        // A non-null payer also means a block was found, since blocks are spare only while a payer
        // is set. The capacity covers n, so the resize does not reallocate.
        if (payer) {
            payer->give_back(block_bytes(block));
            block.resize(n);
            return block;
        }
        return new_block(n);
    }
    return std::vector<float>(n);
}

void PicturePool::give(std::vector<float>&& block) noexcept {
    keep(std::move(block));
}

// The payer is asked without the lock, so it may be replaced in between; hence the second look at
// payer_ below. On false, the block is freed on return.
bool PicturePool::keep(std::vector<float>&& block) noexcept {
    std::vector<float> freed = std::move(block);
    const std::uint64_t bytes = block_bytes(freed);
    if (bytes < smallest_bytes) return false;
    std::shared_ptr<SpareBlockPayer> payer;
    {
        const std::lock_guard lock(mutex_);
        payer = payer_;
    }
    if (!payer || !payer->take(bytes)) return false;
    {
        const std::lock_guard lock(mutex_);
        // a payer set meanwhile did not take these bytes
        if (payer == payer_) {
            try {
                spare_.push_back(std::move(freed));
                spare_bytes_ += bytes;
                return true;
            } catch (const std::bad_alloc&) {
            }
        }
    }
    // Reached when the payer changed or the list could not grow: the bytes it already granted are
    // returned.
    payer->give_back(bytes);
    return false;
}

// Adds at most one block per call, and none once count spare blocks already serve n.
bool PicturePool::add_spare(std::size_t n, std::size_t count) {
    if (n * sizeof(float) < smallest_bytes) return false;
    {
        const std::lock_guard lock(mutex_);
        if (!payer_ || std::size_t(std::count_if(spare_.begin(), spare_.end(), [n](const auto& block) {
                           return serves(block, n);
                       })) >= count)
            return false;
    }
    return keep(new_block(n));
}

// Frees whole blocks from the front, the longest kept first, so it can exceed the request: with
// two 8 MiB blocks, release of 10 MiB frees both and returns 16 MiB.
std::uint64_t PicturePool::release(std::uint64_t bytes) {
    std::vector<std::vector<float>> freed;
    std::shared_ptr<SpareBlockPayer> payer;
    std::uint64_t total = 0;
    {
        const std::lock_guard lock(mutex_);
        std::size_t count = 0;
        while (count < spare_.size() && total < bytes) total += block_bytes(spare_[count++]);
        freed.assign(std::make_move_iterator(spare_.begin()),
                     std::make_move_iterator(spare_.begin() + static_cast<std::ptrdiff_t>(count)));
        spare_.erase(spare_.begin(), spare_.begin() + static_cast<std::ptrdiff_t>(count));
        spare_bytes_ -= total;
        payer = payer_;
    }
    // The memory goes before the payer is told, so it does not count bytes as free while they are
    // still held.
    freed.clear();
    if (payer && total > 0) payer->give_back(total);
    return total;
}

std::uint64_t PicturePool::spare_bytes() const {
    const std::lock_guard lock(mutex_);
    return spare_bytes_;
}

PictureHandle pooled_picture(std::uint64_t width, std::uint64_t height, std::uint64_t channels,
                             float fill) {
    std::vector<float> samples = PicturePool::process().take(width * height * channels);
    fill_in_pieces(samples, fill);
    return held_by_pool(std::move(samples), width, height, channels);
}

PictureHandle pooled_unfilled_picture(std::uint64_t width, std::uint64_t height,
                                      std::uint64_t channels) {
    return held_by_pool(PicturePool::process().take(width * height * channels), width, height,
                        channels);
}

PictureHandle pooled_copy(const PictureData& data) {
    std::vector<float> samples = PicturePool::process().take(data.samples.size());
    copy_in_pieces(data.samples, samples);
    return held_by_pool(std::move(samples), data.width, data.height, data.channels);
}

}  // namespace raster
