#include <algorithm>
#include <cmath>

#include "speech_steps.hpp"

namespace ml::speech {

namespace {

constexpr std::size_t block = 160;  // 10 ms
constexpr double block_seconds = 0.01;

std::vector<float> level_envelope(std::span<const float> samples) {
    std::vector<float> levels;
    levels.reserve((samples.size() + block - 1) / block);
    for (std::size_t at = 0; at < samples.size(); at += block) {
        std::span<const float> part = samples.subspan(at, std::min(block, samples.size() - at));
        float sum = 0;
        for (float s : part) sum += s * s;
        levels.push_back(std::sqrt(sum / float(part.size())));
    }
    return levels;
}

std::int64_t block_index(double seconds) {
    return std::max<std::int64_t>(0, std::int64_t(std::floor(seconds / block_seconds)));
}

}  // namespace

void refine_word_edges(std::span<const float> samples, std::vector<SpeechSegment>& segments) {
    std::vector<float> levels = level_envelope(samples);
    float peak = levels.empty() ? 0.f : *std::max_element(levels.begin(), levels.end());
    if (!(peak > 0)) return;
    float threshold = std::max(0.05f * peak, 0.002f);
    double duration = double(levels.size()) * block_seconds;
    auto loud = [&](std::int64_t b) {
        return b >= 0 && std::size_t(b) < levels.size() && levels[std::size_t(b)] >= threshold;
    };

    std::vector<double> starts;
    for (const SpeechSegment& segment : segments) {
        for (const SpeechWord& word : segment.words) starts.push_back(word.start);
    }

    std::size_t index = 0;
    for (SpeechSegment& segment : segments) {
        for (SpeechWord& word : segment.words) {
            double next_start = index + 1 < starts.size() ? starts[index + 1] : duration;
            ++index;
            std::int64_t i0 = block_index(word.start);
            std::int64_t i1 = block_index(word.end);
            for (std::int64_t b = i0; b < std::max(i0 + 1, i1); ++b) {
                if (loud(b)) {
                    word.start =
                        std::min(word.end, std::max(word.start, double(b) * block_seconds));
                    break;
                }
            }
            double limit = std::min(next_start, word.end + 1.0);
            std::int64_t b = i1;
            double t = double(b) * block_seconds;
            while (loud(b) && t < limit) {
                ++b;
                t = double(b) * block_seconds;
            }
            word.end = std::max(word.end, std::min(t, limit));
        }
        if (segment.words.empty()) continue;
        segment.start = segment.words.front().start;
        segment.end = segment.words.back().end;
    }
}

}  // namespace ml::speech
