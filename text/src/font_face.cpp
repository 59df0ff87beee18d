/*
 * Turns a HarfBuzz font into a FontFace with its metrics filled in. Raw values come from the OS/2,
 * hhea and post tables; Metrics adds the instance's variation delta to them, and line_metrics
 * picks the table that decides ascent, descent and line gap. Missing underline, strikeout,
 * cap-height and x-height values are derived from units_per_em or the ascent, so those two are set
 * first. The font itself moves into the result at the end.
 */
#include "text/font_face.hpp"

#include <hb-ot.h>

#include <algorithm>
#include <cmath>

#include "face_registration.hpp"
#include "font_tables.hpp"

namespace text {
namespace {

// Borrows the font, so it must not outlive it. The deltas are in unscaled design units and
// therefore add straight onto table values; a font without variations gets zero.
class Metrics {
  public:
    explicit Metrics(hb_font_t* font) : font_(font) {}
    // A raw table value with the instance's metrics variation for `tag` added.
    float varied(float raw, hb_ot_metrics_tag_t tag) const {
        return raw + hb_ot_metrics_get_variation(font_, tag);
    }

  private:
    hb_font_t* font_;
};

struct LineMetrics {
    float ascent;
    float descent;
    float line_gap;
};

// Ascent and descent come from one source, never a mix. Typo values win outright when the OS/2
// flag asks for them, even if zero; otherwise hhea, then typo, are taken only if ascent or descent
// is non-zero after variation.
LineMetrics line_metrics(const Metrics& m, const std::optional<Os2Table>& os2,
                         const std::optional<VerticalMetrics>& hhea, float upem) {
    const auto varied = [&](const VerticalMetrics& v) {
        return LineMetrics{m.varied(v.ascender, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER),
                           m.varied(v.descender, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER),
                           m.varied(v.line_gap, HB_OT_METRICS_TAG_HORIZONTAL_LINE_GAP)};
    };
    const auto non_zero = [](const LineMetrics& l) { return l.ascent != 0 || l.descent != 0; };
    if (os2 && os2->use_typo_metrics()) return varied(os2->typo);
    if (hhea && non_zero(varied(*hhea))) return varied(*hhea);
    if (os2 && non_zero(varied(os2->typo))) return varied(os2->typo);
    // Win descent is unsigned and counts downwards, while the typo and hhea descenders are signed;
    // the caller's abs() evens that out. This source has no line gap.
    if (os2) {
        return {m.varied(os2->win_ascent, HB_OT_METRICS_TAG_HORIZONTAL_CLIPPING_ASCENT),
                m.varied(os2->win_descent, HB_OT_METRICS_TAG_HORIZONTAL_CLIPPING_DESCENT), 0};
    }
    if (hhea) return varied(*hhea);
    // With neither table, an em of 1000 gives ascent 800 and descent 200.
    return {0.8f * upem, 0.2f * upem, 0};
}

}  // namespace

bool FontFace::maps(char32_t c) const {
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(font.get(), c, &glyph);
}

SharedFontFace build_font_face(HbFont font, std::vector<int> coordinates, FaceIdentity identity) {
    // Borrowed from the font, with no reference taken.
    hb_face_t* face = hb_font_get_face(font.get());
    const FaceTable os2_table = face_table(face, HB_TAG('O', 'S', '/', '2'));
    const FaceTable hhea_table = face_table(face, HB_TAG('h', 'h', 'e', 'a'));
    const FaceTable post_table = face_table(face, HB_TAG('p', 'o', 's', 't'));
    const auto os2 = read_os2(os2_table.reader);
    const auto hhea = read_hhea(hhea_table.reader);
    const auto post = read_post(post_table.reader);
    const Metrics m(font.get());

    auto f = std::make_shared<FontFace>();
    // upem divides the script sizes below, so the floor of 16 also keeps the divisor away from
    // zero.
    f->units_per_em = std::max(16.0f, float(hb_face_get_upem(face)));
    const float upem = f->units_per_em;
    const LineMetrics line = line_metrics(m, os2, hhea, upem);
    // Both are stored as magnitudes: a descender of -200 becomes 200. A negative line gap becomes
    // 0.
    f->ascent = std::abs(line.ascent);
    f->descent = std::abs(line.descent);
    f->line_gap = std::max(0.0f, line.line_gap);

    if (post) {
        f->underline_position =
            m.varied(post->underline_position, HB_OT_METRICS_TAG_UNDERLINE_OFFSET);
        f->underline_thickness =
            m.varied(post->underline_thickness, HB_OT_METRICS_TAG_UNDERLINE_SIZE);
    } else {
        // Positions are relative to the baseline, positive upwards, so the underline falls below
        // it and the strikeout fallback above.
        f->underline_position = -0.1f * upem;
        f->underline_thickness = 0.05f * upem;
    }
    if (os2) {
        f->strikeout_position =
            m.varied(os2->strikeout_position, HB_OT_METRICS_TAG_STRIKEOUT_OFFSET);
        f->strikeout_thickness = m.varied(os2->strikeout_size, HB_OT_METRICS_TAG_STRIKEOUT_SIZE);
    } else {
        f->strikeout_position = 0.3f * upem;
        f->strikeout_thickness = 0.05f * upem;
    }
    // Applied after variation and to the fallbacks too: at an em of 16 the fallback thickness is
    // 0.8 and becomes 1.
    f->underline_thickness = std::max(1.0f, f->underline_thickness);
    f->strikeout_thickness = std::max(1.0f, f->strikeout_thickness);

    // Half the smallest positive float, so as a double it lets every positive size through and
    // stops zero and negative ones. A rejected size leaves that script's scale and shift at their
    // FontFace defaults.
    constexpr double smallest = 0x1p-150;
    if (os2) {
        const float size =
            m.varied(os2->superscript_y_size, HB_OT_METRICS_TAG_SUPERSCRIPT_EM_Y_SIZE);
        if (size > smallest) {
            f->superscript_scale = size / upem;
            f->superscript_shift =
                m.varied(os2->superscript_y_offset, HB_OT_METRICS_TAG_SUPERSCRIPT_EM_Y_OFFSET) /
                upem;
        }
        const float sub = m.varied(os2->subscript_y_size, HB_OT_METRICS_TAG_SUBSCRIPT_EM_Y_SIZE);
        if (sub > smallest) {
            f->subscript_scale = sub / upem;
            // The subscript shift loses its sign, while the superscript shift above keeps it.
            f->subscript_shift = std::abs(
                m.varied(os2->subscript_y_offset, HB_OT_METRICS_TAG_SUBSCRIPT_EM_Y_OFFSET) / upem);
        }
    }
    // OS/2 versions 0 and 1 have neither height. The fallbacks need f->ascent already made
    // positive: 800 gives 720 and 480.
    f->cap_height = os2 && os2->cap_height
                        ? m.varied(*os2->cap_height, HB_OT_METRICS_TAG_CAP_HEIGHT)
                        : 0.9f * f->ascent;
    f->x_height = os2 && os2->x_height ? m.varied(*os2->x_height, HB_OT_METRICS_TAG_X_HEIGHT)
                                       : 0.6f * f->ascent;

    f->colour_glyphs = has_colour_glyphs(face);
    f->font = std::move(font);
    f->coordinates = std::move(coordinates);
    f->family_name = std::move(identity.family_name);
    f->face_id = identity.face_id;
    f->face_index = identity.face_index;
    f->embolden = identity.embolden;
    f->skew_angle = identity.skew_angle;
    f->has_skew = identity.has_skew;
    return f;
}

}  // namespace text
