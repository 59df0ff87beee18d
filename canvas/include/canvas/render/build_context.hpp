#pragma once
// What one frame's build shares, nested sequences included: the project, its media cache, the
// render scale, the layer counter, and the person masks background removal multiplies in.
// A context belongs to one build on one thread; the cache and the mask provider are shared.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "document/project.hpp"
#include "media/cache/media_cache.hpp"
#include "raster/picture.hpp"

namespace canvas::render {

// Names one person mask: the media item, its source frame (0 for a still), the picture's size
// and its content key, so that a video without a frame rate, or an item relinked to another
// file, never reuses the mask of another picture. Clips showing one picture share a mask.
struct MaskCacheKey {
    std::uint64_t media = 0;
    std::uint64_t frame_index = 0;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    raster::PictureKey picture{};
    friend bool operator==(const MaskCacheKey&, const MaskCacheKey&) = default;
};

struct MaskCacheKeyHash {
    std::size_t operator()(const MaskCacheKey& key) const;
};

// One byte per picture pixel, row after row: 0 background, 255 person.
struct SegmentationMask {
    std::vector<std::uint8_t> bytes;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
};

// Where person masks come from. Called on the frame-building thread, possibly from several at
// once. None when no mask can be had: the model is missing or failed (the provider logs what
// it must); the picture is then used as it came.
class PersonMaskProvider {
  public:
    virtual ~PersonMaskProvider() = default;
    virtual std::shared_ptr<const SegmentationMask> person_mask(const MaskCacheKey& key,
                                                                const raster::Picture& picture) = 0;
};

struct BuildContext {
    std::shared_ptr<const document::Project> project;
    std::shared_ptr<media::MediaCache> cache;
    // Output pixels per sequence pixel.
    double scale = 1;
    // The last layer id handed out; every layer of the frame takes the next value.
    std::uint64_t layer_counter = 0;
    // Without one, background removal leaves pictures as they are.
    std::shared_ptr<PersonMaskProvider> people;
    // Whether the video frames decoded for the frame join the cache's store.
    media::FrameUse video_frames = media::FrameUse::Kept;
    // Whether the build only hints the cache to prepare the video frames it would show
    // (MediaCache::prepare_video), making no layer of media, colour, title or adjustment.
    bool prepare_only = false;
    // The video frames such a build hinted.
    std::size_t hinted_frames = 0;

    std::uint64_t next_layer_id() { return ++layer_counter; }
};

}  // namespace canvas::render
