/*
 * Checks, sorts and samples keyed animations. from_keys refuses unusable input, so the sampling
 * code can count on at least one key, finite numbers and strictly increasing times. The first
 * sample or key look-up builds the curve cache, once per animation, and later calls read it. A
 * sample then comes from the curve itself or, beyond the first or last key, from a repeat if one
 * is set, with noise added last.
 */
#include "compositor/animation.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <mutex>
#include <string_view>

#include "curve_cache.hpp"
#include "curve_eval.hpp"

namespace compositor {
namespace {

// One count for all animations of all kinds in the process.
std::atomic<std::uint64_t> cache_builds{0};

raster::AnimationError invalid(std::string_view message) {
    return {raster::AnimationError::Invalid{message}};
}

// Orders doubles as their total order does (-0.0 before +0.0); key times are finite.
std::int64_t total_order_key(double v) {
    // Flipping the lower 63 bits of a negative number makes larger magnitudes sort lower. -0.0
    // becomes -1, just below the 0 of +0.0.
    const auto bits = std::bit_cast<std::int64_t>(v);
    return bits < 0 ? bits ^ std::numeric_limits<std::int64_t>::max() : bits;
}

// An empty result means the value is accepted; check_key passes any other message on.
template <class Kind>
std::string_view check_parts(const typename Kind::Value& value) {
    if (Kind::part_count(value) > Animation<Kind>::max_value_parts)
        return "a value has too many parts";
    bool in_range = true;
    Kind::for_each_part(value, [&](double x) {
        in_range = in_range && std::abs(x) <= Animation<Kind>::max_part;  // NaN fails
    });
    return in_range ? std::string_view{} : "a value is not a finite number in range";
}

template <class Kind>
std::string_view check_key(const AnimationKey<Kind>& key) {
    // Written as a negated comparison so that a NaN time is refused too; the speed and influence
    // tests below also fail on NaN.
    if (!(std::abs(key.time) <= Animation<Kind>::max_key_time)) return "a key time is out of range";
    if (auto m = check_parts<Kind>(key.value); !m.empty()) return m;
    const auto speed_ok = [](double s) { return std::abs(s) <= Animation<Kind>::max_speed; };
    const auto influence_ok = [](double w) { return w >= 0 && w <= 1; };
    if (!speed_ok(key.ease_in_speed) || !speed_ok(key.ease_out_speed) ||
        !influence_ok(key.ease_in_influence) || !influence_ok(key.ease_out_influence))
        return "a key's ease is out of range";
    // Tangents are optional; one that is present must meet the same limits as a value.
    for (const auto* tangent : {&key.in_tangent, &key.out_tangent})
        if (*tangent)
            if (auto m = check_parts<Kind>(**tangent); !m.empty()) return m;
    return {};
}

}  // namespace

std::optional<RepeatMode> repeat_mode_from_byte(std::uint8_t byte) {
    // The cast below relies on this check: bytes 0 to 3 alone become a mode.
    if (byte > 3) return std::nullopt;
    return static_cast<RepeatMode>(byte);
}

std::uint64_t curve_cache_builds() {
    return cache_builds.load(std::memory_order_relaxed);
}

// Held through a pointer because a once_flag cannot be moved while an animation can; a move takes
// a built cache along.
template <class Kind>
struct Animation<Kind>::CacheCell {
    std::once_flag once;
    CurveCache cache;
};

template <class Kind>
Animation<Kind>::Animation(std::vector<Key> keys, AnimationSettings settings)
    : keys_(std::move(keys)), settings_(settings), cell_(std::make_unique<CacheCell>()) {}

// The move members and the destructor are defined here because deleting the cell needs its
// complete type.
template <class Kind>
Animation<Kind>::Animation(Animation&&) noexcept = default;
template <class Kind>
Animation<Kind>& Animation<Kind>::operator=(Animation&&) noexcept = default;
template <class Kind>
Animation<Kind>::~Animation() = default;

template <class Kind>
std::expected<Animation<Kind>, raster::AnimationError> Animation<Kind>::from_keys(
    std::vector<Key> keys, AnimationSettings settings) {
    if (keys.empty()) return std::unexpected(invalid("an animation needs at least one key"));
    if (keys.size() > max_keys) return std::unexpected(invalid("an animation has too many keys"));
    std::size_t numbers = 0;
    for (Key& key : keys) {
        if (auto message = check_key<Kind>(key); !message.empty())
            return std::unexpected(invalid(message));
        // Counted before equal times are merged, so keys that are dropped later still use up the
        // limit.
        numbers += Kind::part_count(key.value);
        // The incoming speed wins; it has already passed check_key.
        if (key.tie_speeds) key.ease_out_speed = key.ease_in_speed;
    }
    if (numbers > max_numbers)
        return std::unexpected(invalid("an animation holds too many numbers"));

    // Stability keeps keys of equal time in their given order, so the merge below lets the last
    // one given win. A key at -0.0 sorts before one at +0.0, and the two then merge as equal.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return total_order_key(a.time) < total_order_key(b.time);
    });
    std::size_t kept = 0;
    // Merges in place, with kept as the index of the last key retained. Times 0, 1, 1, 2 become 0,
    // 1, 2, the second key at 1 replacing the first. The test on ++kept avoids moving a key onto
    // itself.
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (keys[i].time == keys[kept].time) {
            keys[kept] = std::move(keys[i]);
        } else if (++kept != i) {
            keys[kept] = std::move(keys[i]);
        }
    }
    keys.resize(kept + 1);
    return Animation(std::move(keys), settings);
}

