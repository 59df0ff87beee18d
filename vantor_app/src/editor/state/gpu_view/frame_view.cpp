/*
 * Holds the latest frame in a shared slot, where writers take the lock exclusively and readers
 * share it. Readers get their own handle to the pixel buffer, so a later present or clear does not
 * disturb them.
 */
#include "vantor_app/editor/state/gpu_view/frame_view.hpp"

#include <mutex>

namespace vantor_app::editor::gpu_view {

FrameView::FrameView() : slot_(std::make_shared<Slot>()) {}

std::uint64_t FrameView::present(std::shared_ptr<const std::vector<std::uint8_t>> bgra,
                                 std::uint32_t width, std::uint32_t height) {
    std::unique_lock lock(slot_->mutex);
    const std::uint64_t generation = ++slot_->last_generation;
    slot_->frame = PresentedFrame{std::move(bgra), width, height, generation};
    return generation;
}

// last_generation is kept, so numbers are not reused: present gives 1, and after a clear the next
// present gives 2.
void FrameView::clear_frame() {
    std::unique_lock lock(slot_->mutex);
    slot_->frame.reset();
}

std::optional<PresentedFrame> FrameView::presented() const {
    std::shared_lock lock(slot_->mutex);
    return slot_->frame;
}

std::optional<canvas::surface::CanvasFrame> FrameView::latest_frame() const {
    std::shared_lock lock(slot_->mutex);
    if (!slot_->frame) return std::nullopt;
    const PresentedFrame& frame = *slot_->frame;
    return canvas::surface::CanvasFrame{frame.bgra, frame.width, frame.height, frame.generation};
}

}  // namespace vantor_app::editor::gpu_view
