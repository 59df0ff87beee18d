/*
 * Turns a sound into kissfft bins and finds a tone's frequency more finely than the bin spacing.
 * dominant_hz windows the whole sound, has real_spectrum pad and transform it, takes the strongest
 * bin in the asked range and refines it from the bins on either side.
 */
#include "spectrum.hpp"

#include <kissfft/kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace audio::testing {

std::vector<std::complex<double>> real_spectrum(std::span<const float> x, std::size_t n) {
    kiss_fftr_cfg cfg = kiss_fftr_alloc(static_cast<int>(n), 0, nullptr, nullptr);
    std::vector<kiss_fft_scalar> in(n, 0.0f);
    // A sound longer than n is cut to its first n samples.
    std::copy_n(x.begin(), std::min(x.size(), n), in.begin());
    std::vector<kiss_fft_cpx> out(n / 2 + 1);
    kiss_fftr(cfg, in.data(), out.data());
    kiss_fftr_free(cfg);
    std::vector<std::complex<double>> bins(out.size());
    for (std::size_t k = 0; k < out.size(); ++k) bins[k] = {out[k].r, out[k].i};
    return bins;
}

double dominant_hz(std::span<const float> x, double rate, double lo, double hi) {
    // Doubling from a power of two keeps n even, as real_spectrum needs.
    std::size_t n = 1 << 20;
    while (n < x.size()) n *= 2;
    std::vector<float> windowed(x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        windowed[i] =
            x[i] *
            static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) /
                                                    static_cast<double>(x.size())));
    const auto bins = real_spectrum(windowed, n);
    const double step = rate / static_cast<double>(n);
    // Keeping off the first and last bins leaves best - 1 and best + 1 valid below.
    const auto first = static_cast<std::size_t>(std::max(lo / step, 1.0));
    const auto last = std::min(static_cast<std::size_t>(hi / step), bins.size() - 2);
    std::size_t best = first;
    for (std::size_t k = first; k <= last; ++k)
        if (std::abs(bins[k]) > std::abs(bins[best])) best = k;
    const double a = std::log(std::abs(bins[best - 1]) + 1e-30);
    const double b = std::log(std::abs(bins[best]) + 1e-30);
    const double c = std::log(std::abs(bins[best + 1]) + 1e-30);
    // With logs -1, 0, 0 the shift is 0.5, halfway to the next bin; three equal logs, as in
    // silence, give 0.
    const double shift = (a - 2 * b + c) == 0 ? 0 : 0.5 * (a - c) / (a - 2 * b + c);
    return (static_cast<double>(best) + shift) * step;
}

}  // namespace audio::testing
