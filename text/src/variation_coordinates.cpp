/*
 * Computes normalised variation coordinates for a font instance. Each setting is converted to
 * 16.16 and scaled around its axis default; the avar table, when present, then bends the values
 * through segment maps and, in version 2, adds deltas from a variation store. Table offsets are
 * relative to the reader they are taken from, so each nested table gets its own reader. Helpers
 * return nothing when data does not fit, and apply_avar then leaves the coordinates as they were.
 * Results are rounded to 2.14 only at the end, apart from the copy used to look up deltas.
 */
#include "variation_coordinates.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace text {
namespace {

using Fixed = std::int32_t;  // 16.16
constexpr Fixed one = 1 << 16;

Fixed to_fixed(double value) {
    // Values beyond the 16.16 range saturate at its ends instead of overflowing in the cast.
    const double scaled = std::round(value * 65536.0);
    return static_cast<Fixed>(std::clamp(scaled, double{std::numeric_limits<Fixed>::min()},
                                         double{std::numeric_limits<Fixed>::max()}));
}

// a * b / c rounded to nearest, computed on magnitudes with the sign put back.
Fixed mul_div(std::int64_t a, std::int64_t b, std::int64_t c) {
    const bool negative = ((a < 0) != (b < 0)) != (c < 0);
    a = std::llabs(a), b = std::llabs(b), c = std::llabs(c);
    // Adding half of c rounds halves away from zero: -3 * 1 / 2 becomes (3 + 1) / 2 = 2, then -2.
    // A zero divisor gives the largest value.
    const std::int64_t q = c > 0 ? (a * b + c / 2) / c : std::numeric_limits<Fixed>::max();
    const std::int64_t limited = std::min<std::int64_t>(q, std::numeric_limits<Fixed>::max());
    return static_cast<Fixed>(negative ? -limited : limited);
}

Fixed normalize_to_axis(Fixed value, const hb_ot_var_axis_info_t& axis) {
    const Fixed min = to_fixed(axis.min_value);
    // Raising max to at least min keeps the clamp below valid when an axis has its limits
    // reversed.
    const Fixed max = std::max(min, to_fixed(axis.max_value));
    const Fixed fallback = to_fixed(axis.default_value);
    value = std::clamp(value, min, max);
    Fixed normalized = 0;
    if (value < fallback) {
        // Each side of the default has its own scale. On an axis from 100 to 900 with default 400,
        // 250 gives -150 / 300 = -0.5 and 650 gives 250 / 500 = 0.5. The divisor cannot be zero,
        // since the clamped value lies strictly between the default and the limit or on the limit.
        normalized = -mul_div(std::int64_t{fallback} - value, one, std::int64_t{fallback} - min);
    } else if (value > fallback) {
        normalized = mul_div(std::int64_t{value} - fallback, one, std::int64_t{max} - fallback);
    }
    return std::clamp(normalized, -one, one);
}

// One axis's segment map: pairs of 2.14 (from, to) values from `offset`; returns the offset
// after the map, or nothing when the map does not fit.
std::optional<std::size_t> apply_segment_map(const TableReader& avar, std::size_t offset,
                                             Fixed& coordinate) {
    const auto count = avar.u16(offset);
    // This check covers all the pairs, so the lambda may dereference its reads directly.
    if (!count || !avar.fits(offset + 2, std::size_t{*count} * 4)) return std::nullopt;
    const auto pair = [&](std::size_t i) {
        const std::size_t at = offset + 2 + 4 * i;
        // Multiplying by 4 turns 2.14 into 16.16: 16384, which is 1.0, becomes 65536.
        return std::pair<Fixed, Fixed>{Fixed{*avar.i16(at)} * 4, Fixed{*avar.i16(at + 2)} * 4};
    };
    const Fixed v = coordinate;
    // An empty map leaves the coordinate alone but still takes up its two count bytes.
    if (*count > 0) {
        // The mapping of a piecewise-linear function given by its points, extended at both
        // ends with slope 1.
        std::optional<std::pair<Fixed, Fixed>> below, above, lowest, highest;
        // The scan finds the nearest point on either side without relying on the pairs being
        // sorted. The first exact match wins.
        for (std::size_t i = 0; i < *count; ++i) {
            const auto [from, to] = pair(i);
            if (from == v) {
                coordinate = to;
                return offset + 2 + std::size_t{*count} * 4;
            }
            if (!lowest || from < lowest->first) lowest = {from, to};
            if (!highest || from > highest->first) highest = {from, to};
            if (from < v && (!below || from > below->first)) below = {from, to};
            if (from > v && (!above || from < above->first)) above = {from, to};
        }
        if (!below) {
            coordinate = v + lowest->second - lowest->first;
        } else if (!above) {
            coordinate = v + highest->second - highest->first;
        } else {
            // Between points (0.5, 0.25) and (1, 1), an input of 0.75 gives 0.25 + 0.75 * 0.25 /
            // 0.5 = 0.625.
            coordinate = below->second + mul_div(std::int64_t{above->second} - below->second,
                                                 std::int64_t{v} - below->first,
                                                 std::int64_t{above->first} - below->first);
        }
    }
    return offset + 2 + std::size_t{*count} * 4;
}

// The outer and inner indices of an item for axis `axis` through a delta-set index map.
std::optional<std::pair<std::uint32_t, std::uint32_t>> map_delta_set(const TableReader& map,
                                                                     std::uint32_t axis) {
    const auto format = map.u8(0);
    const auto entry_format = map.u8(1);
    if (!format || !entry_format || *format > 1) return std::nullopt;
    // Format 0 stores a 16-bit count and format 1 a 32-bit one, so the entries begin at byte 4 or
    // 6.
    const auto count =
        *format == 0 ? map.u16(2).transform([](auto c) { return std::uint32_t{c}; }) : map.u32(2);
    const std::size_t data = *format == 0 ? 4 : 6;
    if (!count || *count == 0) return std::nullopt;
    // An entry format of 0x13 means 2-byte entries with 4 inner bits, so the entry 0x0025 splits
    // into outer 2 and inner 5.
    const std::size_t entry_size = ((*entry_format >> 4) & 3) + 1;
    const unsigned inner_bits = (*entry_format & 0x0F) + 1;
    // Axes past the end of the map use its last entry. The count was checked to be nonzero, so the
    // subtraction cannot wrap.
    const std::uint32_t index = std::min(axis, *count - 1);
    const auto entry = map.uint(data + std::size_t{index} * entry_size, entry_size);
    if (!entry) return std::nullopt;
    return std::pair{*entry >> inner_bits, *entry & ((std::uint32_t{1} << inner_bits) - 1)};
}

// The scalar (16.16) of one region at the 2.14 coordinates, or nothing when it does not fit.
std::optional<Fixed> region_scalar(const TableReader& regions, std::uint16_t region,
                                   std::span<const int> coordinates) {
    const auto axis_count = regions.u16(0);
    const auto region_count = regions.u16(2);
    if (!axis_count || !region_count || region >= *region_count) return std::nullopt;
    const std::size_t record = 4 + std::size_t{region} * *axis_count * 6;
    if (!regions.fits(record, std::size_t{*axis_count} * 6)) return std::nullopt;
    Fixed scalar = one;
    for (std::size_t axis = 0; axis < *axis_count; ++axis) {
        const std::int64_t start = *regions.i16(record + 6 * axis);
        const std::int64_t peak = *regions.i16(record + 6 * axis + 2);
        const std::int64_t end = *regions.i16(record + 6 * axis + 4);
        // Region axes beyond the given coordinates are taken at their default, 0.
        const std::int64_t v = axis < coordinates.size() ? coordinates[axis] : 0;
        // These axes leave the scalar unchanged: no peak, limits out of order, a range spanning
        // zero, or a coordinate exactly on the peak.
        if (peak == 0 || start > peak || peak > end || (start < 0 && end > 0) || v == peak)
            continue;
        // Outside the region the whole product is zero. The peak test must come first, because a
        // peak may equal start or end.
        if (v <= start || v >= end) return 0;
        // Halfway from start 0 to peak 16384, v = 8192 halves the scalar, 65536 to 32768. Both
        // divisors are positive here, as v lies strictly between start and end.
        scalar = v < peak ? mul_div(scalar, v - start, peak - start)
                          : mul_div(scalar, end - v, end - peak);
    }
    return scalar;
}

// The delta (in 2.14 units, as 16.16) of item (outer, inner) of an item variation store.
std::optional<std::int64_t> item_delta(const TableReader& store, std::uint32_t outer,
                                       std::uint32_t inner, std::span<const int> coordinates) {
    // This index pair marks an item with no variation data.
    if (outer == 0xFFFF && inner == 0xFFFF) return 0;
    const auto regions_offset = store.u32(2);
    const auto data_count = store.u16(6);
    if (!regions_offset || !data_count || outer >= *data_count) return std::nullopt;
    const TableReader regions = store.from(*regions_offset);
    const auto data_offset = store.u32(8 + 4 * std::size_t{outer});
    if (!data_offset) return std::nullopt;
    const TableReader data = store.from(*data_offset);
    const auto item_count = data.u16(0);
    const auto word_delta_count = data.u16(2);
    const auto region_index_count = data.u16(4);
    if (!item_count || !word_delta_count || !region_index_count || inner >= *item_count)
        return std::nullopt;
    const bool long_words = *word_delta_count & 0x8000;
    const std::size_t words = *word_delta_count & 0x7FFF;
    const std::size_t regions_used = *region_index_count;
    // Otherwise the subtraction in row_size would wrap around.
    if (words > regions_used) return std::nullopt;
    const std::size_t word_size = long_words ? 4 : 2;
    // The first columns are wide and the rest half as wide. With 16-bit words, 1 wide column out
    // of 3 takes 2 + 2 * 1 = 4 bytes per row.
    const std::size_t row_size = words * word_size + (regions_used - words) * (word_size / 2);
    const std::size_t row = 6 + regions_used * 2 + std::size_t{inner} * row_size;
    if (!data.fits(row, row_size)) return std::nullopt;
    std::int64_t total = 0;
    std::size_t at = row;
    for (std::size_t i = 0; i < regions_used; ++i) {
        std::int64_t delta;
        if (i < words) {
            delta = long_words ? std::int64_t{*data.i32(at)} : std::int64_t{*data.i16(at)};
            at += word_size;
        } else {
            delta = long_words ? std::int64_t{*data.i16(at)}
                               : std::int64_t{static_cast<std::int8_t>(*data.u8(at))};
            at += word_size / 2;
        }
        const auto scalar = region_scalar(regions, *data.u16(6 + 2 * i), coordinates);
        if (!scalar) return std::nullopt;
        // A 2.14 delta times a 16.16 scalar keeps 30 fraction bits, so the sum is left unrounded
        // until apply_avar scales it.
        total += delta * *scalar;
    }
    return total;
}

int to_f2dot14(Fixed coordinate) {
    return (coordinate + 2) >> 2;
}

void apply_avar(const TableReader& avar, std::vector<Fixed>& coordinates) {
    const auto major = avar.u16(0);
    const auto axis_count = avar.u16(6);
    if (!major || !axis_count || (*major != 1 && *major != 2)) return;
    std::size_t offset = 8;
    // Work happens on a copy, so a failure halfway leaves the caller's coordinates untouched.
    std::vector<Fixed> mapped = coordinates;
    for (std::size_t axis = 0; axis < *axis_count; ++axis) {
        // Maps for axes the face does not have are still walked, because the version 2 offsets
        // follow the last map.
        Fixed scratch = 0;
        const auto next =
            apply_segment_map(avar, offset, axis < mapped.size() ? mapped[axis] : scratch);
        if (!next) return;
        offset = *next;
    }
    // Extending a map past its end points can leave the range -1..1.
    for (Fixed& c : mapped) c = std::clamp(c, -one, one);
    if (*major == 2) {
        const auto map_offset = avar.u32(offset);
        const auto store_offset = avar.u32(offset + 4);
        // Without a variation store the segment maps still count, so their result is kept.
        if (!map_offset || !store_offset || *store_offset == 0) {
            coordinates = mapped;
            return;
        }
        // Every delta is looked up at the coordinates as they stood after the segment maps, so the
        // order of the axes does not affect the result.
        std::vector<int> at;
        for (Fixed c : mapped) at.push_back(to_f2dot14(c));
        const TableReader store = avar.from(*store_offset);
        std::vector<Fixed> adjusted = mapped;
        for (std::uint32_t axis = 0; axis < mapped.size(); ++axis) {
            // With no index map the axis number itself is the item: high 16 bits outer, low 16
            // bits inner.
            std::pair<std::uint32_t, std::uint32_t> item{axis >> 16, axis & 0xFFFF};
            if (*map_offset != 0) {
                const auto found = map_delta_set(avar.from(*map_offset), axis);
                if (!found) return;
                item = *found;
            }
            const auto delta = item_delta(store, item.first, item.second, at);
            if (!delta) return;
            // 16.16 units are a quarter of a 2.14 unit.
            const std::int64_t step = (*delta >= 0 ? *delta + 8192 : *delta - 8192) / 16384;
            // A delta of 100 at half scalar is 3276800; divided by 16384 it adds 200, which is 50
            // units of 2.14.
            adjusted[axis] = static_cast<Fixed>(
                std::clamp<std::int64_t>(std::int64_t{mapped[axis]} + step, -one, one));
        }
        mapped = adjusted;
    }
    coordinates = mapped;
}

}  // namespace

std::vector<int> normalized_coordinates(std::span<const hb_ot_var_axis_info_t> axes,
                                        std::span<const AxisSetting> settings,
                                        const TableReader& avar) {
    std::vector<Fixed> coordinates(axes.size(), 0);
    for (const AxisSetting& setting : settings) {
        if (!std::isfinite(setting.value)) continue;
        for (std::size_t i = 0; i < axes.size(); ++i) {
            if (axes[i].tag == setting.tag)
                coordinates[i] = normalize_to_axis(to_fixed(setting.value), axes[i]);
        }
    }
    if (!avar.empty()) apply_avar(avar, coordinates);
    std::vector<int> result;
    bool any = false;
    for (Fixed c : coordinates) {
        result.push_back(to_f2dot14(std::clamp(c, -one, one)));
        // The test uses the rounded value: 1 in 16.16 becomes (1 + 2) >> 2 = 0 and counts as the
        // default.
        any = any || result.back() != 0;
    }
    if (!any) result.clear();
    return result;
}

}  // namespace text
