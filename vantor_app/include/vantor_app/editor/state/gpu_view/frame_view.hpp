#pragma once
// The slot of the latest frame shown in the monitor canvas: the monitor's renders present
// frames into it on the main thread, the canvas reads the newest one when it draws. Copies
// share one slot; any thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <vector>

#include "canvas/surface/monitor.hpp"

namespace vantor_app::editor::gpu_view {

// One frame as the monitor shows it: 8-bit samples in the order blue, green, red, alpha.
struct PresentedFrame {
    std::shared_ptr<const std::vector<std::uint8_t>> bgra;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Raised by every present; the canvas's identity of the frame.
    std::uint64_t generation = 0;
};

class FrameView {
  public:
    FrameView();

    // Replaces the shown frame; returns its generation, one more than the last one given.
    std::uint64_t present(std::shared_ptr<const std::vector<std::uint8_t>> bgra,
                          std::uint32_t width, std::uint32_t height);
    // Nothing is shown afterwards.
    void clear_frame();
    std::optional<PresentedFrame> presented() const;

    // The shown frame for the canvas, its identity the generation; none when nothing is shown.
    std::optional<canvas::surface::CanvasFrame> latest_frame() const;

    // Whether both share one slot.
    friend bool operator==(const FrameView& a, const FrameView& b) { return a.slot_ == b.slot_; }

  private:
    struct Slot {
        mutable std::shared_mutex mutex;
        std::optional<PresentedFrame> frame;
        std::uint64_t last_generation = 0;
    };
    std::shared_ptr<Slot> slot_;
};

}  // namespace vantor_app::editor::gpu_view
