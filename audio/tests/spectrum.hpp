#pragma once
// Spectra of test sounds by kissfft: the strongest frequency of a tone and the transfer function
// of a processor from a sweep.

#include <complex>
#include <span>
#include <vector>

namespace audio::testing {

// The frequency in lo ... hi where the Hann-windowed spectrum of x peaks, from a transform
// padded to at least 2^20 points and the peak bin's parabola.
double dominant_hz(std::span<const float> x, double rate, double lo, double hi);

// The transform of x zero-padded to n points (n even): n / 2 + 1 bins.
std::vector<std::complex<double>> real_spectrum(std::span<const float> x, std::size_t n);

}  // namespace audio::testing
