#pragma once
// Animated values: keys checked and built into an animation, and the animation's numbers at any
// time in seconds (hold, linear and eased segments, straight or curved paths timed by distance,
// repeats before the first and after the last key, optional noise).
//
// An animation is immutable once built, except for its evaluation cache, which the first sample
// builds once (other threads sampling meanwhile wait for it) and every later sample reads
// without a lock.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "compositor/number_list.hpp"
#include "compositor/value_kinds.hpp"
#include "raster/raster_error.hpp"

namespace compositor {

// How the segment that starts at a key runs.
enum class KeyInterpolation : std::uint8_t { Linear = 0, Bezier = 1, Hold = 2 };

template <class Kind>
struct AnimationKey {
    using Value = typename Kind::Value;
    // Tangents of a spatial animation's path into and out of the key, replacing the automatic
    // ones.
    std::optional<Value> in_tangent;
    std::optional<Value> out_tangent;
    // Seconds on the caller's time line.
    double time = 0;
    Value value{};
    // Value units per second, and how far (0..1 of the segment) each ease reaches.
    double ease_in_speed = 0;
    double ease_in_influence = 1.0 / 3.0;
    double ease_out_speed = 0;
    double ease_out_influence = 1.0 / 3.0;
    // The speeds come from the neighbouring keys.
    bool auto_ease = false;
    // Building makes the out speed equal to the in speed.
    bool tie_speeds = false;
    // The key is moved in time so that the value changes at an even rate.
    bool roving = false;
    // The segment that ends at this key is eased.
    bool eased_in = false;
    KeyInterpolation interpolation = KeyInterpolation::Linear;
};

// Fractal noise added to every number: octaves of a lattice gradient noise in time.
struct Noise {
    // Cycles per second of the first octave.
    double frequency = 1;
    // In value units.
    double amplitude = 0;
    // Weight factor of each further octave.
    double persistence = 0.5;
    // 0 counts as 1.
    std::uint32_t octaves = 1;
    std::uint32_t seed = 0;
};

enum class RepeatMode : std::uint8_t { Cycle = 0, PingPong = 1, Offset = 2, Continue = 3 };

// The mode numbered `byte`; nothing (no repeat; 255 by convention) for bytes above 3.
std::optional<RepeatMode> repeat_mode_from_byte(std::uint8_t byte);

// How the keys repeat beyond one end: the last (after) or first (before) key_count keys, all
// keys when key_count is 0.
struct Repeat {
    std::uint32_t key_count = 0;
    std::optional<RepeatMode> mode;
};

struct AnimationSettings {
    std::optional<Noise> noise{};
    Repeat before{};
    Repeat after{};
    // Point and colour values move along curved paths with automatic tangents, timed by arc
    // length; other kinds ignore it.
    bool spatial = false;
};

struct CurveCache;

template <class Kind>
class Animation {
  public:
    using Key = AnimationKey<Kind>;

    static constexpr std::size_t max_keys = 100000;
    static constexpr double max_key_time = 1e7;
    static constexpr std::size_t max_value_parts = 24576;
    static constexpr double max_part = 1e9;
    static constexpr double max_speed = 1e12;
    static constexpr std::size_t max_numbers = 4000000;

    // Checks every key (the first failing check decides), then sorts the keys by time (stably;
    // -0.0 before +0.0) and merges keys at equal times, the one given last surviving. Fails
    // with AnimationError::Invalid and one of the messages "an animation needs at least one
    // key", "an animation has too many keys", "a key time is out of range", "a value has too
    // many parts", "a value is not a finite number in range", "a key's ease is out of range",
    // "an animation holds too many numbers". A key's value type fixes its part count.
    static std::expected<Animation, raster::AnimationError> from_keys(
        std::vector<Key> keys, AnimationSettings settings = {});

    Animation(Animation&&) noexcept;
    Animation& operator=(Animation&&) noexcept;
    ~Animation();

    // Sorted by time, at least one.
    std::span<const Key> keys() const { return keys_; }
    const AnimationSettings& settings() const { return settings_; }

    // The numbers at `t` seconds; a time that is not finite counts as the first key's.
    NumberList sample(double t) const;

    // The last key whose (roving-adjusted) time is at most `t`; the first key when there is none
    // or `t` is NaN.
    std::size_t key_in_force(double t) const;

  private:
    struct CacheCell;

    Animation(std::vector<Key> keys, AnimationSettings settings);
    const CurveCache& cache() const;

    std::vector<Key> keys_;
    AnimationSettings settings_;
    std::unique_ptr<CacheCell> cell_;
};

extern template class Animation<ScalarKind>;
extern template class Animation<PointKind>;
extern template class Animation<ColourKind>;
extern template class Animation<CurvePointsKind>;
extern template class Animation<MaskPathKind>;

// How many evaluation caches this process has built, for checks that each animation builds its
// cache once.
std::uint64_t curve_cache_builds();

}  // namespace compositor
