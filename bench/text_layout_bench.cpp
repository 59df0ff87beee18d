// Itemisation, line items and line breaking of a 20,000-character justified, hyphenated
// English paragraph and of 200 two-line captions, beside Pango wrapping the same texts in the
// same font at the same widths; total fit beside first fit; and the whole layout entry on a
// caption (with a warm and a cold context), the long paragraph and three columns around an
// exclusion.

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
#include "text/text_layout.hpp"

namespace {

// The paragraph is narrow and small (400 units wide at size 12) and the captions are wide and
// large (900 at size 40). The Pango runs take the same constants, so a change here moves both
// sides of the comparison together.
constexpr float paragraph_width = 400;
constexpr float paragraph_size = 12;
constexpr float caption_width = 900;
constexpr float caption_size = 40;
constexpr int caption_count = 200;
// Read both by the run style in paragraph_of and by the Pango font description. If the two named
// different fonts, the runs would shape different glyphs and their times could not be compared.
const char* const family = "Liberation Sans";

// Built on the first call and shared afterwards. text_of picks from the list by index, so adding,
// removing or reordering words changes the generated texts, and with them times and line counts,
// even under the same seeds.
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

// Joins randomly picked words with single spaces until the text has at least the given number of
// bytes. Words are kept whole, so the result can overshoot: asked for 20,000, the loop may run at
// 19,999 and add a space and a 13-letter word, ending at 20,013. The fixed seed gives the same
// text from run to run with the same standard library. A length of 0 gives an empty string.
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
    // One run covers the whole text. Its length has to be read before the text is moved from on
    // the following line; in the other order the size would be that of a moved-from string.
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
        // Caption i has its own seed, 100 to 299 for the 200 captions, so the captions differ from
        // one another and do not share the seed of the long text. Each is 70 to 83 bytes long,
        // since text_of finishes the last word.
        for (int i = 0; i < caption_count; ++i) out.push_back(text_of(70, 100 + i));
        return out;
    }();
    return all;
}

// One context for the benchmarks that want a warm one: it is made on the first call and keeps what
// it has stored from one benchmark to the next. BM_Block_Caption_ColdContext makes its own
// instead.
text::TextContext& context() {
    static text::TextContext context(text::build_font_collection());
    return context;
}

// Describes a single frame of the given width for break_lines. The callers keep it in a named
// local that outlives the slot context taken from it, which stays valid whether or not the slots
// refer back to this vector.
struct Frame {
    std::vector<text::TextFrame> frames;
    explicit Frame(float width) {
        text::TextFrame f;
        f.right = width;
        // Without a lower edge no line is turned away for lack of height, so the whole text gets
        // broken however many lines it needs.
        f.bottom = std::numeric_limits<float>::infinity();
        frames.push_back(f);
    }
    text::SlotContext slots(float size) const {
        text::SlotContext s;
        s.frames = frames;
        // The default metrics grow with the font size: size 12 gives 10.8, 2.4 and 14.4, size 40
        // gives 36, 8 and 48.
        s.default_metrics = {size * 0.9f, size * 0.2f, size * 1.2f};
        s.min_width = 1;
        return s;
    }
};

// Runs the three stages in their required order: itemisation, line items from its result, then
// breaking, which needs the items as well as the itemised text and prefix. The itemised paragraph
// stays in a local until the lines are returned, so nothing the line context may refer to goes
// away early.
std::vector<text::LineRange> lay_out(const text::TextParagraph& p, float width, bool first_fit) {
    const text::ItemizedParagraph itemized = text::itemize_runs(p, context());
    const auto items = text::build_line_items(p, itemized, text::LayoutSettings{}, 0);
    text::LineContext line;
    line.paragraph = &p;
    line.first_fit = first_fit;
    line.text = itemized.text;
    line.prefix = itemized.prefix;
    const Frame frame(width);
    // Takes the size of the first run, so the paragraph must have at least one; paragraph_of makes
    // exactly one.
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
    // Itemised once before the loop, so that the time is that of build_line_items alone.
    const auto itemized = text::itemize_runs(p, context());
    for (auto _ : state)
        benchmark::DoNotOptimize(text::build_line_items(p, itemized, text::LayoutSettings{}, 0));
}
BENCHMARK(BM_LineItems_Paragraph)->Unit(benchmark::kMillisecond);

