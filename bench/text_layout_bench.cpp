// Itemisation, line items and line breaking of a 20,000-character justified, hyphenated
// English paragraph and of 200 two-line captions, beside Pango wrapping the same texts in the
// same font at the same widths; and total fit beside first fit.

#include <benchmark/benchmark.h>
#include <pango/pangoft2.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "text/font_collection.hpp"
#include "text/itemization.hpp"
#include "text/line_breaking.hpp"
#include "text/line_items.hpp"

namespace {

constexpr float paragraph_width = 400;
constexpr float paragraph_size = 12;
constexpr float caption_width = 900;
constexpr float caption_size = 40;
constexpr int caption_count = 200;
const char* const family = "Liberation Sans";

const std::vector<std::string>& words() {
    static const std::vector<std::string> all = {"the",
                                                 "quick",
                                                 "brown",
                                                 "fox",
                                                 "jumps",
                                                 "over",
                                                 "lazy",
                                                 "dog",
                                                 "typography",
                                                 "paragraph",
                                                 "hyphenation",
                                                 "justification",
                                                 "of",
                                                 "and",
                                                 "a",
                                                 "to",
                                                 "in",
                                                 "is",
                                                 "that",
                                                 "for",
                                                 "information",
                                                 "international",
                                                 "development",
                                                 "government",
                                                 "university",
                                                 "editing",
                                                 "timeline",
                                                 "captions",
                                                 "titles",
                                                 "transition",
                                                 "beautiful",
                                                 "wonderful",
                                                 "everything",
                                                 "photograph",
                                                 "professional",
                                                 "necessary",
                                                 "keyboard",
                                                 "restaurant",
                                                 "with",
                                                 "without"};
    return all;
}

std::string text_of(std::size_t length, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pick(0, words().size() - 1);
    std::string text;
    while (text.size() < length) {
        if (!text.empty()) text += ' ';
        text += words()[pick(random)];
    }
    return text;
}

text::TextParagraph paragraph_of(std::string text, float size, std::uint8_t alignment) {
    text::RunStyle style;
    style.family = family;
    style.size = size;
    style.language = "en";
    text::TextParagraph p;
    p.alignment = alignment;
    p.runs.push_back({style, text.size()});
    p.text = std::move(text);
    return p;
}

const std::string& long_text() {
    static const std::string text = text_of(20'000, 1);
    return text;
}

const std::vector<std::string>& captions() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> out;
        for (int i = 0; i < caption_count; ++i) out.push_back(text_of(70, 100 + i));
        return out;
    }();
    return all;
}

text::TextContext& context() {
    static text::TextContext context(text::build_font_collection());
    return context;
}

struct Frame {
    std::vector<text::TextFrame> frames;
    explicit Frame(float width) {
        text::TextFrame f;
        f.right = width;
        f.bottom = std::numeric_limits<float>::infinity();
        frames.push_back(f);
    }
    text::SlotContext slots(float size) const {
        text::SlotContext s;
        s.frames = frames;
        s.default_metrics = {size * 0.9f, size * 0.2f, size * 1.2f};
        s.min_width = 1;
        return s;
    }
};

std::vector<text::LineRange> lay_out(const text::TextParagraph& p, float width, bool first_fit) {
    const text::ItemizedParagraph itemized = text::itemize_runs(p, context());
    const auto items = text::build_line_items(p, itemized, text::LayoutSettings{}, 0);
    text::LineContext line;
    line.paragraph = &p;
    line.first_fit = first_fit;
    line.text = itemized.text;
    line.prefix = itemized.prefix;
    const Frame frame(width);
    text::SlotContext slots = frame.slots(p.runs[0].style.size);
    return text::break_lines(items, line, slots);
}

void BM_Itemize_Paragraph(benchmark::State& state) {
    const auto p = paragraph_of(long_text(), paragraph_size, 3);
    for (auto _ : state) benchmark::DoNotOptimize(text::itemize_runs(p, context()));
}
BENCHMARK(BM_Itemize_Paragraph)->Unit(benchmark::kMillisecond);

