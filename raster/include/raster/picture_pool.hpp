#pragma once
// The sample blocks of large pictures, kept for the next picture of their size. A frame's
// pictures are made and dropped every frame; a block the size of a frame comes fresh from the
// system each time, its pages faulted in and zeroed by the kernel at first touch, which on many
// threads costs more than the drawing. The process pool keeps the blocks of the pictures it made
// when their last holder drops them, and gives them to the next picture of as many samples.
//
// Spare blocks are paid for: the pool keeps a block only once its payer has taken its bytes (one
// the payer refuses is freed at once), gives the bytes back when the block is handed out or
// freed, and frees spare blocks on release() for a payer that needs its bytes. Without a payer
// it keeps none.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "raster/picture.hpp"

namespace raster {

// Pays for the spare blocks of a pool.
class SpareBlockPayer {
  public:
    virtual ~SpareBlockPayer() = default;
    // Takes the bytes of a block the pool would keep; false when they do not fit.
    virtual bool take(std::uint64_t bytes) = 0;
    // Returns the bytes of a block the pool no longer keeps.
    virtual void give_back(std::uint64_t bytes) = 0;
};

class PicturePool {
  public:
    // Smaller blocks are left to the allocator, which keeps them itself.
    static constexpr std::uint64_t smallest_bytes = std::uint64_t{1} << 20;

    PicturePool() = default;
    PicturePool(const PicturePool&) = delete;
    PicturePool& operator=(const PicturePool&) = delete;
    ~PicturePool();

    // The pool of every picture made through pooled_picture and pooled_copy.
    static PicturePool& process();

    // Sets the payer of the spare blocks; those kept for the one before are freed first.
    void pay_with(std::shared_ptr<SpareBlockPayer> payer);

    // A block of n samples: a spare one of at least n and at most 5/4 n samples, holding what
    // its last picture left, else a new one of zeros (of at least smallest_bytes: its pages
    // asked to be huge).
    std::vector<float> take(std::size_t n);
    // Keeps `block` for a later take when it has at least smallest_bytes and the payer pays for
    // it; else frees it.
    void give(std::vector<float>&& block) noexcept;
    // Makes a new block of n zero samples, its pages faulted in here, and keeps it as give()
    // does, when fewer than `count` spare blocks would serve a take of n; whether it kept one.
    // Nothing for blocks under smallest_bytes.
    bool add_spare(std::size_t n, std::size_t count);
    // Frees spare blocks, the longest kept first, until at least `bytes` are freed or none is
    // left; the bytes freed.
    std::uint64_t release(std::uint64_t bytes);

    std::uint64_t spare_bytes() const;

  private:
    // give() that says whether the block was kept.
    bool keep(std::vector<float>&& block) noexcept;

    mutable std::mutex mutex_;
    std::vector<std::vector<float>> spare_;  // the longest kept first
    std::uint64_t spare_bytes_ = 0;
    std::shared_ptr<SpareBlockPayer> payer_;
};

// A block of width x height x channels samples, each `fill`, from the process pool; its samples
// go back to the pool when its last holder drops it.
PictureHandle pooled_picture(std::uint64_t width, std::uint64_t height, std::uint64_t channels,
                             float fill);

// As pooled_picture, with samples the caller writes in full before anyone reads them.
PictureHandle pooled_unfilled_picture(std::uint64_t width, std::uint64_t height,
                                      std::uint64_t channels);

// A copy of `data` in a block from the process pool.
PictureHandle pooled_copy(const PictureData& data);

}  // namespace raster