// The common body of the total-fit and first-fit benchmarks. Everything up to the line items is
// prepared outside the loop, which leaves the breaking, and the making of a slot context, as the
// timed work. The two callers differ in first_fit alone, so their times and line counts can be set
// side by side.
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
        // Made anew in each pass, so that breaking starts from the same state and not from
        // whatever an earlier pass left in the slots.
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

// Times all three stages together through lay_out, unlike the benchmarks above, which time one
// stage each. This is the figure to hold against BM_Pango_Paragraph.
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
        // Reset in each pass, so the counter is the total for one round of the 200 captions and
        // does not grow with the iterations: two lines per caption would show as 400.
        lines = 0;
        for (const auto& p : ps) lines += lay_out(p, caption_width, false).size();
    }
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_Lumora_Captions)->Unit(benchmark::kMillisecond);

// The layout entry: a two-line caption (the per-frame case of captions and typing titles) with
// a context that has laid it out before and with a new one, the long paragraph justified and
// hyphenated, and three columns around an exclusion.
const std::string caption_text =
    "The quick brown fox jumps over the lazy dog while the captions keep on rolling by";

// The height of a million leaves room for the whole text in one column. The gap matters only to
// callers that ask for more than one column.
text::TextArea block_area(double width, std::uint16_t columns) {
    text::TextArea area;
    area.shape = text::AreaRectangle{0, 0, width, 1'000'000};
    area.columns = columns;
    area.column_gap = 12;
    return area;
}

void BM_Block_Caption_WarmContext(benchmark::State& state) {
    const std::vector<text::TextParagraph> ps = {paragraph_of(caption_text, caption_size, 5)};
    const text::TextArea area = block_area(caption_width, 1);
    std::size_t lines = 0;
    for (auto _ : state)
        lines = text::layout_text_block(ps, area, context(), {}).lines.size();
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_Block_Caption_WarmContext)->Unit(benchmark::kMicrosecond);

void BM_Block_Caption_ColdContext(benchmark::State& state) {
    const std::vector<text::TextParagraph> ps = {paragraph_of(caption_text, caption_size, 5)};
    const text::TextArea area = block_area(caption_width, 1);
    // The collection is built once outside the loop and shared by the contexts, so finding the
    // installed fonts is not part of the cold figure. Making and destroying the context is, along
    // with the layout that has to fill it.
    const auto collection = text::build_font_collection();
    for (auto _ : state) {
        text::TextContext cold(collection);
        benchmark::DoNotOptimize(text::layout_text_block(ps, area, cold, {}));
    }
}
BENCHMARK(BM_Block_Caption_ColdContext)->Unit(benchmark::kMicrosecond);

void BM_Block_Paragraph(benchmark::State& state) {
    const std::vector<text::TextParagraph> ps = {paragraph_of(long_text(), paragraph_size, 0)};
    const text::TextArea area = block_area(paragraph_width, 1);
    std::size_t lines = 0;
    for (auto _ : state)
        lines = text::layout_text_block(ps, area, context(), {}).lines.size();
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_Block_Paragraph)->Unit(benchmark::kMillisecond);

