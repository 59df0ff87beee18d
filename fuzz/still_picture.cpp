// media::decode_picture for every kind (Tga for bytes of no known signature, as a caller names
// it), and read_picture_size: the size read from the header is the decoded picture's size, and
// the decoded samples cover it. Decoded pictures are held to 512 MiB, a quarter of the run's memory
// limit: a format may rightly declare a large picture in a few bytes (a GIF's screen is
// background wherever no frame covers it), which the default limits let decode up to 16 GiB.

#include "media/still/picture_decode.hpp"
#include "media/still/picture_kind.hpp"
#include "support/fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = fuzz::as_bytes(data, size);
    const media::PictureKind kind =
        media::sniff_picture_kind(bytes).value_or(media::PictureKind::Tga);
    media::PictureLimits limits;
    limits.max_decoded_bytes = std::uint64_t(1) << 29;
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
