#include "biquad.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace audio {

double section_angle(double hz, double sample_rate) {
    return 2 * std::numbers::pi * std::min(0.49 * sample_rate, std::max(1.0, hz)) / sample_rate;
}

void design_biquad(Biquad& q, BiquadShape shape, double w0, double alpha, double gain_db) {
    const double c = std::cos(w0);
    const double A = std::pow(10.0, gain_db / 40);
    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    switch (shape) {
        case BiquadShape::LowPass:
            b0 = b2 = (1 - c) / 2, b1 = 1 - c, a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
            break;
        case BiquadShape::HighPass:
            b0 = b2 = (1 + c) / 2, b1 = -(1 + c), a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
            break;
        case BiquadShape::BandPass:
            b0 = alpha, b1 = 0, b2 = -alpha, a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
            break;
        case BiquadShape::Notch:
            b0 = b2 = 1, b1 = -2 * c, a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
            break;
        case BiquadShape::Peaking:
            b0 = 1 + alpha * A, b1 = -2 * c, b2 = 1 - alpha * A;
            a0 = 1 + alpha / A, a1 = -2 * c, a2 = 1 - alpha / A;
            break;
        case BiquadShape::LowShelf: {
            const double r = 2 * std::sqrt(A) * alpha;
            b0 = A * ((A + 1) - (A - 1) * c + r), b1 = 2 * A * ((A - 1) - (A + 1) * c);
            b2 = A * ((A + 1) - (A - 1) * c - r);
            a0 = (A + 1) + (A - 1) * c + r, a1 = -2 * ((A - 1) + (A + 1) * c);
            a2 = (A + 1) + (A - 1) * c - r;
            break;
        }
        case BiquadShape::HighShelf: {
            const double r = 2 * std::sqrt(A) * alpha;
            b0 = A * ((A + 1) + (A - 1) * c + r), b1 = -2 * A * ((A - 1) + (A + 1) * c);
            b2 = A * ((A + 1) + (A - 1) * c - r);
            a0 = (A + 1) - (A - 1) * c + r, a1 = 2 * ((A - 1) - (A + 1) * c);
            a2 = (A + 1) - (A - 1) * c - r;
            break;
        }
    }
    q.b0 = b0 / a0, q.b1 = b1 / a0, q.b2 = b2 / a0, q.a1 = a1 / a0, q.a2 = a2 / a0;
}

}  // namespace audio