// The first 4,000 bytes of the long text, possibly cut within a word, flow through three columns
// of an area 1,200 wide.
void BM_Block_ThreeColumnsAroundAnExclusion(benchmark::State& state) {
    const std::vector<text::TextParagraph> ps = {
        paragraph_of(long_text().substr(0, 4000), paragraph_size, 0)};
    text::TextArea area = block_area(3 * paragraph_width, 3);
    // Replaces the shape from block_area, whose height would let the first column hold all of the
    // text. At 800 the text has to move on to the next columns, and the exclusion takes up a real
    // part of the area.
    area.shape = text::AreaRectangle{0, 0, 3 * paragraph_width, 800};
    // A circle of radius 120 around (600, 300), spanning 480 to 720 across and 180 to 420 down, so
    // it lies inside the middle third of the area. k, about 66.3, is the usual handle length for
    // drawing a quarter circle with one cubic curve.
    const double cx = 1.5 * paragraph_width, cy = 300, r = 120, k = 0.5522847498 * r;
    // Starts at (720, 300) and passes (600, 420), (480, 300) and (600, 180) before returning to
    // the start, a quarter circle per curve. The handles run along the tangents at these points,
    // which keeps the outline smooth.
    area.exclusions = {{text::PathElement::move_to({cx + r, cy}),
                        text::PathElement::cubic_to({cx + r, cy + k}, {cx + k, cy + r}, {cx, cy + r}),
                        text::PathElement::cubic_to({cx - k, cy + r}, {cx - r, cy + k}, {cx - r, cy}),
                        text::PathElement::cubic_to({cx - r, cy - k}, {cx - k, cy - r}, {cx, cy - r}),
                        text::PathElement::cubic_to({cx + k, cy - r}, {cx + r, cy - k}, {cx + r, cy}),
                        text::PathElement::close()}};
    std::size_t lines = 0;
    for (auto _ : state)
        lines = text::layout_text_block(ps, area, context(), {}).lines.size();
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_Block_ThreeColumnsAroundAnExclusion)->Unit(benchmark::kMillisecond);

// Pango in the same font, wrapping at the same width (Pango units are 1/1024; one layout unit
// is taken as one point at 72 dpi).
struct PangoSetup {
    PangoFontMap* map = pango_ft2_font_map_new();
    PangoContext* context = nullptr;
    PangoSetup() {
        pango_ft2_font_map_set_resolution(PANGO_FT2_FONT_MAP(map), 72, 72);
        context = pango_font_map_create_context(map);
    }
    // Gives back the one reference held on each object. A copy of this struct would release them a
    // second time, so the benchmarks keep it as a single local.
    ~PangoSetup() {
        g_object_unref(context);
        g_object_unref(map);
    }
    // Builds a new layout for every call, as lay_out does its stages, while the font map and
    // context carry over between calls. Sizes are scaled to Pango units: width 400 becomes 409,600
    // and size 12 becomes 12,288.
    int wrap(const std::string& text, float size, float width, bool justify) const {
        PangoLayout* layout = pango_layout_new(context);
        PangoFontDescription* font = pango_font_description_new();
        pango_font_description_set_family(font, family);
        pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
        pango_layout_set_font_description(layout, font);
        pango_layout_set_width(layout, int(width * PANGO_SCALE));
        // Breaks fall between words, and the texts hold no soft hyphens, so Pango does not
        // hyphenate here and its line count may differ from that of the other side.
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
        pango_layout_set_justify(layout, justify);
        pango_layout_set_text(layout, text.data(), int(text.size()));
        // Pango lays out lazily: the setters above only record values, and asking for the lines is
        // what makes it shape and wrap. Without this call the benchmark would time almost nothing.
        // The list belongs to the layout, so it is counted before the layout is released and is
        // not freed.
        const int lines = int(g_slist_length(pango_layout_get_lines(layout)));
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

// The counterpart of BM_Block_Caption_WarmContext: the same caption at the same size and width,
// with the font map and context kept across the passes.
void BM_Pango_BlockCaption(benchmark::State& state) {
    const PangoSetup pango;
    int lines = 0;
    for (auto _ : state) lines = pango.wrap(caption_text, caption_size, caption_width, false);
    state.counters["lines"] = lines;
}
BENCHMARK(BM_Pango_BlockCaption)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
