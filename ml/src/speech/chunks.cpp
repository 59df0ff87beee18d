#include <unistd.h>

#include <algorithm>

#include "speech_steps.hpp"

namespace ml::speech {

namespace {

constexpr std::size_t max_chunk = 1'600'000;    // 100 s
constexpr std::size_t search_from = 1'280'000;  // 80 s
constexpr std::size_t window = 1'600;           // 0.1 s
constexpr std::size_t windows = 100;            // up to 90 s

double energy(std::span<const float> samples) {
    double sum = 0;
    for (float s : samples) sum += double(s) * double(s);
    return sum;
}

}  // namespace

std::vector<std::pair<std::size_t, std::size_t>> split_into_chunks(std::span<const float> samples) {
    std::vector<std::pair<std::size_t, std::size_t>> chunks;
    std::size_t start = 0;
    while (samples.size() - start > max_chunk) {
        std::size_t best = start + search_from;
        double best_energy = energy(samples.subspan(best, window));
        for (std::size_t k = 1; k < windows; ++k) {
            std::size_t at = start + search_from + k * window;
            double e = energy(samples.subspan(at, window));
            if (e < best_energy) {
                best = at;
                best_energy = e;
            }
        }
        std::size_t split = std::max(best + window / 2, start + 1);
        chunks.emplace_back(start, split);
        start = split;
    }
    chunks.emplace_back(start, samples.size());
    return chunks;
}

int speech_thread_count() {
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    if (online <= 0) return 4;
    return int(std::clamp(online, 2L, 8L));
}

}  // namespace ml::speech
