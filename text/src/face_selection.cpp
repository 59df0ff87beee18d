/*
 * Turns a span's style into a font face that can be shaped with. select_face gathers candidate
 * faces from the named or substituted families and the sans-serif ones, picks a winner among those
 * equal to the closest, and passes it to instantiate_face, which applies the axis values and
 * builds the face. Both look in their own cache in the context's state first. select_face also
 * uses that state's families, attributes and candidates as scratch lists.
 */
#include "text/face_selection.hpp"

#include <hb-ot.h>

#include "text_context_state.hpp"
#include "variation_coordinates.hpp"

namespace text {
namespace {

constexpr std::size_t most_candidates = 8;

// Translates the synthesis flags into axis values. Italic and slant exclude each other here, so a
// face never leans through both axes at once.
std::vector<AxisSetting> axis_settings(const Synthesis& s) {
    std::vector<AxisSetting> settings;
    if (s.flags & Synthesis::set_width) settings.push_back({HB_TAG('w', 'd', 't', 'h'), s.width});
    if (s.flags & Synthesis::set_weight) settings.push_back({HB_TAG('w', 'g', 'h', 't'), s.weight});
    if (s.flags & Synthesis::set_italic) {
        settings.push_back({HB_TAG('i', 't', 'a', 'l'), 1.0f});
    } else if (s.flags & Synthesis::set_slant) {
        settings.push_back({HB_TAG('s', 'l', 'n', 't'), s.slant});
    }
    return settings;
}

std::uint32_t glyph_count(const FontCollection& collection, const FaceCandidate& candidate) {
    return hb_face_get_glyph_count(
        collection.family(candidate.family).faces[candidate.face].face.get());
}

// Same family and equal registered attributes, as when two files supply the same regular face.
bool twins(const FontCollection& collection, const FaceCandidate& a, const FaceCandidate& b) {
    return a.family == b.family && collection.family(a.family).faces[a.face].attributes ==
                                       collection.family(b.family).faces[b.face].attributes;
}

}  // namespace

SharedFontFace instantiate_face(TextContext& context, const FaceCandidate& candidate) {
    TextContext::State& state = context.state();
    const FontFamily& family = state.collection->family(candidate.family);
    const FamilyFace& face = family.faces[candidate.face];
    // The synthesis is part of the key, so one variable face asked for at 400 and at 700 gives two
    // instances.
    const InstanceKey key{face.file_id, face.index, candidate.synthesis};
    if (const SharedFontFace* cached = state.instances.find(key)) return *cached;
    // A face without glyphs gives null and leaves no entry in the instance cache, so callers must
    // handle a null face.
    if (hb_face_get_glyph_count(face.face.get()) == 0) return nullptr;

    std::vector<int> coordinates;
    const auto settings = axis_settings(candidate.synthesis);
    // With no axis to set, the coordinates stay empty and the font keeps its axis defaults.
    if (!settings.empty()) {
        const unsigned int count = hb_ot_var_get_axis_count(face.face.get());
        std::vector<hb_ot_var_axis_info_t> axes(count);
        unsigned int got = count;
        hb_ot_var_get_axis_infos(face.face.get(), 0, &got, axes.data());
        axes.resize(got);
        const FaceTable avar = face_table(face.face.get(), HB_TAG('a', 'v', 'a', 'r'));
        coordinates = normalized_coordinates(axes, settings, avar.reader);
    }
    // Coordinates belong to the hb_font, and the registered one is immutable and shared, so each
    // instance gets its own font over the same hb_face.
    HbFont font(hb_font_create(face.face.get()));
    const int upem = static_cast<int>(hb_face_get_upem(face.face.get()));
    hb_font_set_scale(font.get(), upem, upem);
    if (!coordinates.empty())
        hb_font_set_var_coords_normalized(font.get(), coordinates.data(),
                                          static_cast<unsigned int>(coordinates.size()));
    hb_font_make_immutable(font.get());
    const std::int8_t skew = candidate.synthesis.skew;
    SharedFontFace instance = build_font_face(
        std::move(font), std::move(coordinates),
        {face.file_id, face.index, family.name,
         (candidate.synthesis.flags & Synthesis::embolden) != 0, float(skew), skew != 0});
    state.instances.map.insert_or_assign(key, instance);
    return instance;
}

SharedFontFace select_face(TextContext& context, const RunStyle& style) {
    TextContext::State& state = context.state();
    const FaceKey key{style.family, style.weight, style.width, style.style};
    // The test is on the pointer to the entry, not the face inside it, so a stored null also ends
    // the lookup.
    if (const SharedFontFace* cached = state.faces.find(key)) return *cached;

    const FontCollection& collection = *state.collection;
    state.families.clear();
    if (const auto id = collection.find_family(style.family)) {
        state.families.push_back(*id);
    } else {
        state.families = collection.substitute_families(style.family);
    }
    // The sans-serif families always follow, so a name that finds nothing still gets a face where
    // one of them is installed.
    for (FamilyId id : collection.generic_families(GenericFamily::sans_serif))
        state.families.push_back(id);
    state.attributes = query_attributes(style.weight, style.width, style.style);

    state.candidates.clear();
    for (FamilyId id : state.families) {
        list_faces_by_closeness(collection.family(id), id, state.attributes, state.candidates);
        // Stops after the family that reaches the limit; the cut below then drops that family's
        // least close faces.
        if (state.candidates.size() >= most_candidates) break;
    }
    if (state.candidates.size() > most_candidates) state.candidates.resize(most_candidates);
    if (state.candidates.empty()) {
        state.faces.map.emplace(key, nullptr);
        return nullptr;
    }
    const FaceCandidate* winner = nullptr;
    std::uint32_t most_glyphs = 0;
    for (const FaceCandidate& candidate : state.candidates) {
        // The front candidate is its own twin, so a winner is certain once the list is not empty.
        if (!twins(collection, candidate, state.candidates.front())) continue;
        const std::uint32_t glyphs = glyph_count(collection, candidate);
        // Ties go to the later face: with counts of 300, 900 and 900 the third one wins.
        if (!winner || glyphs >= most_glyphs) {
            winner = &candidate;
            most_glyphs = glyphs;
        }
    }
    // winner points into state.candidates, so instantiate_face must not refill that list while it
    // runs.
    SharedFontFace face = instantiate_face(context, *winner);
    state.faces.map.emplace(key, face);
    return face;
}

}  // namespace text
