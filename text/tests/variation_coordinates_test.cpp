#include "variation_coordinates.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace text {
namespace {

constexpr hb_tag_t wght = HB_TAG('w', 'g', 'h', 't');
constexpr hb_tag_t wdth = HB_TAG('w', 'd', 't', 'h');

hb_ot_var_axis_info_t axis(hb_tag_t tag, float min, float fallback, float max) {
    hb_ot_var_axis_info_t info{};
    info.tag = tag;
    info.min_value = min;
    info.default_value = fallback;
    info.max_value = max;
    return info;
}

struct Bytes {
    std::vector<std::uint8_t> data;
    void u16(unsigned v) {
        data.push_back(std::uint8_t(v >> 8));
        data.push_back(std::uint8_t(v));
    }
    void u32(std::uint32_t v) {
        u16(v >> 16);
        u16(v & 0xFFFF);
    }
    TableReader reader() const { return TableReader(data); }
};

// An axis-variations table of version 2 for one axis: no segment map, a variation store with
// one region (peak 1.0 on the axis) and the items' deltas, and optionally an axis index map
// that sends the axis to item `mapped_item`.
Bytes avar2(const std::vector<std::int16_t>& deltas, std::optional<std::uint8_t> mapped_item) {
    Bytes b;
    b.u16(2), b.u16(0), b.u16(0), b.u16(1);  // version 2.0, one axis
    b.u16(0);                                // no segment map pairs
    const std::uint32_t map_offset = mapped_item ? 18 : 0;
    const std::uint32_t store_offset = mapped_item ? 18 + 5 : 18;
    b.u32(map_offset), b.u32(store_offset);
    if (mapped_item) {
        b.data.push_back(0);     // format 0
        b.data.push_back(0x03);  // one-byte entries, four inner bits
        b.u16(1);
        b.data.push_back(*mapped_item);
    }
    b.u16(1), b.u32(12), b.u16(1), b.u32(22);                  // store: regions at 12, data at 22
    b.u16(1), b.u16(1), b.u16(0), b.u16(16384), b.u16(16384);  // one region
    b.u16(std::uint16_t(deltas.size())), b.u16(1), b.u16(1), b.u16(0);
    for (std::int16_t d : deltas) b.u16(std::uint16_t(d));
    return b;
}

TEST(VariationCoordinates, Version2DeltasMoveTheMappedCoordinates) {
    const hb_ot_var_axis_info_t axes[] = {axis(wght, 100, 400, 900)};
    const struct {
        float weight;
        std::optional<std::uint8_t> item;
        std::vector<int> coordinates;
    } cases[] = {
        {900, std::nullopt, {12288}},  // 1.0 - 0.25
        {650, std::nullopt, {6144}},   // 0.5 - 0.25 * 0.5
        {400, std::nullopt, {}},
        {250, std::nullopt, {-8192}},  // the region only covers positive values
        {900, 1, {16384}},             // item 1: +0.5, clamped to 1
        {650, 1, {12288}},             // 0.5 + 0.5 * 0.5
    };
    const Bytes table = avar2({-4096, 8192}, std::nullopt);
    for (const auto& c : cases) {
        const Bytes with_map = c.item ? avar2({-4096, 8192}, c.item) : table;
        const AxisSetting setting{wght, c.weight};
        EXPECT_EQ(normalized_coordinates(axes, {&setting, 1}, with_map.reader()), c.coordinates)
            << c.weight;
    }
}

TEST(VariationCoordinates, UserValuesAreClampedAndRounded) {
    const hb_ot_var_axis_info_t axes[] = {axis(wght, 100, 400, 900), axis(wdth, 100, 100, 50)};
    const struct {
        AxisSetting setting;
        std::vector<int> coordinates;
    } cases[] = {
        {{wght, 1200}, {16384, 0}},
        {{wght, 0}, {-16384, 0}},
        {{wght, 525}, {4096, 0}},
        {{wght, NAN}, {}},
        {{wght, 400.000001f}, {}},
        // A maximum below the minimum counts as the minimum: the axis cannot move.
        {{wdth, 75}, {}},
        {{HB_TAG('o', 'p', 's', 'z'), 12}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(normalized_coordinates(axes, {&c.setting, 1}, TableReader()), c.coordinates)
            << c.setting.value;
    }
    const AxisSetting twice[] = {{wght, 900}, {wght, 100}};
    EXPECT_EQ(normalized_coordinates(axes, twice, TableReader()), (std::vector<int>{-16384, 0}));
}

}  // namespace
}  // namespace text
