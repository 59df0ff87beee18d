/*
 * Turns one run of UTF-8 text into scaled glyphs with HarfBuzz. The run goes to the shaper either
 * in place, with some of the text around it as context, or as a separate copy in capitals without
 * context. HarfBuzz reports clusters as offsets into whatever text it was given, so shape_run maps
 * them back to byte offsets in the paragraph on both paths. Feature ranges take the opposite way,
 * from offsets in the run to offsets in the shaped text. Tracking is added last, once the clusters
 * are final.
 */
#include "text/shaping.hpp"

#include <algorithm>
#include <cassert>
#include <memory>

#include "base/case_mapping.hpp"
#include "base/utf8.hpp"
#include "unicode_properties.hpp"

namespace text {
namespace {

constexpr int context_characters = 16;

// An offset at or past the end counts as no continuation byte, which is what stops the loops
// below.
bool continuation(std::string_view text, std::size_t at) {
    return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

// Moves an offset inside a character back to its first byte. In "aé", three bytes long, 2 becomes
// 1, while 3, the end, stays.
std::size_t character_floor(std::string_view text, std::size_t at) {
    at = std::min(at, text.size());
    while (at > 0 && continuation(text, at)) --at;
    return at;
}

std::size_t back_characters(std::string_view text, std::size_t at, int count) {
    for (; count > 0 && at > 0; --count) at = character_floor(text, at - 1);
    return at;
}

std::size_t forward_characters(std::string_view text, std::size_t at, int count) {
    for (; count > 0 && at < text.size(); --count) {
        ++at;
        while (continuation(text, at)) ++at;
    }
    return at;
}

bool turkic(const std::optional<std::string>& language) {
    return language && (language->starts_with("tr") || language->starts_with("az"));
}

// The run in capitals, with the offset (from start) of the source character of every byte.
struct Capitals {
    std::string text;
    // One entry for each byte of text, never decreasing, so it can be searched by bisection.
    std::vector<std::uint32_t> source;
};

// With a dotted capital, "ib" becomes a two-byte İ and a B, so source is 0, 0, 1.
Capitals capitals(std::string_view run, bool dotted_capital_i) {
    Capitals out;
    for (std::size_t at = 0; at < run.size();) {
        const std::size_t from = at;
        const auto c = base::decode_utf8(run, at);
        if (!c) {
            // A byte that does not decode is copied unchanged and stepped over, so the loop still
            // moves on.
            out.text.push_back(run[at++]);
        } else if (*c == U'i' && dotted_capital_i) {
            base::append_utf8(out.text, U'\u0130');
        } else {
            base::append_uppercase(out.text, *c);
        }
        // resize keeps the older entries and gives only the bytes just appended the offset of
        // their character.
        out.source.resize(out.text.size(), static_cast<std::uint32_t>(from));
    }
    return out;
}

struct BufferDeleter {
    void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
};

}  // namespace

std::vector<ShapedGlyph> shape_run(std::string_view text, std::size_t start, std::size_t end,
                                   const FontFace& face, const ShapeSettings& settings,
                                   std::uint8_t level) {
    assert(start <= end && end <= text.size());
    assert(!continuation(text, start) && !continuation(text, end));
    // Without assertions, offsets inside a character move back to its start and start is capped at
    // end, so end - start cannot wrap.
    end = character_floor(text, end);
    start = std::min(character_floor(text, start), end);
    std::vector<ShapedGlyph> glyphs;
    if (start == end) return glyphs;

    std::unique_ptr<hb_buffer_t, BufferDeleter> buffer(hb_buffer_create());
    hb_buffer_pre_allocate(buffer.get(), static_cast<unsigned int>(end - start));
    // Cluster values are offsets into the text handed over; `origin` is that text's place in
    // the paragraph, `source` maps them back when the text was converted.
    std::size_t origin = start;
    std::size_t item = 0;
    Capitals converted;
    const bool upper = settings.uppercase;
    if (upper) {
        converted = capitals(text.substr(start, end - start), turkic(settings.language));
        hb_buffer_add_utf8(buffer.get(), converted.text.data(), int(converted.text.size()), 0,
                           int(converted.text.size()));
    } else {
        // HarfBuzz sees these characters but makes no glyphs for them; they let letters at the
        // run's edges, as in Arabic, take their joined forms.
        origin = back_characters(text, start, context_characters);
        const std::size_t after = forward_characters(text, end, context_characters);
        item = start - origin;
        hb_buffer_add_utf8(buffer.get(), text.data() + origin, int(after - origin),
                           static_cast<unsigned int>(item), int(end - start));
    }
    hb_buffer_set_direction(buffer.get(), level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    if (settings.script)
        hb_buffer_set_script(buffer.get(), hb_script_from_iso15924_tag(settings.script));
    if (settings.language)
        hb_buffer_set_language(buffer.get(),
                               hb_language_from_string(settings.language->c_str(), -1));

    // With 16 bytes of context before the run, offset 3 becomes 19. In capitals it becomes the
    // first byte whose source is not before it: with source 0, 0, 1, offset 1 gives 2.
    const auto to_cluster = [&](std::uint32_t offset) -> unsigned int {
        if (offset == 0xFFFFFFFF) return HB_FEATURE_GLOBAL_END;
        if (!upper)
            return static_cast<unsigned int>(
                std::min<std::uint64_t>(std::uint64_t{offset} + item, HB_FEATURE_GLOBAL_END));
        const auto found =
            std::lower_bound(converted.source.begin(), converted.source.end(), offset);
        return static_cast<unsigned int>(found - converted.source.begin());
    };
    std::vector<hb_feature_t> features;
    for (const ShapeFeature& f : settings.features)
        features.push_back({f.tag, f.value, to_cluster(f.first), to_cluster(f.last)});

    // The plan comes from the face's plan cache (hb_shape_plan_create_cached2), keyed by the
    // segment properties, features and the instance's coordinates.
    if (!hb_shape_full(face.font.get(), buffer.get(), features.data(),
                       static_cast<unsigned int>(features.size()), nullptr))
        return glyphs;

    unsigned int count = 0;
    // Glyphs come in visual order, so in a right-to-left run the clusters fall as i grows.
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.get(), &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.get(), &count);
    const std::size_t converted_length = upper ? converted.text.size() : 0;
    glyphs.reserve(count);
    const float horizontal = settings.scale * settings.horizontal_factor;
    for (unsigned int i = 0; i < count; ++i) {
        std::uint64_t cluster;
        if (upper) {
            cluster =
                start +
                (infos[i].cluster < converted_length ? converted.source[infos[i].cluster] : 0);
        } else {
            cluster = origin + infos[i].cluster;
            // A cluster in the context would point outside the run, so it falls back to the run's
            // start.
            if (cluster < start || cluster >= end) cluster = start;
        }
        // HarfBuzz's y grows upwards and the offsets here grow downwards, hence the minus. The
        // flag marks glyphs before which a line break requires shaping again.
        ShapedGlyph glyph{
            cluster,
            infos[i].codepoint,
            float(positions[i].x_advance) * horizontal,
            float(positions[i].x_offset) * horizontal,
            -float(positions[i].y_offset) * settings.scale,
            (hb_glyph_info_get_glyph_flags(&infos[i]) & HB_GLYPH_FLAG_UNSAFE_TO_BREAK) != 0};
        std::size_t at = static_cast<std::size_t>(cluster);
        const auto c = base::decode_utf8(text, at);
        // A zero advance also keeps these characters out of the tracking below.
        if (c && is_invisible_control(*c)) glyph.advance = 0;
        glyphs.push_back(glyph);
    }
    if (settings.tracking != 0) {
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            // Only the last glyph of a cluster is widened, so tracking does not pull a letter and
            // its marks apart.
            const bool ends_cluster =
                i + 1 == glyphs.size() || glyphs[i + 1].cluster != glyphs[i].cluster;
            if (ends_cluster && glyphs[i].advance > 0) glyphs[i].advance += settings.tracking;
        }
    }
    return glyphs;
}

}  // namespace text
