#pragma once
// Test helpers that write ".cube" texts.

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace color::test {

// "r g b\n" with nine significant digits, so every float reads back exactly.
inline std::string cube_row(float r, float g, float b) {
    char row[64];
    std::snprintf(row, sizeof row, "%.9g %.9g %.9g\n", r, g, b);
    return row;
}

// `count` rows of "0 0 0".
inline std::string zero_rows(std::size_t count) {
    std::string rows;
    rows.reserve(6 * count);
    for (std::size_t i = 0; i < count; ++i) rows += "0 0 0\n";
    return rows;
}

// The identity cube of edge `size` as rows (red fastest).
inline std::string identity_rows(int size) {
    std::string rows;
    const float top = static_cast<float>(size - 1);
    for (int b = 0; b < size; ++b)
        for (int g = 0; g < size; ++g)
            for (int r = 0; r < size; ++r) rows += cube_row(r / top, g / top, b / top);
    return rows;
}

// `count` rows of random values in [lo, hi].
inline std::string random_rows(std::size_t count, float lo, float hi, std::mt19937& random) {
    std::uniform_real_distribution<float> value(lo, hi);
    std::string rows;
    for (std::size_t i = 0; i < count; ++i) {
        const float r = value(random), g = value(random), b = value(random);
        rows += cube_row(r, g, b);
    }
    return rows;
}

}  // namespace color::test
