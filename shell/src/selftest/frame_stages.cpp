#include "shell/selftest/frame_stages.hpp"

#include <cstdlib>

namespace shell::selftest {

const FrameStages& built_frame_stages() {
    static const FrameStages stages;
    return stages;
}

std::string stage_missing(std::string_view stage) {
    return std::string(stage) + " is not available in this build";
}

double horizontal_detail(std::uint32_t width, const std::vector<std::uint8_t>& pixels) {
    const std::size_t count = pixels.size() / 4;
    double sum = 0;
    for (std::size_t j = 1; j < count; ++j) {
        if (width == 0 || j % width == 0) continue;
        sum += std::abs(int{pixels[(j - 1) * 4 + 1]} - int{pixels[j * 4 + 1]});
    }
    return sum;
}

}  // namespace shell::selftest