template <class Kind>
const CurveCache& Animation<Kind>::cache() const {
    // Threads that arrive together wait for one build. If the build throws, the flag stays unset
    // and the next call tries again.
    std::call_once(cell_->once, [this] {
        cell_->cache = build_curve_cache<Kind>(keys_, settings_.spatial);
        cache_builds.fetch_add(1, std::memory_order_relaxed);
    });
    return cell_->cache;
}

template <class Kind>
NumberList Animation<Kind>::sample(double t) const {
    const CurveCache& c = cache();
    const std::size_t n = c.key_count(), last = n - 1;
    // A time that is infinite or NaN samples as the first key's time.
    if (!std::isfinite(t)) t = c.times.front();
    NumberList result;
    const Repeat& before = settings_.before;
    const Repeat& after = settings_.after;
    if (t > c.times.back() && n >= 2 && after.mode) {
        const std::size_t count = after.key_count;
        // A count of 0, or one above the number of segments, repeats the whole curve. With 5 keys
        // and a count of 2, keys 2 to 4 repeat here, and keys 0 to 2 in the branch before the
        // first key.
        const std::size_t first = count != 0 && last >= count ? last - count : 0;
        result = repeat_at(c, first, last, *after.mode, true, t);
    } else if (t < c.times.front() && n >= 2 && before.mode) {
        const std::size_t count = before.key_count;
        result = repeat_at(c, 0, count != 0 && count < last ? count : last, *before.mode, false, t);
    } else {
        result = evaluate_curve(c, t);
    }
    // Each part gets its own seed, 7919 apart, so x and y do not share one. The noise follows t
    // itself, not a time folded back by the repeat.
    if (settings_.noise)
        for (std::size_t p = 0; p < result.size(); ++p)
            result[p] += noise_at(*settings_.noise,
                                  settings_.noise->seed + 7919u * static_cast<std::uint32_t>(p), t);
    return result;
}

template <class Kind>
std::size_t Animation<Kind>::key_in_force(double t) const {
    // Finds the last key at or before t: with times 0, 1, 2 both t = 1 and t = 1.5 give 1. A time
    // before the first key gives 0.
    const auto& times = cache().times;
    const auto after = std::upper_bound(times.begin(), times.end(), t);  // NaN: no key is <= t
    return after == times.begin() || std::isnan(t) ? 0 : std::size_t(after - times.begin() - 1);
}

// The members are defined in this source file, so a new kind needs its own line here to link.
template class Animation<ScalarKind>;
template class Animation<PointKind>;
template class Animation<ColourKind>;
template class Animation<CurvePointsKind>;
template class Animation<MaskPathKind>;

}  // namespace compositor
