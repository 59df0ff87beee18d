/*
 * Samples values at a time and forces the results into the ranges that evaluated records allow,
 * narrowing to float last. Colours leave in one of two forms: linear and premultiplied, or still
 * encoded without alpha.
 */
#include "sampling.hpp"

#include <cmath>

#include "numeric.hpp"
#include "raster/srgb.hpp"

namespace compositor {

float sample_clamped(const ScalarValue& value, double t, double low, double high) {
    return static_cast<float>(clamp_finite(sample_scalar(value, t), low, high));
}

float sample_angle(const ScalarValue& value, double t) {
    const double v = sample_scalar(value, t);
    if (!std::isfinite(v)) return 0;
    // fmod keeps the sign of its input, so negatives need a turn added: -30 becomes 330, while 725
    // becomes 5. A tiny negative rounds up to 360 itself, which is why that end is included.
    double r = std::fmod(v, 360.0);
    if (r < 0) r += 360;
    return static_cast<float>(r);
}

float sample_rotation(const ScalarValue& value, double t) {
    // Whole turns survive here: 720 stays 720, where sample_angle would give 0.
    return sample_clamped(value, t, -36000, 36000);
}

raster::Point2f sample_point_clamped(const PointValue& value, double t) {
    const auto p = sample_point(value, t);
    return {static_cast<float>(clamp_finite(p[0], -1000000, 1000000)),
            static_cast<float>(clamp_finite(p[1], -1000000, 1000000))};
}

raster::Rgba sample_linear_color(const ColourValue& value, double t) {
    return decode_colour(sample_color(value, t));
}

raster::Rgb sample_rgb(const ColourValue& value, double t) {
    const auto c = sample_color(value, t);
    return {static_cast<float>(clamp_finite(c[0], 0, 1)),
            static_cast<float>(clamp_finite(c[1], 0, 1)),
            static_cast<float>(clamp_finite(c[2], 0, 1))};
}

raster::Rgba decode_colour(const std::array<double, 4>& encoded) {
    raster::Rgba out;
    const float alpha = static_cast<float>(clamp_finite(encoded[3], 0, 1));
    // Decoding must precede the multiplication, as the curve applies to straight colour: {1, 0, 0,
    // 0.5} becomes {0.5, 0, 0, 0.5}.
    for (int i = 0; i < 3; ++i)
        out[i] = raster::srgb_decode(static_cast<float>(clamp_finite(encoded[i], 0, 1))) * alpha;
    out[3] = alpha;
    return out;
}

}  // namespace compositor
