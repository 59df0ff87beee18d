/*
 * Turns a run style into the size, baseline, features and face that shape_run needs, and returns
 * the glyphs together with those values. Axis settings are resolved first to a variation instance,
 * which is built once and then shared through the context's cache. Optical kerning works on the
 * finished glyphs, because it measures the gaps their advances leave.
 */
#include "text/styled_shaping.hpp"

#include <hb-ot.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "table_reader.hpp"
#include "text_context_state.hpp"
#include "variation_coordinates.hpp"

namespace text {
namespace {

constexpr std::uint8_t real_or_synthetic_small_caps = 2;
constexpr std::uint8_t all_small_caps = 3;

// The face id of a variation instance: the face's own mixed with every setting in order.
std::uint64_t mixed_face_id(std::uint64_t id, std::span<const FontVariation> settings) {
    for (const FontVariation& v : settings) {
        // The rotation makes the order of settings count. Tag and value fill separate halves of
        // the word; an empty list leaves the id as it was.
        id = std::rotl(id, 13) ^
             (std::uint64_t{v.tag} | std::uint64_t{std::bit_cast<std::uint32_t>(v.value)} << 32);
    }
    return id;
}

// The face at the style's axis settings, all other axes at their defaults.
SharedFontFace variation_instance(TextContext& context, const FontFace& face,
                                  std::span<const FontVariation> settings) {
    TextContext::State& state = context.state();
    // The angle counts only with has_skew set, so an unused one does not split the cache.
    VariationKey key{face.face_id,
                     face.face_index,
                     face.embolden,
                     face.has_skew,
                     face.has_skew ? face.skew_angle : 0.0f,
                     {}};
    // Bits compare equal even for NaN, which as a float would never find its own entry.
    for (const FontVariation& v : settings)
        key.settings.push_back({v.tag, std::bit_cast<std::uint32_t>(v.value)});
    if (const SharedFontFace* cached = state.variations.find(key)) return *cached;
    hb_face_t* hb_face = hb_font_get_face(face.font.get());
    const unsigned int count = hb_ot_var_get_axis_count(hb_face);
    std::vector<hb_ot_var_axis_info_t> axes(count);
    // Goes in as the room in axes and comes back as the number of entries written.
    unsigned int got = count;
    hb_ot_var_get_axis_infos(hb_face, 0, &got, axes.data());
    axes.resize(got);
    std::vector<AxisSetting> axis_settings;
    for (const FontVariation& v : settings) axis_settings.push_back({v.tag, v.value});
    // Owns the table's bytes, so it has to live until the coordinates are computed.
    const FaceTable avar = face_table(hb_face, HB_TAG('a', 'v', 'a', 'r'));
    std::vector<int> coordinates = normalized_coordinates(axes, axis_settings, avar.reader);
    HbFont font(hb_font_create(hb_face));
    const int upem = static_cast<int>(hb_face_get_upem(hb_face));
    // One unit of scale per font unit, so advances and extents come out in font units and
    // settings.scale can convert them.
    hb_font_set_scale(font.get(), upem, upem);
    if (!coordinates.empty())
        hb_font_set_var_coords_normalized(font.get(), coordinates.data(),
                                          static_cast<unsigned int>(coordinates.size()));
    // Frozen before it is shared, since every later user of the cache entry gets this same font.
    hb_font_make_immutable(font.get());
    SharedFontFace instance =
        build_font_face(std::move(font), std::move(coordinates),
                        {mixed_face_id(face.face_id, settings), face.face_index, face.family_name,
                         face.embolden, face.skew_angle, face.has_skew});
    state.variations.map.emplace(std::move(key), instance);
    return instance;
}

// The smallest float above zero, so comparing with >= here means greater than zero.
constexpr float smallest_positive = 0x1p-149f;

// Moves each pair half of the way to a gap of 0.06 of the size, within limits. At size 100 a gap
// of 10 changes the advance by (6 - 10) / 2 = -2; a gap of -4 asks for 5 and gets 4.
void optical_kerning(std::vector<ShapedGlyph>& glyphs, const FontFace& face, float s, float size) {
    const float target = 0.06f * size, low = -0.08f * size, high = 0.04f * size;
    const std::vector<ShapedGlyph> shaped = glyphs;
    for (std::size_t i = 0; i + 1 < shaped.size(); ++i) {
        if (shaped[i].cluster == shaped[i + 1].cluster) continue;
        hb_glyph_extents_t a, b;
        if (!hb_font_get_glyph_extents(face.font.get(), shaped[i].glyph, &a) ||
            !hb_font_get_glyph_extents(face.font.get(), shaped[i + 1].glyph, &b))
            continue;
        // Glyphs without ink, such as spaces, have no edge to measure from, so their pairs keep
        // the advance.
        if (!(a.width > 0) || !(float(b.width) >= smallest_positive)) continue;
        // The room after the first glyph's ink plus the room before the second's.
        const float gap =
            (shaped[i].advance - float(a.x_bearing + a.width) * s) + float(b.x_bearing) * s;
        glyphs[i].advance += std::clamp((target - gap) * 0.5f, low, high);
    }
}

}  // namespace

ShapedRun shape_styled_run(TextContext& context, std::string_view text, const FontRun& run,
                           const RunStyle& style, SmallCapsProbes& probes) {
    const FontFace& run_face = *run.face;
    float size = std::clamp(style.size, 0.1f, 10000.0f);
    // Baseline offsets grow downwards, so raising the text makes this negative.
    float baseline = -style.baseline_shift;
    if (style.vertical_position == 1) {
        // The shift uses the size before it is reduced: at size 20, a shift of 0.35 and a scale of
        // 0.6 give -7 and size 12.
        baseline -= run_face.superscript_shift * size;
        size *= run_face.superscript_scale;
    } else if (style.vertical_position != 0) {
        baseline = run_face.subscript_shift * size - style.baseline_shift;
        size *= run_face.subscript_scale;
    }
    // An x-height of 500 and a cap height of 700 give 0.71. A cap height of zero is taken as 1,
    // and the clamp then limits the result.
    if (run.synthetic_small_caps)
        size *= std::clamp(run_face.x_height / std::max(run_face.cap_height, 1.0f), 0.6f, 0.85f);

    ShapeSettings settings;
    const auto feature = [&](char a, char b, char c, char d, std::uint32_t value) {
        settings.features.push_back({HB_TAG(a, b, c, d), value, 0, 0xFFFFFFFF});
    };
    // Any non-zero value turns off the font's own kerning; only 1 adds the optical kerning below.
    if (style.optical_kerning != 0) feature('k', 'e', 'r', 'n', 0);
    if (style.ligatures == 0) {
        feature('l', 'i', 'g', 'a', 0);
        feature('c', 'l', 'i', 'g', 0);
    }
    if ((style.caps == real_or_synthetic_small_caps || style.caps == all_small_caps) &&
        probe_small_caps(run_face, probes)) {
        feature('s', 'm', 'c', 'p', 1);
        if (style.caps == all_small_caps) feature('c', '2', 's', 'c', 1);
    }
    // HarfBuzz lets the later of two settings for one tag win, so the style's own features
    // override those above.
    for (const FontFeature& f : style.features)
        settings.features.push_back({f.tag, f.value, 0, 0xFFFFFFFF});

    SharedFontFace face = style.variations.empty()
                              ? run.face
                              : variation_instance(context, run_face, style.variations);
    const float horizontal = std::clamp(style.horizontal_scale, 0.1f, 10.0f);
    settings.language = style.language;
    settings.script = run.script;
    settings.scale = size / run_face.units_per_em;
    settings.horizontal_factor = horizontal;
    // Thousandths of the style's full size, not the reduced one: size 20 with tracking 50 adds 1,
    // also in superscripts.
    settings.tracking = style.size * style.tracking / 1000 * horizontal;
    settings.uppercase = style.caps == 1 || run.synthetic_small_caps;

    std::vector<ShapedGlyph> glyphs =
        shape_run(text, run.start, run.end, *face, settings, run.level);
    if (style.optical_kerning == 1 && glyphs.size() >= 2)
        optical_kerning(glyphs, *face, settings.scale * horizontal, size);
    return {std::move(face),
            std::move(glyphs),
            std::move(settings),
            run.start,
            run.end,
            run.span,
            size,
            baseline,
            horizontal,
            run.level};
}

}  // namespace text
