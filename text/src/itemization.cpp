#include "text/itemization.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/text_boundaries.hpp"
#include "base/utf8.hpp"
#include "text/bidi_levels.hpp"
#include "text/cluster_face.hpp"
#include "text/face_selection.hpp"
#include "text/styled_shaping.hpp"
#include "text/unicode_script.hpp"
#include "unicode_properties.hpp"

namespace text {
namespace {

constexpr std::uint32_t latin_script = make_tag('L', 'a', 't', 'n');
constexpr std::uint32_t blank_glyph = std::numeric_limits<std::uint32_t>::max();

std::size_t character_ceiling(std::string_view text, std::size_t at) {
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    return at;
}

char32_t first_character(std::string_view text, std::size_t at) {
    const auto c = base::decode_utf8(text, at);
    return c ? *c : U'\uFFFD';
}

bool contains(std::string_view cluster, std::string_view utf8) {
    return cluster.find(utf8) != std::string_view::npos;
}

bool is_emoji(std::string_view cluster, char32_t c) {
    const bool presentation = contains(cluster, "\uFE0F") || contains(cluster, "\u20E3");
    if (c <= 0x7F) return presentation;
    if (c >= 0x1F000 && c <= 0x1FAFF && !(c >= 0x1F100 && c <= 0x1F1E5)) return true;
    if (presentation) return true;
    if (!contains(cluster, "\u200D")) return false;
    return (c >= 0x2190 && c <= 0x21FF) || (c >= 0x2300 && c <= 0x23FF) ||
           (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2B00 && c <= 0x2BFF) ||
           (c >= 0x1F000 && c <= 0x1FAFF);
}

std::uint32_t cluster_script(char32_t c) {
    return c > 0xE01EF ? unknown_script : script_of(c);
}

bool same_face(const SharedFontFace& a, const SharedFontFace& b) {
    if (!a || !b) return !a && !b;
    return a->face_id == b->face_id && a->face_index == b->face_index &&
           a->embolden == b->embolden && a->has_skew == b->has_skew &&
           (!a->has_skew || a->skew_angle == b->skew_angle);
}

void blank_glyphs(ShapedRun& run, const BlankAdvance& blank) {
    const float advance =
        std::isfinite(blank.advance) ? std::clamp(blank.advance, 0.0f, 100000.0f) : 0.0f;
    // The glyphs of one cluster stand together.
    for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
        ShapedGlyph& g = run.glyphs[i];
        const bool first = i == 0 || run.glyphs[i - 1].cluster != g.cluster;
        g.glyph = blank_glyph;
        g.x_offset = 0;
        g.y_offset = 0;
        g.advance = first ? advance : 0;
    }
}

}  // namespace

std::vector<TextRun> collect_spans(const TextParagraph& paragraph) {
    const std::string_view text = paragraph.text;
    std::vector<TextRun> spans;
    for (const TextRun& run : paragraph.runs) {
        const std::size_t end =
            character_ceiling(text, std::min<std::uint64_t>(run.end, text.size()));
        const std::size_t previous = spans.empty() ? 0 : spans.back().end;
        if (end > previous || (text.empty() && spans.empty())) spans.push_back({run.style, end});
    }
    if (spans.empty()) {
        spans.push_back({default_run_style(), text.size()});
    } else {
        spans.back().end = text.size();
    }
    return spans;
}

ItemizedParagraph itemize_runs(const TextParagraph& paragraph, TextContext& context) {
    ItemizedParagraph out;
    out.text = paragraph.text;
    out.spans = collect_spans(paragraph);
    const std::string_view text = out.text;
    const BidiLevels bidi = bidi_levels(text, paragraph.direction);
    out.base_level = bidi.paragraphs.empty()
                         ? std::uint8_t(paragraph.direction == direction_right_to_left ? 1 : 0)
                         : bidi.paragraphs.front().level;
    const std::vector<std::size_t> boundaries = base::grapheme_boundaries(text);
    std::vector<SharedFontFace> span_faces;
    span_faces.reserve(out.spans.size());
    for (const TextRun& span : out.spans) span_faces.push_back(select_face(context, span.style));

    SmallCapsProbes probes;
    std::vector<FontRun> runs;
    std::size_t span = 0;
    std::uint32_t inherited = latin_script;
    for (std::size_t i = 0; i + 1 < boundaries.size(); ++i) {
        const std::size_t start = boundaries[i], end = boundaries[i + 1];
        if (start >= end) continue;
        while (span + 1 < out.spans.size() && out.spans[span].end <= start) ++span;
        const RunStyle& style = out.spans[span].style;
        const char32_t c = first_character(text, start);
        std::uint32_t script = cluster_script(c);
        if (script == common_script || script == inherited_script || script == unknown_script)
            script = inherited;
        inherited = script;
        const std::string_view cluster = text.substr(start, end - start);
        SharedFontFace face =
            face_for_cluster(context, style, span_faces[span], c, is_emoji(cluster, c));
        const bool counts =
            (style.caps == 2 && is_lowercase(c)) || (style.caps == 3 && is_cased(c));
        const bool synthetic = counts && face && !probe_small_caps(*face, probes);
        const std::uint8_t level = bidi.levels[start];
        if (!runs.empty()) {
            FontRun& last = runs.back();
            if (last.level == level && last.synthetic_small_caps == synthetic &&
                last.span == span && last.script == script && same_face(last.face, face)) {
                last.end = end;
                continue;
            }
        }
        runs.push_back({start, end, span, std::move(face), script, level, synthetic});
    }

    for (const FontRun& run : runs) {
        if (!run.face) continue;
        out.runs.push_back(shape_styled_run(context, text, run, out.spans[run.span].style, probes));
        if (const auto& blank = out.spans[run.span].style.blank_advance)
            blank_glyphs(out.runs.back(), *blank);
    }
    if (out.runs.empty() && span_faces.front()) {
        const FontRun whole{0,    text.size(), 0, span_faces.front(), latin_script, out.base_level,
                            false};
        out.runs.push_back(shape_styled_run(context, text, whole, out.spans.front().style, probes));
        if (const auto& blank = out.spans.front().style.blank_advance)
            blank_glyphs(out.runs.back(), *blank);
    }

    std::vector<float> per_byte(text.size() + 1, 0);
    for (const ShapedRun& run : out.runs) {
        for (const ShapedGlyph& g : run.glyphs) {
            if (g.cluster <= text.size()) per_byte[g.cluster] += g.advance;
        }
    }
    out.prefix.assign(text.size() + 1, 0);
    for (std::size_t i = 0; i < text.size(); ++i) out.prefix[i + 1] = out.prefix[i] + per_byte[i];
    return out;
}

}  // namespace text
