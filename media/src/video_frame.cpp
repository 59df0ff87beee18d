/*
 * Turns video frames into packed BGRA pictures, at full size or shrunk to fit a box. A fitted
 * request first takes the plain conversion, which sends bi-planar 4:2:0 frames through fixed-point
 * YCbCr arithmetic and passes other layouts on with a new layout tag. The packed result is then
 * averaged down in bands of rows, unless it already fits. New pixel buffers become frames through
 * a factory that compares their byte count with the size.
 */
#include "media/video_frame.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "box_shrink.hpp"
#include "raster/row_loop.hpp"

namespace media {
namespace {

using base::MediaError;

// Source bytes a shrinking task reads at least, so that small pictures take few tasks.
constexpr std::uint64_t task_bytes = 256 * 1024;

// Rounds v to 16.16 fixed point, so 1.5748 becomes 103206. NaN and values beyond 32 bits are dealt
// with first, because casting them would be undefined.
std::int32_t fixed_factor(double v) {
    const double r = std::round(v * 65536.0);
    if (std::isnan(r)) return 0;
    return static_cast<std::int32_t>(std::clamp<double>(r, std::numeric_limits<std::int32_t>::min(),
                                                        std::numeric_limits<std::int32_t>::max()));
}

std::uint8_t clamp_byte(std::int32_t v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

std::expected<VideoFrame, MediaError> nv12_to_bgra8(const VideoFrame& f, const ColourInfo& colour) {
    if (f.planes.size() < 2)
        return std::unexpected(MediaError::invalid("an NV12 picture needs two planes"));
    const std::uint64_t w = f.width, h = f.height;
    const Plane& luma = f.planes[0];
    const Plane& chroma = f.planes[1];
    const std::uint64_t chroma_rows = (h + 1) / 2;
    // The last row needs its pixels but not its full stride: a 5 x 3 picture needs 2 luma strides
    // + 5 bytes, and 1 chroma stride + 6. The sums are 128 bits wide so that a huge stride cannot
    // wrap them into a small number.
    const unsigned __int128 luma_need = __int128(h == 0 ? 0 : h - 1) * luma.stride + w;
    const unsigned __int128 chroma_need =
        __int128(chroma_rows <= 1 ? 0 : chroma_rows - 1) * chroma.stride + 2 * ((w + 1) / 2);
    if (luma.bytes->size() < luma_need || chroma.bytes->size() < chroma_need)
        return std::unexpected(MediaError::invalid("the NV12 planes are shorter than the picture"));

    double kr = 0.2126, kb = 0.0722;
    if (colour.matrix == YCbCrMatrix::Bt2020)
        kr = 0.2627, kb = 0.0593;
    else if (colour.matrix == YCbCrMatrix::Bt601)
        kr = 0.299, kb = 0.114;
    const double kg = (1.0 - kr) - kb;
    // Limited range holds chroma in 224 steps and luma in 219, so both are stretched to 255. 76309
    // is 255 / 219 in 16.16, which takes luma 16 to 0 and 235 to 255.
    const double s = colour.full_range ? 1.0 : 255.0 / 224.0;
    const std::int32_t luma_factor = colour.full_range ? 65536 : 76309;
    const std::int32_t luma_offset = colour.full_range ? 0 : -16;
    const std::int32_t r_cr = fixed_factor(s * 2 * (1 - kr));
    const std::int32_t b_cb = fixed_factor(s * 2 * (1 - kb));
    const std::int32_t g_cb = fixed_factor((kb * 2 * (1 - kb) / kg) * s);
    const std::int32_t g_cr = fixed_factor((kr * 2 * (1 - kr) / kg) * s);

    std::vector<std::uint8_t> out(w * 4 * h);
    const std::uint8_t* y_plane = luma.bytes->data();
    const std::uint8_t* c_plane = chroma.bytes->data();
    raster::for_each_row(h, [&](std::uint64_t y) {
        const std::uint8_t* yr = y_plane + y * luma.stride;
        const std::uint8_t* cr_row = c_plane + (y / 2) * chroma.stride;
        std::uint8_t* o = out.data() + y * w * 4;
        for (std::uint64_t x = 0; x < w; ++x) {
            const std::int32_t yt = (std::int32_t(yr[x]) + luma_offset) * luma_factor;
            // Two neighbouring pixels share one Cb, Cr pair: x = 4 and x = 5 both read bytes 4 and
            // 5. With an odd width the last pixel still reads a whole pair, hence the rounding up
            // in the size check.
            const std::int32_t cb = std::int32_t(cr_row[x & ~std::uint64_t{1}]) - 128;
            const std::int32_t cr = std::int32_t(cr_row[(x & ~std::uint64_t{1}) + 1]) - 128;
            // Adding 32768, half of 1 << 16, makes the shift round to nearest. Sums can fall below
            // 0 or above 255, so they are clamped before narrowing.
            o[4 * x + 0] = clamp_byte((yt + cb * b_cb + 32768) >> 16);
            o[4 * x + 1] = clamp_byte((yt + 32768 - (cb * g_cb + cr * g_cr)) >> 16);
            o[4 * x + 2] = clamp_byte((yt + cr * r_cr + 32768) >> 16);
            o[4 * x + 3] = 255;
        }
    });
    return VideoFrame::from_bgra8(f.width, f.height, std::move(out));
}

// Never returns 0: a side of 2 scaled by 0.1 rounds to 0 and is raised to 1.
std::uint32_t fitted_side(std::uint32_t side, double k) {
    const double v = std::clamp(std::round(side * k), 0.0, 4294967295.0);
    return std::max<std::uint32_t>(static_cast<std::uint32_t>(v), 1);
}

}  // namespace

std::expected<VideoFrame, MediaError> VideoFrame::from_bgra8(std::uint32_t width,
                                                             std::uint32_t height,
                                                             std::vector<std::uint8_t> bytes) {
    return from_bgra8(width, height,
                      std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)));
}

