#pragma once
// The bytes of pictures one render holds. Every picture the walk makes is charged before it is
// made; a charge is returned when the picture is dropped. Once a picture would pass the budget
// the render is refused for good and remembers that picture's sides, so the walk unwinds.

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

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
            if (owner_ != nullptr) owner_->held_ -= bytes_;
            owner_ = nullptr;
        }
        RenderBudget* owner_ = nullptr;
        std::uint64_t bytes_ = 0;
    };

    explicit RenderBudget(std::uint64_t limit) : limit_(limit) {}
    RenderBudget(const RenderBudget&) = delete;
    RenderBudget& operator=(const RenderBudget&) = delete;

    // A charge for a width x height picture of `channels` floats, or nothing when it would
    // pass the budget (and from then on).
    std::optional<Charge> reserve(std::uint64_t width, std::uint64_t height,
                                  std::uint64_t channels = 4) {
        if (refused_) return std::nullopt;
        const std::uint64_t bytes = width * height * channels * sizeof(float);
        if (bytes > limit_ - held_) {
            refused_ = {width, height};
            return std::nullopt;
        }
        held_ += bytes;
        return Charge(this, bytes);
    }

    bool refused() const { return refused_.has_value(); }
    // The sides of the picture that did not fit.
    std::array<std::uint64_t, 2> refused_sides() const { return refused_.value_or(std::array<std::uint64_t, 2>{}); }
    std::uint64_t held() const { return held_; }

  private:
    const std::uint64_t limit_;
    std::uint64_t held_ = 0;
    std::optional<std::array<std::uint64_t, 2>> refused_;
};

// A picture the walk holds with the charge that pays for it (none for shared pictures it did
// not make: cache entries and source pictures).
struct Held {
    raster::PictureHandle picture;
    RenderBudget::Charge charge;
};

}  // namespace compositor
