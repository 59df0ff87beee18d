// media::decode_picture for every kind (Tga for bytes of no known signature, as a caller names
// it), and read_picture_size: the size read from the header is the decoded picture's size, and
// the decoded samples cover it.

#include "media/still/picture_decode.hpp"
#include "media/still/picture_kind.hpp"
#include "support/fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = fuzz::as_bytes(data, size);
    const media::PictureKind kind =
        media::sniff_picture_kind(bytes).value_or(media::PictureKind::Tga);
    const media::PictureLimits limits;
    const auto picture = media::decode_picture(bytes, kind, limits);
    const auto size_read = media::read_picture_size(bytes, kind, limits);
    if (!picture) return 0;
    fuzz::check(picture->image.samples_cover_size(), "a decoded picture's samples cover its size");
    if (size_read)
        fuzz::check(
            size_read->width == picture->image.width && size_read->height == picture->image.height,
            "the size read is the decoded size");
    return 0;
}
