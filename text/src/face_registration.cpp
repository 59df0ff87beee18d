/*
 * Reads what matching needs from one face of a mapped font file and bundles it with ready HarfBuzz
 * objects. register_face turns away unusable faces first, then reads the axes, which
 * read_attributes combines with the OS/2 and post tables, axis defaults taking precedence.
 * has_colour_glyphs judges by the tables present, not glyph by glyph.
 */
#include "face_registration.hpp"

#include <hb-ot.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace text {
namespace {

// usWidthClass 1 to 9 as ratios of the normal width.
constexpr std::array<float, 9> width_classes = {0.5f,   0.625f, 0.75f, 0.875f, 1.0f,
                                                1.125f, 1.25f,  1.5f,  2.0f};

FaceAxes read_axes(hb_face_t* face) {
    FaceAxes axes;
    const unsigned int count = hb_ot_var_get_axis_count(face);
    std::vector<hb_ot_var_axis_info_t> infos(count);
    // HarfBuzz reads got as the room in the array and writes back how many entries it filled, so
    // the loop must run to got, not count.
    unsigned int got = count;
    hb_ot_var_get_axis_infos(face, 0, &got, infos.data());
    for (unsigned int i = 0; i < got; ++i) {
        const AxisRange range{infos[i].min_value, infos[i].default_value, infos[i].max_value};
        switch (infos[i].tag) {
            case HB_TAG('w', 'g', 'h', 't'):
                axes.weight = range;
                break;
            case HB_TAG('w', 'd', 't', 'h'):
                axes.width = range;
                break;
            case HB_TAG('i', 't', 'a', 'l'):
                axes.italic = range;
                break;
            case HB_TAG('s', 'l', 'n', 't'):
                axes.slant = range;
                break;
            default:
                break;
        }
    }
    return axes;
}

FaceAttributes read_attributes(hb_face_t* face, const FaceAxes& axes) {
    FaceAttributes attributes;
    const FaceTable os2_table = face_table(face, HB_TAG('O', 'S', '/', '2'));
    const FaceTable post_table = face_table(face, HB_TAG('p', 'o', 's', 't'));
    const auto os2 = read_os2(os2_table.reader);
    const auto post = read_post(post_table.reader);
    if (os2) {
        attributes.weight = std::clamp<std::uint16_t>(os2->weight_class, 1, 1000);
        // The check keeps the index in bounds: class 3 reads entry 2, which is 0.75, while class 0
        // or 10 leaves the default width.
        if (os2->width_class >= 1 && os2->width_class <= 9)
            attributes.width = width_classes[os2->width_class - 1];
        // The italic flag wins when a face sets both flags.
        if (os2->italic()) {
            attributes.style = FaceStyle::italic;
        } else if (os2->oblique()) {
            attributes.style = FaceStyle::oblique;
            // The post table counts angles counter-clockwise, so a lean to the right is negative
            // there: -12 is stored as 12.
            if (post && post->italic_angle != 0)
                attributes.oblique_angle = static_cast<float>(-post->italic_angle);
        }
    }
    // A variable face sits at its axis defaults until coordinates are set, so the default replaces
    // the OS/2 weight.
    if (axes.weight)
        attributes.weight =
            static_cast<std::uint16_t>(std::clamp(std::lround(axes.weight->fallback), 1L, 1000L));
    // Percent to ratio, so a default of 87.5 is stored as 0.875.
    if (axes.width) attributes.width = axes.width->fallback / 100.0f;
    return attributes;
}

}  // namespace

bool has_colour_glyphs(hb_face_t* face) {
    // Any non-empty COLR table is enough. After that the first table present decides alone: an
    // sbix table without strikes gives false, and CBLC is not looked at.
    if (!face_table(face, HB_TAG('C', 'O', 'L', 'R')).reader.empty()) return true;
    const FaceTable sbix = face_table(face, HB_TAG('s', 'b', 'i', 'x'));
    if (!sbix.reader.empty()) return sbix_has_strikes(sbix.reader);
    const FaceTable cblc = face_table(face, HB_TAG('C', 'B', 'L', 'C'));
    if (!cblc.reader.empty()) return bitmap_location_has_sizes(cblc.reader);
    const FaceTable eblc = face_table(face, HB_TAG('E', 'B', 'L', 'C'));
    return bitmap_location_has_sizes(eblc.reader);
}

std::optional<RegisteredFace> register_face(const MappedFontFile& file, unsigned int index) {
    // The HarfBuzz face takes its own reference to the blob, so the font data stays alive after
    // the caller lets go of the file.
    HbFace face(hb_face_create(file.blob.get(), index));
    if (!face_table(face.get(), HB_TAG('h', 'v', 'g', 'l')).reader.empty()) return std::nullopt;
    auto names = read_family_names(face_table(face.get(), HB_TAG('n', 'a', 'm', 'e')).reader);
    if (!names) return std::nullopt;
    hb_face_make_immutable(face.get());
    HbFont font(hb_font_create(face.get()));
    const int upem = static_cast<int>(hb_face_get_upem(face.get()));
    // With the scale set to the units per em, lengths come out in the face's own design units.
    hb_font_set_scale(font.get(), upem, upem);
    hb_font_make_immutable(font.get());
    const FaceAxes axes = read_axes(face.get());
    // Braced initialisers run left to right, so the reads through face.get() finish before face is
    // moved from. Moving it earlier in the list would hand them a null face.
    FamilyFace registered{read_attributes(face.get(), axes),
                          axes,
                          has_colour_glyphs(face.get()),
                          file.id,
                          index,
                          file.path,
                          std::move(face),
                          std::move(font)};
    return RegisteredFace{std::move(*names), std::move(registered)};
}

}  // namespace text
