#pragma once
// The processor implementation of one layer effect: a borrowed parameter record and the two
// operations of its kind. The caller asks for the margin first, then applies.
//
// A kernel is a type with
//   static void apply(const Record&, PictureData&, const EffectPlacement&);
// and, when the effect draws beyond its picture,
//   static std::uint64_t margin(const Record&, const EffectPlacement&);
// Contract of apply: the caller has made the samples exclusive (Picture::make_mut); the picture
// has four channels (premultiplied linear R, G, B, A) and keeps its width, height and channel
// count; rows run on the pool (for_each_picture_row); a kernel that reads other pixels reads only
// a private copy (for_each_picture_row_from_copy); parameters outside their ranges are clamped,
// and values that make the effect invisible return with the picture untouched. No kernel fails.

#include <cstdint>

#include "raster/effect_placement.hpp"
#include "raster/picture.hpp"

namespace raster {

class CpuEffect {
public:
    // The kinds without a kernel of their own: margin 0, apply changes nothing.
    CpuEffect() = default;

    template <class Kernel, class Record>
    static CpuEffect of(const Record& record) {
        CpuEffect effect;
        effect.record_ = &record;
        if constexpr (requires(const EffectPlacement& p) { Kernel::margin(record, p); }) {
            effect.margin_ = [](const void* r, const EffectPlacement& p) -> std::uint64_t {
                return Kernel::margin(*static_cast<const Record*>(r), p);
            };
        }
        effect.apply_ = [](const void* r, PictureData& picture, const EffectPlacement& p) {
            Kernel::apply(*static_cast<const Record*>(r), picture, p);
        };
        return effect;
    }

    // Pixels of room the effect needs on every side of its picture so that nothing it draws is
    // clipped.
    std::uint64_t margin(const EffectPlacement& placement) const {
        return margin_ == nullptr ? 0 : margin_(record_, placement);
    }

    // Changes the picture's samples in place; a picture without columns or rows is left alone.
    void apply(PictureData& picture, const EffectPlacement& placement) const {
        if (apply_ == nullptr || picture.width == 0 || picture.height == 0) return;
        apply_(record_, picture, placement);
    }

private:
    const void* record_ = nullptr;
    std::uint64_t (*margin_)(const void*, const EffectPlacement&) = nullptr;
    void (*apply_)(const void*, PictureData&, const EffectPlacement&) = nullptr;
};

}  // namespace raster
