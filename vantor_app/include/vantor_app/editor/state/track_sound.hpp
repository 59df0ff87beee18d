#pragma once
// What a track's stored extras say about its sound: the music-under-speech amount and which of
// the mixer's five sound presets its stored effects hold.

#include <array>
#include <optional>
#include <string_view>

#include "base/json_value.hpp"

namespace vantor_app::editor {

// "duck_db" when it is an integer or floating JSON number with a finite value, held within
// 0 .. 40; otherwise (absent too) 0.
double duck_amount(const base::JsonObject& extras);

// The effect tag of a stored chain entry: its "effect" text, or the first element of its array
// form; none for anything else.
std::optional<std::string_view> stored_effect_tag(const base::JsonValue& entry);

// The stored "effects" array; none when absent or not an array.
const base::JsonArray* stored_chain(const base::JsonObject& extras);

// The five presets in order: Clear voice, Even volume, Softer S sounds, Remove hum, Room
// sound, with the tags of the effects they add.
inline constexpr std::array<std::string_view, 5> preset_tags{"equalizer", "compressor", "de_esser",
                                                             "hum_removal", "reverb"};
// Whether the stored "effects" array holds an entry of each preset's tag; entries that do not
// read as effects take nothing away.
std::array<bool, 5> presets_present(const base::JsonObject& extras);

}  // namespace vantor_app::editor
