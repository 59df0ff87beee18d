#pragma once
// The processor renderer of frame descriptions: floating-point pictures in linear light with
// premultiplied alpha, every layer content rendered in its own pixel grid, masked, given its
// effects, placed through its matrix and blended onto the frame, bottom layer first. It is the
// reference the GPU compositor follows pass for pass. Whole descriptions, rasterised shapes and
// text, transitions and source pictures are cached under their content keys between frames.
//
// A renderer is used by one thread at a time (the monitor's shared renderer behind a mutex held
// for the whole render); its pixel loops run on the data-parallel pool and take no locks.

#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <vector>

#include "compositor/composition.hpp"
#include "compositor/frame_description.hpp"
#include "compositor/picture_cache.hpp"
#include "compositor/walk_slots.hpp"
#include "media/cache/memory_ceiling.hpp"
#include "media/cache/picture_budget.hpp"
#include "raster/cpu_effect.hpp"
#include "raster/cpu_effect_dispatch.hpp"
#include "raster/layer_effect.hpp"
#include "raster/picture.hpp"
#include "raster/raster_error.hpp"

namespace compositor {

// Draws the vector sources of a description; the shapes and text library provides it.
class VectorRasteriser {
  public:
    virtual ~VectorRasteriser() = default;
    // The shape trees over the source's viewport at its scale, or nothing to draw.
    virtual std::optional<PlacedPicture> shapes(const ShapesSource& source) = 0;
    // The source's text laid out and painted at its scale, or nothing to draw.
    virtual std::optional<PlacedPicture> text(const TextSource& source) = 0;
};

// The rasteriser every renderer is made with: the shapes and text renderers on the process's
// one font collection, which it takes the first time it lays out text (layer_vectors.hpp).
std::unique_ptr<VectorRasteriser> process_layer_vectors();

// Why a renderer without a rasteriser cannot draw a shapes or text source.
inline constexpr const char* missing_rasteriser =
    "a shapes or text layer met a renderer without its rasteriser";

// Logs `missing_rasteriser` at error level on "vantor_app::render", the first time in the
// process only: the loss is a programming error, reported once and never drawn as clear.
void log_missing_rasteriser();

struct FrameRenderer {
    // Emptied only by eviction; shared by every frame this renderer draws.
    PictureCache<PlacedPicture> cache{PictureCache<PlacedPicture>::renderer_budget};
    // The bytes of pictures one render may hold at once, and the budget the renders of the
    // process share; a render that would pass either fails with PictureTooLarge for the picture
    // that did not fit. A picture that fits in the shared budget beside this render's own bytes
    // waits up to `busy_wait` for other renders to give theirs back, then fails with MemoryBusy.
    // Both count the copies made on a render's behalf: halvings before placement, mask
    // coverages, the rasterisers' surfaces and the 8-bit frame.
    std::uint64_t picture_budget = media::render_picture_budget();
    std::shared_ptr<media::PictureBudget> process_budget = media::PictureBudget::process();
    std::chrono::milliseconds busy_wait{5000};
    // Shared with the renderers whose frame walks it bounds; none: this renderer walks freely.
    std::shared_ptr<WalkSlots> walk_slots;
    // The kernel of each layer effect.
    raster::CpuEffect (*effect_kernel)(const raster::LayerEffect&) = &raster::as_cpu_effect;
    // Draws the shapes and text sources. Taking it away is a programming error: a shapes or
    // text source met without one fails the render (logged once in the process).
    std::unique_ptr<VectorRasteriser> vectors = process_layer_vectors();
};

// 8-bit straight sRGB bytes B, G, R, A, rows from the top. Shared and immutable, so that a frame
// showing one opaque picture unchanged hands on that picture's own bytes rather than a copy.
struct Bgra8Frame {
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The picture of a description, rendered at nesting `depth` (0 for a frame's own description;
// a description nested deeper than 16 is transparent, unvisited). Fails when the pictures of
// the render would pass the renderer's picture budget, and with DrawFailed
// `missing_rasteriser` when a shapes or text source is met by a renderer without a rasteriser;
// a failed render keeps nothing of its frame in the cache.
std::expected<raster::PictureHandle, raster::RasterError> render_comp_cpu(
    FrameRenderer& renderer, const FrameDescription& description, std::uint32_t depth);

// The composition at `t` seconds: resolved (depth 0, a fresh sample counter), rendered and
// converted to bytes; a frame that is one opaque picture shown as it is gives that picture's
// bytes without drawing the frame (the same bytes, sooner). Any other frame is walked while
// the renderer holds one of its walk slots, when it has them. A failure (the resolution's, a side
// beyond 16384, the picture budgets, a missing rasteriser) is logged at error level on
// "vantor_app::render" as "a frame could not be drawn: {error}" and gives nothing.
std::optional<Bgra8Frame> render_composition_checked(FrameRenderer& renderer,
                                                     const Composition& composition, double t);

}  // namespace compositor
