#pragma once
// The bytes of pictures one render holds. Every picture the walk makes, and every copy made on
// its behalf (halvings, coverages, the rasterisers' surfaces, the 8-bit frame), is charged before
// it is made, both to the render's own limit and to the budget all renders of the process share;
// a charge is returned when the picture is dropped. A picture that would fit in the shared budget
// on its own waits a while for other renders to give bytes back. Once a picture would pass either
// limit, or the wait ends, the render is refused for good and remembers why, so the walk unwinds.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "media/cache/picture_budget.hpp"
#include "raster/picture.hpp"
#include "raster/raster_error.hpp"

namespace compositor {

class RenderBudget {
  public:
    class Charge {
      public:
        Charge() = default;
        Charge(Charge&& other) noexcept
            : owner_(std::exchange(other.owner_, nullptr)), bytes_(other.bytes_) {}
        Charge& operator=(Charge&& other) noexcept {
            if (this != &other) {
                release();
                owner_ = std::exchange(other.owner_, nullptr);
                bytes_ = other.bytes_;
            }
            return *this;
        }
        ~Charge() { release(); }
        std::uint64_t bytes() const { return owner_ == nullptr ? 0 : bytes_; }

      private:
        friend class RenderBudget;
        Charge(RenderBudget* owner, std::uint64_t bytes) : owner_(owner), bytes_(bytes) {}
        void release() {
            if (owner_ != nullptr) owner_->give_back(bytes_);
            owner_ = nullptr;
        }
        RenderBudget* owner_ = nullptr;
        std::uint64_t bytes_ = 0;
    };

    RenderBudget(std::uint64_t limit, std::shared_ptr<media::PictureBudget> shared,
                 std::chrono::milliseconds busy_wait)
        : limit_(limit), shared_(std::move(shared)), busy_wait_(busy_wait) {}
    RenderBudget(const RenderBudget&) = delete;
    RenderBudget& operator=(const RenderBudget&) = delete;

    // A charge for a width x height picture of `channels` floats, or nothing when it would
    // pass the budget (and from then on).
    std::optional<Charge> reserve(std::uint64_t width, std::uint64_t height,
                                  std::uint64_t channels = 4) {
        return reserve_bytes(width, height, width * height * channels * sizeof(float));
    }

    // A charge of `bytes` for the copies made of a width x height picture, or nothing when they
    // would pass the budget (and from then on).
    std::optional<Charge> reserve_bytes(std::uint64_t width, std::uint64_t height,
                                        std::uint64_t bytes) {
        if (refused_) return std::nullopt;
        if (bytes > limit_ - held_) return refuse(width, height, false);
        if (shared_ && !shared_->take(bytes)) {
            // Bytes this render holds count in the shared budget too.
            if (bytes > shared_->limit() - held_) return refuse(width, height, false);
            if (!shared_->take_within(bytes, busy_wait_)) return refuse(width, height, true);
        }
        held_ += bytes;
        return Charge(this, bytes);
    }

    bool refused() const { return refused_.has_value(); }
    // Why the render was refused: PictureTooLarge with the sides of the picture that did not
    // fit, or MemoryBusy when it would have fitted but other renders held the bytes.
    raster::RasterError refusal() const {
        const Refusal r = refused_.value_or(Refusal{});
        if (r.busy) return {raster::RasterError::MemoryBusy{r.width, r.height}};
        return {raster::RasterError::PictureTooLarge{r.width, r.height}};
    }
    std::uint64_t held() const { return held_; }

  private:
    void give_back(std::uint64_t bytes) {
        held_ -= bytes;
        if (shared_) shared_->give_back(bytes);
    }

    struct Refusal {
        std::uint64_t width = 0, height = 0;
        bool busy = false;
    };

    std::optional<Charge> refuse(std::uint64_t width, std::uint64_t height, bool busy) {
        refused_ = Refusal{width, height, busy};
        return std::nullopt;
    }

    const std::uint64_t limit_;
    const std::shared_ptr<media::PictureBudget> shared_;
    const std::chrono::milliseconds busy_wait_;
    std::uint64_t held_ = 0;
    std::optional<Refusal> refused_;
};

// While it lives, a vector rasteriser called on this thread draws for `budget`'s render: what
// it allocates is charged there (charge_drawing).
class DrawingFor {
  public:
    explicit DrawingFor(RenderBudget& budget);
    ~DrawingFor();
    DrawingFor(const DrawingFor&) = delete;
    DrawingFor& operator=(const DrawingFor&) = delete;

  private:
    RenderBudget* outer_;
};

// A charge of `bytes` for what a rasteriser allocates to draw a width x height picture, on the
// render drawing on this thread; an empty charge when none is (the GPU walk, a thumbnail drawn
// directly); nothing when that render is refused.
std::optional<RenderBudget::Charge> charge_drawing(std::uint64_t width, std::uint64_t height,
                                                   std::uint64_t bytes);

// A picture the walk holds with the charge that pays for it (none for shared pictures it did
// not make: cache entries and source pictures).
struct Held {
    raster::PictureHandle picture;
    RenderBudget::Charge charge;
};

}  // namespace compositor
