#pragma once
// Stereo sound as the tests gather it from a graph or a mixdown, and how far two lie apart.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace audio::testing {

struct Stereo {
    std::vector<float> left, right;
};

// The largest difference of two samples at the same frame and channel; the lengths must agree.
inline double largest_difference(const Stereo& a, const Stereo& b) {
    EXPECT_EQ(a.left.size(), b.left.size());
    double most = 0;
    for (std::size_t i = 0; i < std::min(a.left.size(), b.left.size()); ++i)
        most = std::max({most, std::fabs(double(a.left[i]) - b.left[i]),
                         std::fabs(double(a.right[i]) - b.right[i])});
    return most;
}

}  // namespace audio::testing
