/*
 * Fades the background out of a clip's picture by means of person masks. remove_background reads a
 * strength for each enabled removal effect, asks the context's provider for a mask, and multiplies
 * it into a copy of the picture. Without an effect, a provider or a mask, the picture comes back
 * as it was.
 */
#include "canvas/render/background_removal.hpp"

#include <algorithm>
#include <cmath>

#include "document/effect_catalog.hpp"

namespace canvas::render {

namespace {

constexpr std::string_view removal_kind = "remove_bg";

}  // namespace

// Gives one amount for each enabled removal effect, in list order. The parameter is a percentage,
// so 50 becomes 0.5; an amount of 0 is still listed.
std::vector<float> background_removal_amounts(const document::EffectList& effects,
                                              base::Time local) {
    std::vector<float> amounts;
    if (!effects) return amounts;
    const document::EffectDef* def = document::EffectDef::by_id(removal_kind);
    const document::ParamDef* strength = def ? def->param("strength") : nullptr;
    if (!strength) return amounts;
    for (const document::Effect& effect : *effects) {
        if (!effect.enabled || effect.kind != removal_kind) continue;
        amounts.push_back(static_cast<float>(
            document::Effect::param_number_at(effect.params, *strength, local) / 100));
    }
    return amounts;
}

// Frame 50 for 2 s at 25 fps. An item without a rate, a negative time and a NaN time all give
// frame 0.
std::uint64_t mask_frame_index(const document::MediaItem& item, double source_seconds) {
    if (!item.rate) return 0;
    const base::Time at =
        base::time_from_seconds(1000000, source_seconds > 0 ? source_seconds : 0.0);
    const std::int64_t frame = base::time_to_frames(item.rate->num, item.rate->den, at, false);
    return frame > 0 ? static_cast<std::uint64_t>(frame) : 0;
}

void multiply_by_mask(raster::PictureData& picture, std::span<const std::uint8_t> mask,
                      float amount) {
    // std::clamp would let NaN through, so it is caught first and leaves the picture unchanged.
    const float a = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
    const std::size_t pixels = std::min<std::size_t>(
        picture.samples.size() / 4, static_cast<std::size_t>(picture.width * picture.height));
    // The shortest of the three sizes wins: pixels past the end of a short mask keep their values.
    const std::size_t n = std::min(pixels, mask.size());
    float* px = picture.samples.data();
    for (std::size_t i = 0; i < n; ++i, px += 4) {
        // At amount 0.5 a mask byte of 0 gives a factor of 0.5 and 255 gives 1. Alpha is scaled
        // along with the colours.
        const float factor = (1 - a) + a * static_cast<float>(mask[i]) / 255.0f;
        px[0] *= factor;
        px[1] *= factor;
        px[2] *= factor;
        px[3] *= factor;
    }
}

std::optional<raster::Picture> remove_background(BuildContext& context, const document::Clip& clip,
                                                 base::Time local, const document::MediaItem& item,
                                                 double source_seconds,
                                                 const raster::Picture& picture) {
    const std::vector<float> amounts = background_removal_amounts(clip.effects, local);
    if (amounts.empty() || !context.people) return picture;

    const raster::PictureData& data = *picture.data();
    const MaskCacheKey key{item.id, mask_frame_index(item, source_seconds), data.width, data.height,
                           picture.key()};
    // Copied once the first mask is found: without one the picture stays as it came, unhashed.
    std::optional<raster::PictureData> copy;
    // Effects add up by multiplying: two at 0.5 leave 0.25 where the mask is 0. Each asks with the
    // same key and the untouched picture.
    for (const float amount : amounts) {
        const auto mask = context.people->person_mask(key, picture);
        if (!mask) continue;
        if (!copy) copy = data;
        multiply_by_mask(*copy, mask->bytes, amount);
    }
    if (!copy) return picture;
    auto remade = raster::Picture::from_rgba_f32(std::move(copy->samples), copy->width,
                                                 copy->height, copy->channels);
    // An empty result means only that the new picture could not be made, not that nothing changed.
    if (!remade) return std::nullopt;
    return std::move(*remade);
}

}  // namespace canvas::render