std::expected<VideoFrame, MediaError> VideoFrame::from_bgra8(
    std::uint32_t width, std::uint32_t height,
    std::shared_ptr<const std::vector<std::uint8_t>> bytes) {
    if (!bytes || bytes->size() < std::uint64_t{width} * height * 4)
        return std::unexpected(MediaError::invalid("the picture data is shorter than its size"));
    VideoFrame f;
    // The stride is fixed at width * 4, so rows must be packed without gaps; surplus bytes at the
    // end are accepted.
    f.planes.push_back(Plane{std::move(bytes), std::uint64_t{width} * 4});
    f.width = width;
    f.height = height;
    f.layout = PlaneLayout::Packed;
    return f;
}

std::expected<VideoFrame, MediaError> VideoFrame::to_bgra8(const ColourInfo& colour) const {
    if (layout != PlaneLayout::BiPlanar420) {
        VideoFrame same = *this;
        same.layout = PlaneLayout::Packed;
        return same;
    }
    return nv12_to_bgra8(*this, colour);
}

std::expected<VideoFrame, MediaError> VideoFrame::to_bgra8_fitted(std::uint32_t box_width,
                                                                  std::uint32_t box_height,
                                                                  const ColourInfo& colour) const {
    auto packed = to_bgra8(colour);
    if (!packed) return packed;
    const VideoFrame& f = *packed;
    if (f.width == 0 || f.height == 0) return packed;  // nothing to average
    // Frames passed through unconverted have not had their buffer measured yet. The return above
    // for empty pictures keeps height - 1 from wrapping.
    if (f.planes.empty() ||
        f.planes[0].bytes->size() <
            (f.height - 1) * f.planes[0].stride + std::uint64_t{f.width} * 4 ||
        f.planes[0].stride < std::uint64_t{f.width} * 4)
        return std::unexpected(MediaError::invalid("the picture data is shorter than its size"));
    // 1920 x 1080 in a 640 x 640 box gives 0.333 and 0.593; the smaller one wins and the result is
    // 640 x 360. The cap at 1 means pictures are never enlarged.
    const double kw = double(box_width) / f.width, kh = double(box_height) / f.height;
    double k = std::isnan(kw) ? kh : std::isnan(kh) ? kw : std::min(kw, kh);
    k = std::isnan(k) ? 1.0 : std::min(k, 1.0);
    const std::uint32_t nw = fitted_side(f.width, k), nh = fitted_side(f.height, k);
    if (nw == f.width && nh == f.height) return packed;

    const BoxShrink shrink({f.planes[0].bytes->data(), f.planes[0].stride, f.width, f.height}, nw,
                           nh);
    std::vector<std::uint8_t> out(std::uint64_t{nw} * nh * 4);
    const std::uint64_t band = shrink.rows_per_task(task_bytes);
    // The task count rounds up: 100 rows in bands of 30 make 4 tasks, the last covering rows 90 to
    // 99. Bands write separate parts of out.
    raster::for_each_row((nh + band - 1) / band, [&](std::uint64_t task) {
        const std::uint64_t begin = task * band;
        shrink.rows(begin, std::min<std::uint64_t>(begin + band, nh),
                    out.data() + begin * std::uint64_t{nw} * 4);
    });
    return from_bgra8(nw, nh, std::move(out));
}

}  // namespace media
