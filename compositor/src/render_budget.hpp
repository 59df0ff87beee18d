#pragma once
// The bytes of pictures one render holds. Every picture the walk makes, and every copy made on
// its behalf (halvings, coverages, the rasterisers' surfaces, the 8-bit frame), is charged before
// it is made, both to the render's own limit and to the budget all renders of the process share;
// a charge is returned when the picture is dropped. Once a picture would pass either the render
// is refused for good and remembers that picture's sides, so the walk unwinds.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "media/cache/picture_budget.hpp"
#include "raster/picture.hpp"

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

    RenderBudget(std::uint64_t limit, std::shared_ptr<media::PictureBudget> shared)
        : limit_(limit), shared_(std::move(shared)) {}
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
        if (bytes > limit_ - held_ || (shared_ && !shared_->take(bytes))) {
            refused_ = {width, height};
            return std::nullopt;
        }
        held_ += bytes;
        return Charge(this, bytes);
    }

    bool refused() const { return refused_.has_value(); }
    // The sides of the picture that did not fit.
    std::array<std::uint64_t, 2> refused_sides() const {
        return refused_.value_or(std::array<std::uint64_t, 2>{});
    }
    std::uint64_t held() const { return held_; }

  private:
    void give_back(std::uint64_t bytes) {
        held_ -= bytes;
        if (shared_) shared_->give_back(bytes);
    }

    const std::uint64_t limit_;
    const std::shared_ptr<media::PictureBudget> shared_;
    std::uint64_t held_ = 0;
    std::optional<std::array<std::uint64_t, 2>> refused_;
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
