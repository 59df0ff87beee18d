/*
 * Reads a track's ducking amount and effect chain from its JSON extras. Missing or wrongly shaped
 * values read as zero, null or an unset flag instead of raising an error.
 */
#include "vantor_app/editor/state/track_sound.hpp"

#include <algorithm>
#include <cmath>

namespace vantor_app::editor {

double duck_amount(const base::JsonObject& extras) {
    const base::JsonValue* v = extras.find("duck_db");
    if (!v || !v->is_number()) return 0;
    const std::optional<double> db = v->as_double();
    // NaN would pass through the clamp, so it is turned away first. A stored 52 becomes 40, and -6
    // becomes 0.
    if (!db || !std::isfinite(*db)) return 0;
    return std::clamp(*db, 0.0, 40.0);
}

// The tag is either the "effect" string of an object or the leading string of an array.
std::optional<std::string_view> stored_effect_tag(const base::JsonValue& entry) {
    if (const base::JsonObject* o = entry.as_object()) {
        if (const base::JsonValue* tag = o->find("effect"); tag && tag->as_string())
            return *tag->as_string();
        return std::nullopt;
    }
    if (const base::JsonArray* a = entry.as_array(); a && !a->empty() && (*a)[0].as_string())
        return *(*a)[0].as_string();
    return std::nullopt;
}

const base::JsonArray* stored_chain(const base::JsonObject& extras) {
    const base::JsonValue* v = extras.find("effects");
    return v ? v->as_array() : nullptr;
}

// Flag p stands for preset_tags[p]; repeated effects set it once more, and unknown tags are
// skipped.
std::array<bool, 5> presets_present(const base::JsonObject& extras) {
    std::array<bool, 5> present{};
    if (const base::JsonArray* chain = stored_chain(extras))
        for (const base::JsonValue& entry : *chain)
            if (const auto tag = stored_effect_tag(entry))
                for (std::size_t p = 0; p < preset_tags.size(); ++p)
                    if (*tag == preset_tags[p]) present[p] = true;
    return present;
}

}  // namespace vantor_app::editor
