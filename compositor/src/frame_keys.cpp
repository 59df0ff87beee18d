/*
 * Turns frame descriptions, layer sources and picture ids into cache keys by streaming their
 * written text straight into a BLAKE3 hasher.
 */
#include "compositor/frame_keys.hpp"

#include "base/blake3.hpp"
#include "compositor/frame_text.hpp"
#include "text_writer.hpp"

namespace compositor {
namespace {

base::Blake3 tagged(std::string_view tag) {
    base::Blake3 hasher;
    hasher.update(tag);
    // The zero byte ends the tag, so a tag and the text after it cannot run together into the same
    // bytes as another pair.
    hasher.update(std::string_view("\0", 1));
    return hasher;
}

}  // namespace

CacheKey hash_frame_description(const FrameDescription& description) {
    base::Blake3 hasher = tagged("comp");
    write_frame_key(description, hasher);
    return hasher.finalize();
}

CacheKey hash_layer_source(std::string_view tag, const LayerSource& source) {
    base::Blake3 hasher = tagged(tag);
    write_layer_source(source, hasher);
    return hasher.finalize();
}

CacheKey hash_picture_id(const raster::PictureKey& id) {
    base::Blake3 hasher = tagged("pixels");
    {
        TextWriter w(detail::sink_ref(hasher));
        w.value(id);
    }
    return hasher.finalize();
}

}  // namespace compositor