void BM_LineItems_Paragraph(benchmark::State& state) {
    const auto p = paragraph_of(long_text(), paragraph_size, 3);
    const auto itemized = text::itemize_runs(p, context());
    for (auto _ : state)
        benchmark::DoNotOptimize(text::build_line_items(p, itemized, text::LayoutSettings{}, 0));
}
BENCHMARK(BM_LineItems_Paragraph)->Unit(benchmark::kMillisecond);

void break_paragraph(benchmark::State& state, bool first_fit) {
    const auto p = paragraph_of(long_text(), paragraph_size, 3);
    const auto itemized = text::itemize_runs(p, context());
    const auto items = text::build_line_items(p, itemized, text::LayoutSettings{}, 0);
    text::LineContext line;
    line.paragraph = &p;
    line.first_fit = first_fit;
    line.text = itemized.text;
    line.prefix = itemized.prefix;
    const Frame frame(paragraph_width);
    std::size_t lines = 0;
    for (auto _ : state) {
        text::SlotContext slots = frame.slots(paragraph_size);
        lines = text::break_lines(items, line, slots).size();
    }
    state.counters["lines"] = double(lines);
}

void BM_BreakLines_Paragraph_TotalFit(benchmark::State& state) {
    break_paragraph(state, false);
}
BENCHMARK(BM_BreakLines_Paragraph_TotalFit)->Unit(benchmark::kMillisecond);
void BM_BreakLines_Paragraph_FirstFit(benchmark::State& state) {
    break_paragraph(state, true);
}
BENCHMARK(BM_BreakLines_Paragraph_FirstFit)->Unit(benchmark::kMillisecond);

void BM_Lumora_Paragraph(benchmark::State& state) {
    const auto p = paragraph_of(long_text(), paragraph_size, 3);
    std::size_t lines = 0;
    for (auto _ : state) lines = lay_out(p, paragraph_width, false).size();
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_Lumora_Paragraph)->Unit(benchmark::kMillisecond);

void BM_Lumora_Captions(benchmark::State& state) {
    std::vector<text::TextParagraph> ps;
    for (const auto& c : captions()) ps.push_back(paragraph_of(c, caption_size, 5));
    std::size_t lines = 0;
    for (auto _ : state) {
        lines = 0;
        for (const auto& p : ps) lines += lay_out(p, caption_width, false).size();
    }
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_Lumora_Captions)->Unit(benchmark::kMillisecond);

// Pango in the same font, wrapping at the same width (Pango units are 1/1024; one layout unit
// is taken as one point at 72 dpi).
struct PangoSetup {
    PangoFontMap* map = pango_ft2_font_map_new();
    PangoContext* context = nullptr;
    PangoSetup() {
        pango_ft2_font_map_set_resolution(PANGO_FT2_FONT_MAP(map), 72, 72);
        context = pango_font_map_create_context(map);
    }
    ~PangoSetup() {
        g_object_unref(context);
        g_object_unref(map);
    }
    int wrap(const std::string& text, float size, float width, bool justify) const {
        PangoLayout* layout = pango_layout_new(context);
        PangoFontDescription* font = pango_font_description_new();
        pango_font_description_set_family(font, family);
        pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
        pango_layout_set_font_description(layout, font);
        pango_layout_set_width(layout, int(width * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
        pango_layout_set_justify(layout, justify);
        pango_layout_set_text(layout, text.data(), int(text.size()));
        const int lines = pango_layout_get_line_count(layout);
        pango_font_description_free(font);
        g_object_unref(layout);
        return lines;
    }
};

void BM_Pango_Paragraph(benchmark::State& state) {
    const PangoSetup pango;
    int lines = 0;
    for (auto _ : state) lines = pango.wrap(long_text(), paragraph_size, paragraph_width, true);
    state.counters["lines"] = lines;
}
BENCHMARK(BM_Pango_Paragraph)->Unit(benchmark::kMillisecond);

void BM_Pango_Captions(benchmark::State& state) {
    const PangoSetup pango;
    int lines = 0;
    for (auto _ : state) {
        lines = 0;
        for (const auto& c : captions()) lines += pango.wrap(c, caption_size, caption_width, false);
    }
    state.counters["lines"] = lines;
}
BENCHMARK(BM_Pango_Captions)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
