/*
 * Remembers per thread which render's budget pays for drawing; each DrawingFor saves the one
 * before it and puts it back, so they must end in reverse order on the thread that made them.
 */
#include "render_budget.hpp"

namespace compositor {
namespace {

thread_local RenderBudget* drawing_for = nullptr;

}  // namespace

DrawingFor::DrawingFor(RenderBudget& budget) : outer_(std::exchange(drawing_for, &budget)) {}

DrawingFor::~DrawingFor() {
    drawing_for = outer_;
}

std::optional<RenderBudget::Charge> charge_drawing(std::uint64_t width, std::uint64_t height,
                                                   std::uint64_t bytes) {
    if (drawing_for == nullptr) return RenderBudget::Charge{};
    return drawing_for->reserve_bytes(width, height, bytes);
}

}  // namespace compositor
