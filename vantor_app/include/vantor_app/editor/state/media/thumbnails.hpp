#pragma once
// The media items' thumbnails of an open tab: asked for once per item while the tab is open,
// made in one background job from the tab's media cache, filed on the tab they were asked for.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "media/cache/media_cache.hpp"
#include "platform/ui/image.hpp"
#include "raster/picture.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// The width asked of the media cache, and the widest thumbnail kept.
inline constexpr std::uint32_t thumbnail_fetch_width = 320;
inline constexpr std::uint32_t thumbnail_width_limit = 192;

// One item whose thumbnail is wanted: a still's picture, or a video's frame at `seconds`.
struct ThumbnailWanted {
    std::uint64_t media = 0;
    bool still = false;
    double seconds = 0;
    std::optional<media::FrameRate> rate;
    friend bool operator==(const ThumbnailWanted&, const ThumbnailWanted&) = default;
};

struct Thumbnail {
    std::uint64_t media = 0;
    // Straight 8-bit B, G, R, A, as drawn.
    std::shared_ptr<const platform::ui::Image> image;
    raster::Picture picture;
};

// The tab's media items, in project order, that have no thumbnail, were never tried, have
// their file and are not sound only; a video's frame is taken at a tenth of its length, at
// most 1 s in.
std::vector<ThumbnailWanted> thumbnails_wanted(const OpenDocument& tab);

// Fetches each picture at 320 wide, shrinks it by a whole factor to at most 192 wide and
// converts it; an item the cache gives no picture for is left out. Any thread.
std::vector<Thumbnail> thumbnail_job(std::span<const ThumbnailWanted> wanted,
                                     media::MediaCache& cache);

// Files the thumbnails on the tab, replacing earlier ones, also as the items' pictures for the
// colour look previews, and drops the media panel's images and the look previews made from
// their items; a closed tab's are dropped. Draws again either way.
void store_thumbnails(EditorCx& cx, DocumentId document, std::vector<Thumbnail> thumbnails);

// For the tab in view: marks the wanted items as tried and starts one job for all of them;
// nothing when none is wanted.
void request_thumbnails(EditorCx& cx);

}  // namespace vantor_app::editor
