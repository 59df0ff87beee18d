#include "ffmpeg/frame_converter.hpp"

#include "ffmpeg/borrowed_frame.hpp"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace media::ffmpeg {
namespace {

// The bytes of the scaler's blocks of packed pixels, and what it may write past the end of a
// packed picture's row (FFmpeg's input padding); a power of two.
constexpr std::size_t scaler_overrun = 64;

int sws_space_of(AVColorSpace space, YCbCrMatrix fallback) {
    switch (space) {
        case AVCOL_SPC_BT709:
            return SWS_CS_ITU709;
        case AVCOL_SPC_BT470BG:
        case AVCOL_SPC_SMPTE170M:
            return SWS_CS_ITU601;
        case AVCOL_SPC_SMPTE240M:
            return SWS_CS_SMPTE240M;
        case AVCOL_SPC_FCC:
            return SWS_CS_FCC;
        case AVCOL_SPC_BT2020_NCL:
        case AVCOL_SPC_BT2020_CL:
            return SWS_CS_BT2020;
        default:
            break;
    }
    switch (fallback) {
        case YCbCrMatrix::Bt601:
            return SWS_CS_ITU601;
        case YCbCrMatrix::Bt2020:
            return SWS_CS_BT2020;
        default:
            return SWS_CS_ITU709;
    }
}

// A scaler of one size whose ranges are set before it is initialised: set afterwards, a
// range change between two Y'CbCr formats is not applied.
SwsContext* make_context(int w, int h, AVPixelFormat in, bool full_range, int space,
                         PlaneLayout layout, int threads) {
    SwsContext* c = sws_alloc_context();
    if (c == nullptr) return nullptr;
    const bool two_plane = layout == PlaneLayout::BiPlanar420;
    av_opt_set_int(c, "srcw", w, 0);
    av_opt_set_int(c, "srch", h, 0);
    av_opt_set_int(c, "src_format", in, 0);
    av_opt_set_int(c, "dstw", w, 0);
    av_opt_set_int(c, "dsth", h, 0);
    av_opt_set_int(c, "dst_format", two_plane ? AV_PIX_FMT_NV12 : AV_PIX_FMT_BGRA, 0);
    av_opt_set_int(c, "sws_flags", SWS_BICUBIC, 0);
    av_opt_set_int(c, "src_range", full_range, 0);
    av_opt_set_int(c, "dst_range", 1, 0);
    av_opt_set_int(c, "threads", threads, 0);
    if (sws_init_context(c, nullptr, nullptr) < 0) {
        sws_freeContext(c);
        return nullptr;
    }
    const int* in_coefficients = sws_getCoefficients(space);
    const int* out_coefficients = two_plane ? in_coefficients : sws_getCoefficients(SWS_CS_DEFAULT);
    sws_setColorspaceDetails(c, in_coefficients, full_range, out_coefficients, 1, 0, 1 << 16,
                             1 << 16);
    return c;
}

// Scales each colour byte of B, G, R, A pixels by its alpha, rounded to nearest.
void premultiply_bgra8(std::span<std::uint8_t> pixels) {
    for (std::size_t i = 0; i + 4 <= pixels.size(); i += 4) {
        const unsigned a = pixels[i + 3];
        if (a == 255) continue;
        for (std::size_t k = 0; k < 3; ++k) {
            const unsigned t = pixels[i + k] * a + 128;
            pixels[i + k] = static_cast<std::uint8_t>((t + (t >> 8)) >> 8);
        }
    }
}

bool has_alpha(int format) {
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(format));
    return d != nullptr && (d->flags & AV_PIX_FMT_FLAG_ALPHA) != 0;
}

}  // namespace

FrameConverter::~FrameConverter() {
    sws_freeContext(context_);
}

std::expected<VideoFrame, base::MediaError> FrameConverter::convert(const AVFrame& frame,
                                                                    PlaneLayout layout,
                                                                    YCbCrMatrix matrix) {
    const int w = frame.width, h = frame.height;
    const Key key{w,
                  h,
                  frame.format,
                  frame.color_range == AVCOL_RANGE_JPEG,
                  sws_space_of(frame.colorspace, matrix),
                  layout};
    if (context_ == nullptr || !(key == key_)) {
        sws_freeContext(context_);
        context_ = make_context(w, h, static_cast<AVPixelFormat>(frame.format), key.full_range != 0,
                                key.space, layout, threads_);
        key_ = key;
    }
    if (context_ == nullptr) {
        const char* name = av_get_pix_fmt_name(static_cast<AVPixelFormat>(frame.format));
        return std::unexpected(base::MediaError::unsupported(std::string("pixel format ") +
                                                             (name != nullptr ? name : "unknown")));
    }

    VideoFrame out;
    out.width = static_cast<std::uint32_t>(w);
    out.height = static_cast<std::uint32_t>(h);
    out.layout = layout;
    if (layout == PlaneLayout::BiPlanar420) {
        const std::size_t stride = (static_cast<std::size_t>(w) + 31) & ~std::size_t{31};
        auto luma = luma_.take(stride * h);
        auto chroma = chroma_.take(stride * ((h + 1) / 2));
        const FramePtr target = borrowed_frame(w, h, AV_PIX_FMT_NV12,
                                               {{luma->data(), int(stride), luma->size()},
                                                {chroma->data(), int(stride), chroma->size()}});
        if (!target || sws_scale_frame(context_, target.get(), &frame) < 0)
            return std::unexpected(base::MediaError::decode("the frame could not be converted"));
        out.planes = {{std::move(luma), stride}, {std::move(chroma), stride}};
    } else {
        // The scaler's vector code writes whole blocks of 16 pixels, so a row of another length
        // is followed by up to 60 bytes of the next. On slice threads that lands on the next
        // slice's first pixels while that slice writes them, so such rows get room past their
        // end, and are closed up afterwards.
        const std::size_t row = std::size_t(w) * 4;
        const std::size_t padded = (row + scaler_overrun - 1) & ~(scaler_overrun - 1);
        const std::size_t stride = padded == row ? row : padded + scaler_overrun;
        auto bytes = packed_.take(stride * h);
        const FramePtr target =
            borrowed_frame(w, h, AV_PIX_FMT_BGRA, {{bytes->data(), int(stride), bytes->size()}});
        if (!target || sws_scale_frame(context_, target.get(), &frame) < 0)
            return std::unexpected(base::MediaError::decode("the frame could not be converted"));
        if (stride != row) {
            for (std::size_t y = 1; y < std::size_t(h); ++y)
                std::memmove(bytes->data() + y * row, bytes->data() + y * stride, row);
            bytes->resize(row * h);
        }
        // the scaler keeps alpha straight; decoded frames go out premultiplied
        if (has_alpha(frame.format)) premultiply_bgra8(*bytes);
        out.planes = {{std::move(bytes), std::uint64_t(w) * 4}};
    }
    return out;
}

}  // namespace media::ffmpeg
