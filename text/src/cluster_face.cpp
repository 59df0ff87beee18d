/*
 * Finds a face for a character that its span's own face cannot draw, and tests whether a face
 * answers the small capitals feature. face_for_cluster tries the span face, then the fallback
 * cache, and only then runs search_fallback, whose find instantiate_face turns into a usable face.
 * The search fills state.families stage by stage and first_mapping walks that list with
 * state.attributes, so both must be set before each walk. These members are scratch space in the
 * context's state, overwritten by the next search.
 */
#include "text/cluster_face.hpp"

#include <algorithm>
#include <array>

#include "base/utf8.hpp"
#include "fallback_key.hpp"
#include "text/face_selection.hpp"
#include "text/shaping.hpp"
#include "text/unicode_script.hpp"
#include "text_context_state.hpp"

namespace text {
namespace {

// Characters that stay in the span's face whether it maps them or not.
bool kept_in_span_face(char32_t c) {
    // Covers controls, the soft hyphen, zero-width space and joiners, line and paragraph
    // separators and U+FEFF. Without this, a tab that the face does not map would start a fallback
    // search.
    return base::is_white_space(c) || c <= 0x1F || (c >= 0x7F && c <= 0x9F) || c == 0xAD ||
           (c >= 0x200B && c <= 0x200D) || c == 0x2028 || c == 0x2029 || c == 0xFEFF;
}

// An emoji needs colour glyphs as well as a mapping, so a text face with a plain outline for it is
// passed over. The kept characters get no exemption in that case.
bool span_face_draws(const FontFace& face, char32_t c, bool emoji) {
    if (emoji) return face.colour_glyphs && face.maps(c);
    return kept_in_span_face(c) || face.maps(c);
}

// Slot order is search order in the last stage, so a sans-serif family that maps a symbol beats a
// math family.
constexpr std::array<GenericFamily, 6> symbol_slots = {
    GenericFamily::sans_serif, GenericFamily::system_ui, GenericFamily::serif,
    GenericFamily::emoji,      GenericFamily::math,      GenericFamily::monospace};

// The named symbol families; "Noto Sans Symbols2" is how Debian's font spells the family.
constexpr std::array<const char*, 12> symbol_families = {
    "Apple Symbols",     "Segoe UI Symbol",     "Segoe UI Historic",  "Arial Unicode MS",
    "Noto Sans Symbols", "Noto Sans Symbols 2", "Noto Sans Symbols2", "Noto Sans Math",
    "DejaVu Sans",       "STIX Two Text",       "Cambria Math",       "LastResort"};

void append_family(std::vector<FamilyId>& families, FamilyId id) {
    if (std::find(families.begin(), families.end(), id) == families.end()) families.push_back(id);
}

// Asks the collection once per key and keeps the answer, even an empty list, so later characters
// with the same script and locale skip the fontconfig query.
const std::vector<FamilyId>& fallback_families(TextContext::State& state, const FallbackKey& key) {
    auto found = state.fallback_families.find(key);
    if (found == state.fallback_families.end()) {
        found = state.fallback_families
                    .emplace(key, state.collection->fallback_families(fontconfig_language(key)))
                    .first;
    }
    return found->second;
}

// The first face, family by family and within a family in the matcher's order, that maps c.
std::optional<FaceCandidate> first_mapping(TextContext::State& state, char32_t c) {
    const FontCollection& collection = *state.collection;
    for (FamilyId id : state.families) {
        const FontFamily& family = collection.family(id);
        state.candidates.clear();
        list_faces_by_closeness(family, id, state.attributes, state.candidates);
        for (const FaceCandidate& candidate : state.candidates) {
            // The test uses the registered font, so no instance is built for a face that fails it.
            if (family.faces[candidate.face].maps(c)) return candidate;
        }
    }
    return std::nullopt;
}

std::optional<FaceCandidate> search_fallback(TextContext::State& state, char32_t c, bool emoji,
                                             const std::optional<std::string>& language) {
    const FontCollection& collection = *state.collection;
    if (emoji) {
        const auto slot = collection.generic_families(GenericFamily::emoji);
        state.families.assign(slot.begin(), slot.end());
        // An emoji that no family of the slot maps falls through to the script and symbol stages,
        // which do not ask for colour.
        if (auto found = first_mapping(state, c)) return found;
    }
    const std::uint32_t script = script_of(c);
    // Common, inherited and unknown characters name no script to ask about, so they go straight to
    // the symbol stage.
    if (script != common_script && script != inherited_script && script != unknown_script) {
        state.families.clear();
        for (FamilyId id : fallback_families(state, fallback_key(script, language)))
            append_family(state.families, id);
        // The Han list without a locale follows the script's own. For a Cyrillic character the
        // order is the "ru" list, then whatever families the "zh-cn" list adds.
        for (FamilyId id :
             fallback_families(state, FallbackKey{make_tag('H', 'a', 'n', 'i'), std::nullopt}))
            append_family(state.families, id);
        if (auto found = first_mapping(state, c)) return found;
    }
    state.families.clear();
    for (GenericFamily slot : symbol_slots) {
        for (FamilyId id : collection.generic_families(slot)) append_family(state.families, id);
    }
    for (const char* name : symbol_families) {
        if (const auto id = collection.find_family(name)) append_family(state.families, *id);
    }
    return first_mapping(state, c);
}

}  // namespace

SharedFontFace face_for_cluster(TextContext& context, const RunStyle& span,
                                const SharedFontFace& span_face, char32_t c, bool emoji) {
    if (span_face && span_face_draws(*span_face, c, emoji)) return span_face;
    TextContext::State& state = context.state();
    const FallbackCacheKey key{span.language, c, emoji, span.weight, span.style};
    if (const SharedFontFace* cached = state.fallbacks.find(key)) return *cached;
    state.attributes = query_attributes(span.weight, span.width, span.style);
    const auto found = search_fallback(state, c, emoji, span.language);
    SharedFontFace face = found ? instantiate_face(context, *found) : nullptr;
    // A null face is stored too, so a character that nothing maps is not searched for again under
    // the same key.
    state.fallbacks.map.emplace(key, face);
    return face;
}

// Answers are kept by face id and index alone, so instances of one face that differ only in weight
// or slant share an answer.
bool probe_small_caps(const FontFace& face, SmallCapsProbes& probes) {
    const FaceInFile key{face.face_id, face.face_index};
    for (const auto& [probed, answer] : probes) {
        if (probed == key) return answer;
    }
    ShapeSettings settings;
    settings.script = make_tag('L', 'a', 't', 'n');
    settings.features.push_back({HB_TAG('s', 'm', 'c', 'p'), 1, 0, 0xFFFFFFFF});
    const auto with = shape_run("a", 0, 1, face, settings, 0);
    // The second shaping must run without the feature to give the glyph to compare with. A face
    // without small capitals yields the same glyph twice and answers false.
    settings.features.clear();
    const auto without = shape_run("a", 0, 1, face, settings, 0);
    const bool answer =
        !with.empty() && (without.empty() || with.front().glyph != without.front().glyph);
    probes.emplace_back(key, answer);
    return answer;
}

}  // namespace text
