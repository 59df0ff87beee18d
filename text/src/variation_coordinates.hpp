#pragma once
// Normalised variation coordinates of a face instance, by the OpenType rules: each user value
// (16.16, rounded half away from zero) clamped to its axis and mapped to -1..1 around the
// default, then through the axis-variations table (segment maps, and in version 2 the deltas
// of its variation store), clamped again and stored as 2.14 by (x + 2) >> 2.

#include <hb-ot.h>

#include <cstdint>
#include <span>
#include <vector>

#include "table_reader.hpp"

namespace text {

struct AxisSetting {
    std::uint32_t tag = 0;
    float value = 0;
};

// One 2.14 coordinate per axis, or nothing when every coordinate is 0 (the default instance).
// A setting applies to every axis with its tag, a later setting of a tag replacing an earlier
// one; axes that no setting names stay 0; settings that are not finite are ignored.
std::vector<int> normalized_coordinates(std::span<const hb_ot_var_axis_info_t> axes,
                                        std::span<const AxisSetting> settings,
                                        const TableReader& avar);

}  // namespace text
