// GIF through giflib: the first frame, placed on the logical screen as 8-bit RGBA (transparent
// where the frame leaves the screen uncovered or names its transparent index). Rows are read one
// at a time, so a frame that claims more than the file holds commits no more than one row.

#include <gif_lib.h>

#include <cstring>
#include <string>

#include "image_decoder.hpp"

namespace media::still {
namespace {

// The bytes and the read position behind giflib's callback. giflib keeps a pointer to this, so it
// must not move while the file is open.
struct Input {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

// Hands out what is left when giflib asks for more; the short count is how the library learns that
// the data ended.
int on_read(GifFileType* gif, GifByteType* out, int size) {
    auto* input = static_cast<Input*>(gif->UserData);
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size), input->bytes.size() - input->at);
    std::memcpy(out, input->bytes.data() + input->at, n);
    input->at += n;
    return static_cast<int>(n);
}

CodecError gif_error(int code) {
    const char* text = GifErrorString(code);
    const std::string message = std::string("GIF: ") + (text ? text : "unknown error");
    // Only a memory failure counts as a limit; other codes mean that the data could not be
    // decoded.
    return {code == D_GIF_ERR_NOT_ENOUGH_MEM ? CodecFailure::Limits : CodecFailure::Decoding, message};
}

// open() must succeed before the other calls, since header() and read_pixels() use gif_ unchecked.
// The destructor closes the handle, and a failed open leaves it null.
class GifDecoder final : public ImageDecoder {
public:
    explicit GifDecoder(std::span<const std::uint8_t> bytes) { input_.bytes = bytes; }
    ~GifDecoder() override {
        if (gif_ != nullptr) DGifCloseFile(gif_, nullptr);
    }

    std::expected<void, CodecError> open() {
        int error = 0;
        gif_ = DGifOpen(&input_, on_read, &error);
        if (gif_ == nullptr) return std::unexpected(gif_error(error));
        return {};
    }

    DecoderHeader header() const override {
        return {static_cast<std::uint64_t>(std::max(gif_->SWidth, 0)),
                static_cast<std::uint64_t>(std::max(gif_->SHeight, 0)), ColourType::Rgba8};
    }

    PictureMetadata metadata() override { return {}; }

    // Walks the records up to the first image. giflib reads forward only, so a second call would
    // go on after that image instead of returning it again.
    std::expected<PictureSamples, CodecError> read_pixels() override {
        // -1 matches no colour index, so without a graphics control block every frame pixel is
        // opaque.
        int transparent = -1;
        for (;;) {
            GifRecordType record;
            if (DGifGetRecordType(gif_, &record) == GIF_ERROR) return std::unexpected(gif_error(gif_->Error));
            if (record == TERMINATE_RECORD_TYPE)
                return std::unexpected(CodecError{CodecFailure::Decoding, "GIF: no image in the file"});
            if (record == EXTENSION_RECORD_TYPE) {
                int code = 0;
                GifByteType* ext = nullptr;
                if (DGifGetExtension(gif_, &code, &ext) == GIF_ERROR) return std::unexpected(gif_error(gif_->Error));
                // ext[0] is the length of the data that follows, so at least 4 is needed before
                // ext[4], the transparent index, may be read. A later block replaces an earlier
                // one, even when it only clears the flag.
                if (code == GRAPHICS_EXT_FUNC_CODE && ext != nullptr && ext[0] >= 4)
                    transparent = (ext[1] & 1) ? ext[4] : -1;
                // The remaining sub-blocks must be consumed, or the next record type would be read
                // from the middle of this extension.
                while (ext != nullptr)
                    if (DGifGetExtensionNext(gif_, &ext) == GIF_ERROR) return std::unexpected(gif_error(gif_->Error));
            } else if (record == IMAGE_DESC_RECORD_TYPE) {
                if (DGifGetImageDesc(gif_) == GIF_ERROR) return std::unexpected(gif_error(gif_->Error));
                return read_frame(transparent);
            }
        }
    }

private:
    std::expected<PictureSamples, CodecError> read_frame(int transparent) {
        const DecoderHeader screen = header();
        // Zero-filled, so pixels the frame does not touch stay fully transparent.
        std::vector<std::uint8_t> rgba(screen.width * screen.height * 4);
        const GifImageDesc& frame = gif_->Image;
        // The frame's own colour table takes precedence over the one shared by the file.
        const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif_->SColorMap;
        if (map == nullptr)
            return std::unexpected(CodecError{CodecFailure::Decoding, "GIF: no colour table"});
        std::vector<GifPixelType> line(static_cast<std::size_t>(std::max(frame.Width, 0)));
        // Interlaced rows arrive in four passes. For a height of 10 the order is 0, 8, then 4,
        // then 2, 6, then 1, 3, 5, 7, 9.
        static constexpr int pass_start[] = {0, 4, 2, 1}, pass_step[] = {8, 8, 4, 2};
        const int passes = frame.Interlace ? 4 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            const int start = frame.Interlace ? pass_start[pass] : 0, step = frame.Interlace ? pass_step[pass] : 1;
            for (int row = start; row < frame.Height; row += step) {
                // The line is decoded even when it falls off the screen, because the compressed
                // rows follow one another and cannot be skipped. A frame at top 5 on a screen 8
                // high keeps rows 0 to 2 and drops the rest.
                if (DGifGetLine(gif_, line.data(), frame.Width) == GIF_ERROR)
                    return std::unexpected(gif_error(gif_->Error));
                const long y = long{frame.Top} + row;
                if (y < 0 || y >= static_cast<long>(screen.height)) continue;
                for (int col = 0; col < frame.Width; ++col) {
                    const long x = long{frame.Left} + col;
                    const int index = line[col];
                    if (x < 0 || x >= static_cast<long>(screen.width) || index == transparent) continue;
                    std::uint8_t* out = &rgba[(static_cast<std::size_t>(y) * screen.width + x) * 4];
                    // An index beyond the table leaves the colour at zero, so the pixel comes out
                    // as opaque black.
                    if (index < map->ColorCount) {
                        out[0] = map->Colors[index].Red;
                        out[1] = map->Colors[index].Green;
                        out[2] = map->Colors[index].Blue;
                    }
                    out[3] = 255;
                }
            }
        }
        return rgba;
    }

    Input input_;
    GifFileType* gif_ = nullptr;
};

}  // namespace

DecoderResult open_gif_decoder(std::span<const std::uint8_t> bytes) {
    auto decoder = std::make_unique<GifDecoder>(bytes);
    if (auto opened = decoder->open(); !opened) return std::unexpected(opened.error());
    return decoder;
}

}  // namespace media::still
