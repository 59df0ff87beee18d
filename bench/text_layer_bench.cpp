// A 1080p title of 200 colour emoji (ten lines of twenty) drawn as a text layer, beside the same
// title with a letter in place of each emoji, per frame in the same run. The counter "ratio" is
// the emoji title's time over the letters' time; "emoji_ms" and "letters_ms" are per frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "compositor/text_layer.hpp"
#include "text/font_collection.hpp"

namespace {

raster::LayerText title(const std::string& glyph) {
    std::string line;
    for (int i = 0; i < 20; ++i) line += glyph;
    raster::LayerText t;
    for (int i = 0; i < 10; ++i) t.text += (i ? "\n" : "") + line;
    t.family = "DejaVu Sans";
    t.size = 80;
    t.fill = {1, 1, 1, 1};
    t.visible_chars = 1'000'000;
    return t;
}

double seconds_drawing(const raster::LayerText& t, text::TextContext& fonts) {
    const auto start = std::chrono::steady_clock::now();
    auto picture = compositor::render_text_layer(compositor::clone_text_run(t), fonts, 1.0);
    benchmark::DoNotOptimize(picture);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_EmojiTitleBesideLetters(benchmark::State& state) {
    text::TextContext fonts(text::build_font_collection());
    const raster::LayerText emoji = title("\xF0\x9F\x98\x80"), letters = title("M");
    // laid out once each first, so that the faces are found before the clock runs
    seconds_drawing(emoji, fonts);
    seconds_drawing(letters, fonts);
    double emoji_s = 0, letters_s = 0;
    for (auto _ : state) {
        emoji_s += seconds_drawing(emoji, fonts);
        letters_s += seconds_drawing(letters, fonts);
    }
    const double frames = double(state.iterations());
    state.counters["emoji_ms"] = emoji_s / frames * 1e3;
    state.counters["letters_ms"] = letters_s / frames * 1e3;
    state.counters["ratio"] = emoji_s / letters_s;
}

BENCHMARK(BM_EmojiTitleBesideLetters)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
