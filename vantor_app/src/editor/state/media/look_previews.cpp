/*
 * Makes small previews of a media picture with a colour look applied, and caches them per tab.
 * store_media_picture keeps a shrunken picture for each media and drops the previews made from the
 * old one; look_preview then builds a preview on first use and shares it afterwards.
 */
#include "vantor_app/editor/state/media/look_previews.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "media/cache/media_cache.hpp"

namespace vantor_app::editor {

namespace pui = platform::ui;

namespace {

constexpr std::uint32_t preview_width = 256;
constexpr std::uint32_t preview_height = 144;

// Rounds the quotient up, so 1920 over 256 gives 8; b must not be zero.
std::uint64_t ceil_div(std::uint64_t a, std::uint64_t b) {
    return (a + b - 1) / b;
}

}  // namespace

// Rounds to the nearest byte and limits the range, so 0.5 gives 128 and a channel above 1 gives
// 255.
std::uint8_t look_byte(float channel) {
    return std::uint8_t(std::clamp(std::floor(double(channel) * 255 + 0.5), 0.0, 255.0));
}

raster::Picture fitted_preview_picture(const raster::Picture& picture) {
    const std::uint64_t w = picture.width(), h = picture.height();
    // The side that needs more shrinking decides: 1920 by 1080 gives 8 on both sides, while 10 by
    // 1000 gives 7 from the height. In that narrow case the bound starts at 2, which yields only
    // 5, and drops to 1.
    const std::uint64_t factor = std::max(ceil_div(w, preview_width), ceil_div(h, preview_height));
    if (factor <= 1) return picture;
    // The shrink takes a width bound; the largest one that gives the factor (or the largest
    // factor a narrow picture allows).
    std::uint64_t bound = ceil_div(w, factor);
    while (bound > 1 && ceil_div(w, bound) < factor) --bound;
    return media::shrink_picture_by_factor(picture, std::uint32_t(bound));
}

LookPreview make_look_preview(const raster::Picture& picture, color::ColorLook look) {
    const raster::Picture fitted = fitted_preview_picture(picture);
    LookPreview preview{std::uint32_t(fitted.width()), std::uint32_t(fitted.height()),
                        raster::Picture::to_bgra8(*fitted.data()), nullptr};
    std::vector<std::uint8_t>& bytes = preview.bgra;
    // Bytes lie in BGRA order while the look takes RGB, hence the swapped indexes; the alpha byte
    // is left as it is.
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
        const color::Rgb mapped =
            look.apply_to_color({bytes[i + 2] / 255.0f, bytes[i + 1] / 255.0f, bytes[i] / 255.0f});
        bytes[i] = look_byte(mapped[2]);
        bytes[i + 1] = look_byte(mapped[1]);
        bytes[i + 2] = look_byte(mapped[0]);
    }
    // Built after the bytes are mapped, so the image shows the look. If it cannot be made, image
    // stays null and the bytes are still returned.
    if (auto image = pui::Image::from_bgra8(preview.width, preview.height, bytes, false))
        preview.image = *image;
    return preview;
}

void store_media_picture(OpenDocument& tab, std::uint64_t media,
                         std::shared_ptr<const raster::Picture> picture) {
    if (picture)
        picture = std::make_shared<const raster::Picture>(fitted_preview_picture(*picture));
    tab.media_pictures[media] = std::move(picture);
    std::erase_if(tab.look_previews, [&](const auto& entry) { return entry.first.first == media; });
}

std::shared_ptr<const LookPreview> look_preview(OpenDocument& tab, std::uint64_t media,
                                                const raster::Picture& picture,
                                                color::ColorLook look) {
    // The key does not cover the picture: a cached preview is returned whatever picture is passed,
    // so a new picture must go through store_media_picture first.
    auto& slot = tab.look_previews[{media, look.number()}];
    if (!slot) slot = std::make_shared<const LookPreview>(make_look_preview(picture, look));
    return slot;
}

}  // namespace vantor_app::editor
