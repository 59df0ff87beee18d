#pragma once
// The self-test's picture checks on frames drawn from the demo project, and their judges.

#include <array>
#include <cstdint>
#include <vector>

#include "shell/selftest/frame_stages.hpp"
#include "shell/selftest/runner.hpp"

namespace shell::selftest {

// "Colour matte and cross dissolve" and "Blur", drawing through `stages`.
CheckResult check_matte_and_dissolve(const FrameStages& stages);
CheckResult check_blur(const FrameStages& stages);

// Red mean above 240 and green mean below 15, else "the colour matte drew [r, g, b]".
CheckResult judge_matte(const std::array<double, 3>& rgb_means);
// The middle frame nearer the mean of its neighbours than to either, summed over the colour
// bytes, else "the dissolve's middle is not a mix of both shots ({mix} {d5} {d7})".
CheckResult judge_dissolve(const std::vector<std::uint8_t>& f5, const std::vector<std::uint8_t>& f6,
                           const std::vector<std::uint8_t>& f7);
// 0.9 x before greater than after, else "the blur did not soften the picture".
CheckResult judge_blur(double detail_before, double detail_after);

// The means of the red, green and blue bytes of blue-green-red-alpha pixels.
std::array<double, 3> rgb_means(const std::vector<std::uint8_t>& pixels);

}  // namespace shell::selftest
