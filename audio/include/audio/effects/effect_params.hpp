#pragma once
// The settings of every audio effect kind as parameters: the id of a setting is its position in
// its record's `fields()` order, and each has the range the session check accepts and the
// processors clamp to.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "document/audio_effect.hpp"

namespace audio {

enum class ParamKind : std::uint8_t {
    Number,  // any value in the range
    Count,   // a whole number: rounded half away from zero
    Switch,  // on when the value clamped to 0 ... 1 is at least 0.5
    Choice,  // an enumeration: clamped, then rounded half away from zero
};

struct ParamSpec {
    std::string_view name;  // the field's name in its record
    float min;
    float max;
    ParamKind kind;
};

// The parameters of the effect kind at `variant_index` (the `AudioEffect` alternative), in id
// order; empty past the last kind.
std::span<const ParamSpec> effect_params(std::size_t variant_index);

inline std::span<const ParamSpec> effect_params(const document::AudioEffect& effect) {
    return effect_params(effect.index());
}

// The value clamped to the parameter's range and rounded where it counts or chooses; none when
// it is not a number.
std::optional<float> clamp_param(const ParamSpec& spec, float value);

// Every number and count of the settings lies within its range (bounds inclusive; a value that
// is not a number fails). Switches and choices accept anything.
bool effect_settings_in_range(const document::AudioEffect& effect);

}  // namespace audio
