#pragma once
// Second-order sections in double precision, designed by the Audio EQ Cookbook, with state for
// up to eight channels.

#include <array>
#include <cstddef>

#include "settings_param.hpp"

namespace audio {

struct Biquad {
    // Normalised by a0. A new section passes its input unchanged.
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    std::array<std::array<double, 2>, kMaxChannels> state{};

    double run(std::size_t channel, double x) {
        auto& s = state[channel];
        const double y = b0 * x + s[0];
        s[0] = b1 * x - a1 * y + s[1];
        s[1] = b2 * x - a2 * y;
        return y;
    }
    void clear() { state = {}; }
};

enum class BiquadShape { LowPass, HighPass, BandPass, Notch, Peaking, LowShelf, HighShelf };

// The angle of a section at `hz`, held within 1 Hz ... 0.49 x rate.
double section_angle(double hz, double sample_rate);

// The coefficients of one shape at angle w0 with the given alpha and, for peaks and shelves,
// the gain in dB; the state is left as it is.
void design_biquad(Biquad& section, BiquadShape shape, double w0, double alpha, double gain_db = 0);

}  // namespace audio
