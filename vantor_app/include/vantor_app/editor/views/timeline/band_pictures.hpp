#pragma once
// The rows layer of the timeline kept between frames as pictures of horizontal bands, one per
// track row and one above and below them. A band is drawn again only where its drawing
// operations changed: when the view only scrolled sideways by whole device pixels at the same
// zoom, the kept pixels move and only the newly shown part and the operations that changed are
// drawn. Full redraws of bands run side by side on the raster's threads, in strips. The pictures equal the
// operations painted straight onto the window. Main thread.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/ui/geometry.hpp"
#include "platform/ui/image.hpp"
#include "vantor_app/editor/views/timeline/frame.hpp"

namespace vantor_app::editor::timeline {

// A band's picture and where it goes, in window coordinates.
struct BandPicture {
    platform::ui::Bounds dest;
    std::shared_ptr<const platform::ui::Image> image;
};

class BandPictures {
  public:
    // A band drawn whole is drawn in strips side by side, each of about `strip_pixels` device
    // pixels (at most eight strips), which give the pixels of the band drawn in one piece.
    explicit BandPictures(std::int64_t strip_pixels = 16384) : strip_pixels_(strip_pixels) {}

    // Brings the pictures up to date with the frame's rows layer drawn in `canvas` (window
    // coordinates) at the scale; they cover the device pixels wholly inside the canvas. Empty
    // when the layer cannot be kept as pictures: its first operation does not fill the canvas
    // opaquely. Pictures stay shared while their band is unchanged; the same layer in the same
    // place is not looked at again.
    std::span<const BandPicture> update(std::shared_ptr<const TimelineFrame> frame,
                                        platform::ui::Bounds canvas, float scale);
    // The operations that touch the canvas's partly covered edge pixels, in painting order:
    // painted straight under the canvas's mask before the pictures, which cover the rest
    // opaquely, they give those pixels as painting without pictures does.
    std::span<const std::uint32_t> edge_ops() const { return edge_ops_; }

    // The device pixels the last update drew.
    std::uint64_t drawn_pixels() const { return drawn_; }

  private:
    struct Band {
        // Device rows [top, bottom) of the canvas.
        std::int32_t top = 0;
        std::int32_t bottom = 0;
        // The frame's operations that touch the band, in painting order.
        std::vector<std::uint32_t> ops;
    };
    std::int64_t strip_pixels_;
    std::shared_ptr<const TimelineFrame> frame_;
    platform::ui::Bounds canvas_;
    float scale_ = 0;
    std::vector<Band> bands_;
    std::vector<BandPicture> pictures_;
    std::vector<std::uint32_t> edge_ops_;
    std::uint64_t drawn_ = 0;
};

}  // namespace vantor_app::editor::timeline
