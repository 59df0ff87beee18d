#pragma once
// The validated device the canvas's GPU tests share, a frame view over a fixed frame, and a
// stand-in for the window's frame requests.

#include <gtest/gtest.h>

#include <cstdlib>

#include "base/testing/log_capture.hpp"
#include "canvas/surface/gpu_canvas.hpp"
#include "gpu/testing/validated_device.hpp"

namespace canvas::surface::testing {

using gpu::testing::validated_device;

// A view whose latest frame the test sets.
struct TestView {
    std::shared_ptr<std::optional<CanvasFrame>> frame =
        std::make_shared<std::optional<CanvasFrame>>();
    std::optional<CanvasFrame> latest_frame() const { return *frame; }
};

// Counts the window's frame requests.
struct FrameRequests {
    int count = 0;
    std::function<void()> callback() {
        return [this] { ++count; };
    }
};

// The canvas's own records (the device logs its making on first use).
inline std::vector<base::test::LogRecord> canvas_records(const base::test::LogCapture& log) {
    std::vector<base::test::LogRecord> out;
    for (auto& record : log.records())
        if (record.target == "canvas::surface") out.push_back(std::move(record));
    return out;
}

inline CanvasFrame frame_of(std::uint32_t w, std::uint32_t h, std::uint64_t identity,
                            const std::function<std::array<std::uint8_t, 4>(std::uint32_t,
                                                                            std::uint32_t)>& bgra) {
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::size_t(w) * h * 4);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            const auto p = bgra(x, y);
            std::copy(p.begin(), p.end(), bytes->begin() + (std::size_t(y) * w + x) * 4);
        }
    return {bytes, w, h, identity};
}

}  // namespace canvas::surface::testing
