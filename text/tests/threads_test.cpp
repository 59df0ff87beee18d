// Text contexts on one collection, one per thread, with faces shared between them.

#include <gtest/gtest.h>

#include <limits>
#include <thread>

#include "base/text_boundaries.hpp"
#include "base/utf8.hpp"
#include "font_tools.hpp"
#include "text/cluster_face.hpp"
#include "text/line_items.hpp"
#include "text/shaping.hpp"
#include "text/text_layout.hpp"
#include "text/unicode_script.hpp"

namespace text {
namespace {

// Mixes scripts, combining marks and emoji sequences, so that choosing a face has to go beyond the
// family asked for.
const std::string paragraphs[] = {
    "Titles and captions ☃ 漢字 مرحبا",
    "office AVATAR straße 1\ufe0f\u20e3 \U0001F1E9\U0001F1EA",
    "नमस्ते שָׁלוֹם Grüße ❤️ ∑",
};

// Each paragraph cluster by cluster: the family of the face the context picks, and the glyphs
// of the cluster shaped in that face and in the shared face.
std::vector<std::string> lay_out(TextContext& context, const SharedFontFace& shared) {
    // A different family from the shared face, so each cluster is shaped both in a face found
    // through this context and in one handed in from outside.
    RunStyle span;
    span.family = "Liberation Sans";
    const SharedFontFace span_face = select_face(context, span);
    std::vector<std::string> out;
    for (const std::string& paragraph : paragraphs) {
        const auto boundaries = base::grapheme_boundaries(paragraph);
        // Pairs each boundary with the next. Written with i + 1, the test also holds for an empty
        // list, where size() - 1 would wrap round.
        for (std::size_t i = 0; i + 1 < boundaries.size(); ++i) {
            std::size_t at = boundaries[i];
            const char32_t c = *base::decode_utf8(paragraph, at);
            // The digit 1 followed by U+FE0F counts as emoji through the selector, although the
            // digit itself lies outside the range. The flag letters count through the range.
            const bool emoji =
                paragraph.substr(boundaries[i], boundaries[i + 1] - boundaries[i]).find("\ufe0f") !=
                    std::string::npos ||
                (c >= 0x1F000 && c <= 0x1FAFF);
            const SharedFontFace face = face_for_cluster(context, span, span_face, c, emoji);
            // A cluster without a face still leaves an entry, so a thread that fails to find one
            // differs from the expected list.
            std::string line = face ? face->family_name : "none";
            ShapeSettings settings;
            settings.script = script_of(c);
            settings.scale = 12.0f / 2048;
            for (const FontFace* f : {face.get(), shared.get()}) {
                if (!f) continue;
                for (const ShapedGlyph& g :
                     shape_run(paragraph, boundaries[i], boundaries[i + 1], *f, settings, 0))
                    line += " " + std::to_string(g.glyph) + "+" + std::to_string(g.advance);
            }
            out.push_back(line);
        }
    }
    return out;
}

// Each thread has its own context, while the collection and one face are used by all of them at
// the same time. The face comes from the main context, which stays alive until the threads have
// been joined.
TEST(TextThreads, ContextsOnOneCollectionAgreeWithOneThread) {
    const auto& collection = test::system_collection();
    TextContext main_context(collection);
    const SharedFontFace shared = test::installed_face(main_context, "DejaVu Sans");
    ASSERT_TRUE(shared);
    const std::vector<std::string> expected = lay_out(main_context, shared);
    // Sized before any thread starts, so the references taken below stay valid. Each thread writes
    // its own element and the results are read after the joins, which makes a lock unnecessary.
    std::vector<std::vector<std::string>> results(8);
    std::vector<std::thread> threads;
    for (auto& result : results) {
        threads.emplace_back([&collection, &shared, &result] {
            TextContext context(collection);
            // Later rounds reuse a context that has already looked up these faces. Each round
            // replaces the result, so the last one is compared.
            for (int round = 0; round < 3; ++round) result = lay_out(context, shared);
        });
    }
    for (auto& thread : threads) thread.join();
    for (const auto& result : results) EXPECT_EQ(result, expected);
}

// Each thread lays a paragraph out on its own context: the dictionaries load once, on the
// first thread that needs them, and every thread's breaks, items and lines agree.
std::vector<std::string> paragraph_lines(TextContext& context) {
    TextParagraph p;
    RunStyle style;
    style.family = "DejaVu Sans";
    // One run for each language with the same words, so the paragraph needs several dictionaries
    // and its breaks depend on the language of the run.
    for (const char* language : {"en", "nl", "ro"}) {
        style.language = language;
        push_run_text(p.text, p.runs, "hyphenation information lettergrepen aplicare ", style);
    }
    const ItemizedParagraph itemized = itemize_runs(p, context);
    const auto items = build_line_items(p, itemized, LayoutSettings{}, 0);
    TextFrame frame;
    frame.right = 120;
    // A frame without a lower edge never runs out of room, so every line of the paragraph is
    // returned.
    frame.bottom = std::numeric_limits<float>::infinity();
    SlotContext slots;
    slots.frames = {&frame, 1};
    slots.default_metrics = {10, 3, 14};
    LineContext line;
    line.paragraph = &p;
    line.text = itemized.text;
    line.prefix = itemized.prefix;
    std::vector<std::string> out;
    // The added hyphen tells a break inside a word by hyphenation from a plain break at the same
    // byte.
    for (const LineRange& range : break_lines(items, line, slots))
        out.push_back(p.text.substr(range.start, range.end - range.start) +
                      (range.hyphenated ? "-" : ""));
    return out;
}

TEST(TextThreads, ParagraphsOnManyThreadsAgreeWithOneThread) {
    const auto& collection = test::system_collection();
    std::vector<std::vector<std::string>> results(8);
    std::vector<std::thread> threads;
    for (auto& result : results) {
        threads.emplace_back([&collection, &result] {
            TextContext context(collection);
            result = paragraph_lines(context);
        });
    }
    for (auto& thread : threads) thread.join();
    // The single-threaded run comes after the joins on purpose: done first, it would load the
    // dictionaries, and the threads would no longer meet at the first load.
    TextContext main_context(collection);
    const std::vector<std::string> expected = paragraph_lines(main_context);
    // Equal lists prove little if they are empty or the text was never broken, so several lines
    // are required.
    EXPECT_GT(expected.size(), 3u);
    for (const auto& result : results) EXPECT_EQ(result, expected);
}

// Whole layouts, one context per thread: the same glyphs at the same places.
std::vector<std::string> block_lines(TextContext& context) {
    std::vector<TextParagraph> ps;
    for (const std::string& text : paragraphs) {
        TextParagraph p;
        p.alignment = 0;
        RunStyle style;
        style.family = "DejaVu Sans";
        style.size = 14;
        // The text is doubled to give each paragraph more to break. The two columns are (300 - 10)
        // / 2 = 145 wide.
        push_run_text(p.text, p.runs, text + " " + text, style);
        ps.push_back(std::move(p));
    }
    TextArea area;
    area.shape = AreaRectangle{0, 0, 300, 400};
    area.columns = 2;
    area.column_gap = 10;
    std::vector<std::string> out;
    for (const TextLine& line : layout_text_block(ps, area, context, {}).lines) {
        // Each line becomes one string of its baseline and its glyphs with their x, so a
        // difference in face choice, breaking or placing shows up in a plain comparison. Numbers
        // are compared to the six decimals that to_string writes.
        std::string text = std::to_string(line.baseline);
        for (const GlyphRun& run : line.glyph_runs) {
            for (const PositionedGlyph& g : run.glyphs)
                text += " " + std::to_string(g.glyph) + "@" + std::to_string(g.x);
        }
        out.push_back(text);
    }
    return out;
}

TEST(TextThreads, LayoutsOnManyThreadsAgreeWithOneThread) {
    const auto& collection = test::system_collection();
    std::vector<std::vector<std::string>> results(8);
    std::vector<std::thread> threads;
    for (auto& result : results) {
        threads.emplace_back([&collection, &result] {
            // Contexts are made inside the threads, so even their construction from the shared
            // collection happens side by side.
            TextContext context(collection);
            result = block_lines(context);
        });
    }
    for (auto& thread : threads) thread.join();
    TextContext main_context(collection);
    const std::vector<std::string> expected = block_lines(main_context);
    EXPECT_GT(expected.size(), 3u);
    for (const auto& result : results) EXPECT_EQ(result, expected);
}

}  // namespace
}  // namespace text
