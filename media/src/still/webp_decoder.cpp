// WebP through libwebp: still pictures as 8-bit RGB or RGBA, metadata from the container's
// ICCP, EXIF and XMP chunks.

#include <webp/decode.h>
#include <webp/demux.h>

#include <string>

#include "image_decoder.hpp"

namespace media::still {
namespace {

// Decodes still WebP pictures with libwebp, turning its status codes into the decoder's own
// errors. Opening parses just the bitstream features; the header and the pixel buffer are both
// derived from that stored result, so their size and channel count agree. Metadata is read
// separately through the demuxer. The input is held as a view and read again by each step, so it
// must outlive the decoder.
const char* status_text(VP8StatusCode status) {
    switch (status) {
        case VP8_STATUS_OUT_OF_MEMORY: return "out of memory";
        case VP8_STATUS_INVALID_PARAM: return "invalid parameter";
        case VP8_STATUS_BITSTREAM_ERROR: return "bitstream error";
        case VP8_STATUS_UNSUPPORTED_FEATURE: return "unsupported feature";
        case VP8_STATUS_SUSPENDED: return "suspended";
        case VP8_STATUS_USER_ABORT: return "user abort";
        case VP8_STATUS_NOT_ENOUGH_DATA: return "not enough data";
        default: return "unknown error";
    }
}

// Truncated and corrupt data fall under the default, as decoding failures.
CodecError webp_error(VP8StatusCode status) {
    const std::string message = std::string("WebP: ") + status_text(status);
    switch (status) {
        case VP8_STATUS_OUT_OF_MEMORY: return {CodecFailure::Limits, message};
        case VP8_STATUS_INVALID_PARAM: return {CodecFailure::Parameter, message};
        case VP8_STATUS_UNSUPPORTED_FEATURE: return {CodecFailure::Unsupported, message};
        default: return {CodecFailure::Decoding, message};
    }
}

class WebpDecoder final : public ImageDecoder {
public:
    explicit WebpDecoder(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::expected<void, CodecError> open() {
        const VP8StatusCode status = WebPGetFeatures(bytes_.data(), bytes_.size(), &features_);
        if (status != VP8_STATUS_OK) return std::unexpected(webp_error(status));
        // WebPDecode handles single pictures only, so an animation is refused at open under the
        // same status libwebp uses for unsupported features.
        if (features_.has_animation)
            return std::unexpected(webp_error(VP8_STATUS_UNSUPPORTED_FEATURE));
        return {};
    }

    DecoderHeader header() const override {
        return {static_cast<std::uint64_t>(features_.width),
                static_cast<std::uint64_t>(features_.height),
                features_.has_alpha ? ColourType::Rgba8 : ColourType::Rgb8};
    }

    PictureMetadata metadata() override {
        PictureMetadata m;
        const WebPData data{bytes_.data(), bytes_.size()};
        WebPDemuxer* demux = WebPDemux(&data);
        // A container the demuxer rejects yields empty metadata, not an error, so pixels can still
        // be requested.
        if (demux == nullptr) return m;
        auto chunk = [&](const char* id) -> std::optional<std::vector<std::uint8_t>> {
            WebPChunkIterator it;
            // Takes the first chunk with this id. The iterator points into the input bytes, so the
            // block is copied before it is released.
            if (!WebPDemuxGetChunk(demux, id, 1, &it)) return std::nullopt;
            std::vector<std::uint8_t> block(it.chunk.bytes, it.chunk.bytes + it.chunk.size);
            WebPDemuxReleaseChunkIterator(&it);
            return block;
        };
        m.icc = chunk("ICCP");
        m.exif = chunk("EXIF");
        // Chunk ids have four characters, so the trailing space is part of the name.
        m.xmp = chunk("XMP ");
        WebPDemuxDelete(demux);
        return m;
    }

    std::expected<PictureSamples, CodecError> read_pixels() override {
        const int channels = features_.has_alpha ? 4 : 3;
        const int stride = features_.width * channels;
        std::vector<std::uint8_t> samples(static_cast<std::size_t>(stride) * features_.height);
        WebPDecoderConfig config;
        // Has to come before the output fields are set, since it resets the whole config.
        WebPInitDecoderConfig(&config);
        config.output.colorspace = features_.has_alpha ? MODE_RGBA : MODE_RGB;
        // Makes libwebp write straight into samples, with the size as its bound. A 100-pixel RGBA
        // row has a stride of 400 bytes.
        config.output.is_external_memory = 1;
        config.output.u.RGBA.rgba = samples.data();
        config.output.u.RGBA.stride = stride;
        config.output.u.RGBA.size = samples.size();
        const VP8StatusCode status = WebPDecode(bytes_.data(), bytes_.size(), &config);
        // Frees nothing of samples, because the buffer is marked external. It runs before the
        // status test so that failures pass through it too.
        WebPFreeDecBuffer(&config.output);
        if (status != VP8_STATUS_OK) return std::unexpected(webp_error(status));
        return samples;
    }

private:
    std::span<const std::uint8_t> bytes_;
    WebPBitstreamFeatures features_{};
};

}  // namespace

DecoderResult open_webp_decoder(std::span<const std::uint8_t> bytes) {
    auto decoder = std::make_unique<WebpDecoder>(bytes);
    if (auto opened = decoder->open(); !opened) return std::unexpected(opened.error());
    return decoder;
}

}  // namespace media::still
