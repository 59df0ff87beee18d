#pragma once
// The colour look section of a video clip: one tile per offered look with a preview of the
// look on the clip's picture (or on two sample colours without one), the current look
// highlighted, and the strength slider once a look is chosen. Previews are made from a copy
// of the picture fitted into 256 x 144 and kept in the tab's look_previews cache.

#include <cstdint>
#include <memory>

#include "base/time.hpp"
#include "color/color_look.hpp"
#include "document/clip.hpp"
#include "platform/ui/element.hpp"
#include "raster/picture.hpp"
#include "vantor_app/editor/editor_cx.hpp"

namespace vantor_app::editor::panels {

struct LookState {
    // The "look" at t, rounded half away from zero and held within 0 .. 8 (0 without the
    // effect or the parameter; other kinds than numbers and true/false read as 0).
    std::uint8_t look = 0;
    // The "amount" at t, 100 without the effect or the parameter.
    double strength = 100;
};
// From the clip's first "color.look" effect.
LookState clip_look(const document::ClipBody& clip, base::Time t);

// 9 looks in the advanced mode, 6 in the simple one.
std::uint8_t offered_looks(bool advanced);

// The fitted copy: each side shrunk by the smallest whole factor that brings the picture
// within 256 x 144 (each pixel the average of its block); small pictures stay as they are.
raster::Picture fitted_preview_picture(const raster::Picture& picture);

// The fitted copy's B, G, R bytes each through the look (channel / 255 in, x 255 + 0.5,
// clamped, truncated out), alpha kept.
LookPreview make_look_preview(const raster::Picture& picture, color::ColorLook look);

// Keeps the picture's fitted copy as the media item's, so that each look maps the small one,
// and drops the item's previews.
void store_media_picture(OpenDocument& tab, std::uint64_t media,
                         std::shared_ptr<const raster::Picture> picture);

// The preview of (media, look) from the tab's cache, made and kept on a miss.
std::shared_ptr<const LookPreview> look_preview(OpenDocument& tab, std::uint64_t media,
                                                const raster::Picture& picture,
                                                color::ColorLook look);

// The section "look" for the clip at its clip-local time t.
platform::ui::AnyElement render_colour_look(EditorCx& cx, const document::ClipBody& clip,
                                            base::Time t);

}  // namespace vantor_app::editor::panels
