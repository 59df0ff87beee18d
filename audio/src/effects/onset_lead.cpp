/*
 * Estimates how early a stretched sound's onsets come by pairing sharp attacks in the input with
 * those in the output. Both sounds are cut into blocks and marked by blocks_of; the strongest
 * input onsets are then projected through the ratio and looked up in the output. The median of the
 * differences is the answer, so a few wrong pairs hardly move it. No state is kept between calls.
 */
#include "onset_lead.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace audio {
namespace {

constexpr std::size_t kBlock = 32;
constexpr std::size_t kHistory = 8;     // blocks an onset rises over
constexpr double kRise = 63.0;          // 18 dB in energy
constexpr double kQuietest = 1e-3;      // -30 dB of the loudest block
constexpr std::size_t kEdge = 2048;     // frames near the ends, where the stretcher pads
constexpr std::size_t kSpacing = 2048;  // frames between two onsets taken
constexpr std::size_t kMaxOnsets = 256;

// Per block of a sound: its first-difference energy, its largest magnitude and where that is,
// and whether it is an onset.
struct Blocks {
    std::vector<double> energy;
    std::vector<float> peak;
    std::vector<std::size_t> at;
    std::vector<bool> onset;
};

// Frames that do not fill a last block are ignored: 100 frames give 3 blocks and leave 4 out. The
// channel count must not be 0, as it divides the size.
Blocks blocks_of(std::span<const float> x, std::size_t channels) {
    const std::size_t frames = x.size() / channels;
    const std::size_t n = frames / kBlock;
    Blocks b{std::vector<double>(n, 0.0), std::vector<float>(n, 0.0f),
             std::vector<std::size_t>(n, 0), std::vector<bool>(n, false)};
    for (std::size_t k = 0; k < n; ++k) {
        b.at[k] = k * kBlock;
        for (std::size_t i = k * kBlock; i < (k + 1) * kBlock; ++i)
            for (std::size_t c = 0; c < channels; ++c) {
                const float v = x[i * channels + c];
                // The first frame has no predecessor, so it counts toward the peak but not the
                // energy.
                if (i > 0) {
                    const double d = static_cast<double>(v) - x[(i - 1) * channels + c];
                    b.energy[k] += d * d;
                }
                if (std::fabs(v) > b.peak[k]) b.peak[k] = std::fabs(v), b.at[k] = i;
            }
    }
    const double loudest = n ? *std::ranges::max_element(b.energy) : 0.0;
    double before = 0;  // the sum of the kHistory blocks before k
    for (std::size_t k = 0; k < n; ++k) {
        if (k >= kHistory) {
            // With 32-frame blocks, block 64 is the first far enough from the start.
            const bool inside = k * kBlock >= kEdge && (k + 1) * kBlock + kEdge <= frames;
            // Silence needs the test for energy above 0, since 0 would meet both of the other
            // thresholds when all around it is 0.
            b.onset[k] = inside && b.energy[k] > 0 && b.energy[k] >= kQuietest * loudest &&
                         b.energy[k] >= kRise * before / kHistory;
            before -= b.energy[k - kHistory];
        }
        before += b.energy[k];
    }
    return b;
}

// The frame of the largest sample in blocks k - before ... k + after.
std::size_t loudest_near(const Blocks& b, std::size_t k, std::size_t before, std::size_t after) {
    const std::size_t first = k > before ? k - before : 0;
    const std::size_t last = std::min(k + after, b.peak.size() - 1);
    std::size_t best = first;
    for (std::size_t j = first; j <= last; ++j)
        if (b.peak[j] > b.peak[best]) best = j;
    return b.at[best];
}

}  // namespace

std::int64_t onset_lead(std::span<const float> input, std::span<const float> output,
                        std::size_t channels, double ratio) {
    if (channels == 0) return 0;
    const Blocks in = blocks_of(input, channels);
    const Blocks out = blocks_of(output, channels);

    std::vector<std::size_t> loudest;
    for (std::size_t k = 0; k < in.onset.size(); ++k)
        if (in.onset[k]) loudest.push_back(k);
    // Stable, so that onsets of equal energy stay in time order.
    std::ranges::stable_sort(
        loudest, [&](std::size_t a, std::size_t b) { return in.energy[a] > in.energy[b]; });
    std::vector<std::size_t> taken;
    for (const std::size_t k : loudest) {
        if (taken.size() == kMaxOnsets) break;
        const auto apart = [&](std::size_t t) {
            const std::size_t at = in.at[k];
            // Subtracts the smaller from the larger, as the unsigned difference would wrap
            // otherwise.
            return (t > at ? t - at : at - t) >= kSpacing;
        };
        if (std::ranges::all_of(taken, apart))
            taken.push_back(loudest_near(in, k, kHistory, kHistory));
    }

    // At ratio 1 the search reaches 256 frames each way, at ratio 2 it reaches 768.
    const double reach = std::fabs(ratio - 1) * 512 + 256;
    const auto last = static_cast<std::int64_t>(out.onset.size()) - 1;
    std::vector<double> leads;
    for (const std::size_t p : taken) {
        // For p = 10000 and ratio 1.5 the place is 15000 and the reach 512, giving blocks 452 to
        // 485. A largest sample at frame 14900 then yields a lead of 100.
        const double place = static_cast<double>(p) * ratio;
        const auto lo =
            std::max<std::int64_t>(std::llround(std::floor((place - reach) / kBlock)), 0);
        const auto hi =
            std::min<std::int64_t>(std::llround(std::ceil((place + reach) / kBlock)), last);
        // An output without blocks makes hi -1 and ends here too. Where no output onset lies in
        // range, the loudest sample would say nothing about timing, so the pair is dropped.
        if (lo > hi || std::ranges::none_of(out.onset.begin() + lo, out.onset.begin() + hi + 1,
                                            [](bool b) { return b; }))
            continue;
        const auto mid = static_cast<std::size_t>(lo + hi) / 2;
        const std::size_t at = loudest_near(out, mid, mid - static_cast<std::size_t>(lo),
                                            static_cast<std::size_t>(hi) - mid);
        leads.push_back(place - static_cast<double>(at));
    }
    if (leads.empty()) return 0;
    const auto mid = leads.begin() + static_cast<std::ptrdiff_t>(leads.size() / 2);
    // An even count takes the upper of the two middle values: 10, 20, 30 and 40 give 30.
    std::ranges::nth_element(leads, mid);
    return std::llround(*mid);
}

}  // namespace audio
