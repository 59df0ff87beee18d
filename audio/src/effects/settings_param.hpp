#pragma once
// Setting one field of an effect's settings record by its parameter id, clamped as the
// parameter table says.

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "audio/effects/effect_params.hpp"

namespace audio {

// The variant index of a settings record.
template <class Settings>
constexpr std::size_t settings_index() {
    return document::AudioEffect(Settings{}).index();
}

// False for an id past the record's fields; true otherwise, the field changed unless the
// value is not a number.
template <class Settings>
bool assign_param(Settings& settings, std::uint64_t id, float value) {
    const auto specs = effect_params(settings_index<Settings>());
    if (id >= specs.size()) return false;
    const auto v = clamp_param(specs[id], value);
    if (!v) return true;
    std::uint64_t i = 0;
    Settings::fields(settings, [&](auto, auto& field) {
        if (i++ != id) return;
        using F = std::remove_cvref_t<decltype(field)>;
        if constexpr (std::is_same_v<F, bool>)
            field = *v >= 0.5f;
        else if constexpr (std::is_enum_v<F>)
            field = static_cast<F>(static_cast<int>(*v));
        else
            field = static_cast<F>(*v);
    });
    return true;
}

// 10^(dB / 20); 0 at -144 dB and below.
inline float floor_gain(float db) {
    return db <= -144 ? 0.0f : std::pow(10.0f, db / 20);
}

// The one-pole coefficient of a time in milliseconds.
inline float time_coefficient(float ms, float sample_rate) {
    return std::exp(-1.0f / (ms * 0.001f * sample_rate));
}

// At most this many channels have state of their own.
inline constexpr std::size_t kMaxChannels = 8;

}  // namespace audio
