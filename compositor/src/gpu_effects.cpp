/*
 * Draws layer effects as GPU passes and hands those without a GPU form to their processor kernels.
 * apply_effects_gpu walks the effects in order; encode_effect_gpu picks the matching overload in
 * Forms, which derives the shader's numbers and replaces the picture with the output of one or
 * more passes. Samples are read back when a kernel needs them and uploaded again when a GPU effect
 * follows or the list ends. Blurs go through gpu_gaussian_blur, which several other effects use as
 * an intermediate step.
 */
#include "compositor/gpu_effects.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "compositor/gpu_upload.hpp"
#include "gpu/readback.hpp"
#include "raster/adjust/adjust_effects.hpp"
#include "raster/adjust/key_effects.hpp"
#include "raster/blur/gaussian.hpp"
#include "raster/distort/projective.hpp"
#include "raster/distort/puppet.hpp"
#include "raster/generate/paint.hpp"
#include "raster/generate/particles.hpp"
#include "raster/generate/timecode.hpp"
#include "raster/refine/refine_effects.hpp"
#include "raster/reveal/wipe.hpp"
#include "raster/rounding.hpp"
#include "raster/stylize/pixel_looks.hpp"

namespace compositor {

namespace pg = platform::gpu;
using raster::EffectPlacement;
using raster::PictureHandle;

namespace {

// Pixels along the blur that one shader invocation covers. It is sent to the shader and also used
// to count the workgroups, so both sides work from the same figure.
constexpr std::uint32_t box_segment = 128;
constexpr std::size_t lut_buffers_kept = 16;
// Rows per band of the particle pass's lists of the particles that may reach a row.
constexpr std::int64_t particle_band = 16;
// The particle pass copies each particle into its table as eight raw floats, so a change to the
// struct must fail here.
static_assert(sizeof(raster::Particle) == 8 * sizeof(float));

std::array<ParamRow, 1> row(ParamRow r) {
    return {r};
}

// Carries an integer through a float row bit for bit. Converting the value instead would round
// large seeds: 16777217 would become 16777216.
float bits_of(std::uint32_t v) {
    return std::bit_cast<float>(v);
}

GpuPicture one_pass(GpuCompositor& c, std::string_view entry, const GpuPicture& picture,
                    std::span<const ParamRow> rows, const pg::Buffer* table = nullptr) {
    return run_pass(c, entry, picture.width, picture.height, std::span(&picture, 1), rows, table);
}

GpuPicture two_pass(GpuCompositor& c, std::string_view entry, const GpuPicture& a,
                    const GpuPicture& b, std::span<const ParamRow> rows) {
    return run_pass(c, entry, a.width, a.height, std::array{a, b}, rows);
}

GpuPicture stylize(GpuCompositor& c, const GpuPicture& picture, float look, float k,
                   ParamRow v1 = {}, ParamRow v2 = {}, float z = 0) {
    // All looks share one shader entry. The first number selects the look, k is its main strength,
    // and the meaning of z, v1 and v2 depends on the look.
    const std::array<ParamRow, 3> rows{ParamRow{look, k, z, 0}, v1, v2};
    return one_pass(c, "fs_stylize", picture, rows);
}

const pg::Buffer& lut_buffer(GpuCompositor& c, const raster::LutEffect& e) {
    auto it = c.lut_buffers.find(e.id);
    if (it != c.lut_buffers.end()) return it->second;
    // When sixteen tables are held and a new one is needed, all of them are dropped and the map
    // starts again. Buffers are found by the effect's id alone, so tables with different contents
    // must have different ids.
    if (c.lut_buffers.size() >= lut_buffers_kept) c.lut_buffers.clear();
    return c.lut_buffers.emplace(e.id, create_table_buffer(c, pack_lut_table(*e.table)))
        .first->second;
}

// The GPU form of each kind that has one: the picture replaced by the result, or left alone
// where the effect changes nothing. The numbers are those the processor kernel derives.
struct Forms {
    GpuCompositor& c;
    // A reference to the caller's picture: an overload that returns early leaves it untouched, and
    // one that draws assigns the result.
    GpuPicture& pic;
    // Its scale turns the effect's lengths into pixels of this picture, so the same effect looks
    // alike at reduced and full size.
    const EffectPlacement& at;

    void operator()(const raster::BlurEffect& e) const {
        pic = gpu_gaussian_blur(c, pic, float(double(e.radius) * at.scale));
    }
    void operator()(const raster::BoxBlurEffect& e) const {
        const auto r = raster::round_to<std::int64_t>(double(e.radius) * at.scale);
        if (r <= 0) return;
        // Capped while still 64 bits wide, so that the narrowing cannot wrap.
        const auto radius = std::uint32_t(std::min(r, raster::max_box_radius));
        // The inner call blurs along the rows, and the outer one blurs that result along the
        // columns.
        pic = box_blur_pass(c, box_blur_pass(c, pic, radius, true), radius, false);
    }
    void operator()(const raster::SharpenEffect& e) const {
        // Written as a negated comparison, here and in the overloads below, so that NaN also takes
        // the early return.
        if (!(e.amount > 0)) return;
        const double sigma = double(e.radius) * at.scale;
        if (!(sigma >= double(0.3f))) return;
        const GpuPicture blurred = gpu_gaussian_blur(c, pic, std::min(float(sigma), 1000.0f));
        // An amount of 0.5 gives 0.5, and anything above 10 acts as 10.
        const float k = std::clamp(e.amount * 100.0f, 0.0f, 1000.0f) / 100.0f;
        pic = two_pass(c, "fs_unsharp", pic, blurred, row(ParamRow{k}));
    }
    void operator()(const raster::DirectionalBlurEffect& e) const {
        const double d = double(e.length) * at.scale;
        if (!(d >= 0.49999997)) return;
        const float l = std::clamp(float(d), 0.0f, 1000.0f);
        // The length rounded up to a whole number, at least 1: a length of 7.2 pixels gives 8.
        const auto n = std::max<std::uint64_t>(raster::ceil_to<std::uint64_t>(l), 1);
        const float theta = e.angle * 0.017453292f;
        // The angle is in degrees and the sine is negated, so an angle of 90 gives the direction
        // (0, -1).
        pic = one_pass(c, "fs_motion", pic,
                       row(ParamRow{std::cos(theta), -std::sin(theta), l, float(n)}));
    }
    void operator()(const raster::ColorCorrectEffect& e) const {
        const raster::ColorCorrectPlan plan = raster::color_correct_plan(e);
        std::array<ParamRow, 5> rows{
            ParamRow{plan.gain[0], plan.gain[1], plan.gain[2], plan.contrast},
            ParamRow{plan.brightness, plan.saturation, plan.inverse_gamma,
                     plan.rotates_hue ? 1.0f : 0.0f}};
        // The last three rows hold the hue matrix, one matrix row in each, with the fourth number
        // left at zero.
        for (int r = 0; r < 3; ++r) rows[2 + r] = {plan.hue[r][0], plan.hue[r][1], plan.hue[r][2]};
        pic = one_pass(c, "fs_color_correct", pic, rows);
    }
    void tone(const raster::ToneLut& lut) const {
        const pg::Buffer table = create_table_buffer(c, pack_tone_tables(lut));
        // No parameter rows are passed, because the table holds everything the effect needs.
        pic = one_pass(c, "fs_tone", pic, {}, &table);
    }
    void operator()(const raster::LevelsEffect& e) const {
        tone(raster::ToneLut::build(raster::LevelsTone{
            {e.input_black, e.input_white, e.gamma, e.output_black, e.output_white}}));
    }
    void operator()(const raster::CurvesEffect& e) const {
        // an absent channel curve builds no table: the identity ramp packed in its place reads
        // each value back exactly, as the diagonal's table would
        tone(raster::ToneLut::build(raster::CurvesTone{e.master, e.red.value_or(raster::Curve{}),
                                                       e.green.value_or(raster::Curve{}),
                                                       e.blue.value_or(raster::Curve{})}));
    }
    void operator()(const raster::LutEffect& e) const {
        // The null check has to come before lut_buffer, which reads the table through the pointer.
        if (!(e.amount > 0.0f) || e.table == nullptr) return;
        const pg::Buffer& table = lut_buffer(c, e);
        pic = one_pass(c, "fs_lut", pic, row(ParamRow{e.amount, e.perceptual ? 1.0f : 0.0f}),
                       &table);
    }
    void operator()(const raster::FillEffect& e) const {
        const float fa = e.color[3];
        if (!(fa > 0) || !(e.opacity > 0)) return;
        // The colour is divided by its alpha, and the alpha goes into the strength instead. A
        // colour of (0.25, 0, 0, 0.5) at opacity 1 becomes red 0.5 with strength 0.5. The check
        // above keeps the divisor positive.
        pic = one_pass(c, "fs_fill", pic,
                       row(ParamRow{e.color[0] / fa, e.color[1] / fa, e.color[2] / fa,
                                           e.opacity * fa}));
    }
    void operator()(const raster::ChromaKeyEffect& e) const {
        const raster::ChromaKeyPlan plan = raster::chroma_key_plan(e);
        pic = one_pass(c, "fs_chroma_key", pic,
                       std::array{ParamRow{plan.key_cb, plan.key_cr, plan.inner, plan.outer},
                                  ParamRow{plan.spill, float(plan.dominant)}});
    }
    void operator()(const raster::ToneMapEffect& e) const {
        const float amount = std::clamp(e.amount, 0.0f, 1.0f);
        if (!(amount > 0.0f)) return;
        // At most three colours are used. Their number goes in the first row, because unused rows
        // are zero and would otherwise look like black.
        const std::size_t n = std::min<std::size_t>(e.colors.size(), 3);
        std::array<ParamRow, 4> rows{ParamRow{float(n), amount}};
        for (std::size_t i = 0; i < n; ++i)
            rows[1 + i] = {e.colors[i][0], e.colors[i][1], e.colors[i][2]};
        pic = one_pass(c, "fs_tone_map", pic, rows);
    }
    void operator()(const raster::PhotoFilterEffect& e) const {
        const float density = std::clamp(e.density, 0.0f, 1.0f);
        if (!(density > 0.0f)) return;
        pic = one_pass(c, "fs_photo_filter", pic,
                       row(ParamRow{e.color[0], e.color[1], e.color[2], density}));
    }
    void operator()(const raster::PosterizeEffect& e) const {
        // Passes the number of steps between levels: 4 levels give 3. The lower limit of 2 keeps
        // it at 1 or more.
        pic = stylize(c, pic, 0, std::clamp(e.levels, 2.0f, 255.0f) - 1.0f);
    }
    void operator()(const raster::BlackWhiteEffect& e) const {
        pic = stylize(c, pic, 1, std::clamp(e.amount, 0.0f, 1.0f));
    }
    void operator()(const raster::SepiaEffect& e) const {
        pic = stylize(c, pic, 2, std::clamp(e.amount, 0.0f, 1.0f));
    }
    void operator()(const raster::InvertEffect& e) const {
        pic = stylize(c, pic, 3, std::clamp(e.amount, 0.0f, 1.0f));
    }
    void operator()(const raster::ColorizeEffect& e) const {
        const raster::Rgb tint = raster::hue_rgb(e.hue);
        pic = stylize(c, pic, 4, std::clamp(e.amount, 0.0f, 1.0f), {tint[0], tint[1], tint[2]});
    }
    void operator()(const raster::LumaKeyEffect& e) const {
        float softness = std::clamp(e.softness, 0.0f, 1.0f);
        // A floor for the softness, so the transition at the threshold keeps some width even when
        // a hard edge is asked for.
        if (softness <= 0.001f) softness = 0.001f;
        pic = stylize(c, pic, 5, 0,
                      {std::clamp(e.threshold, 0.0f, 1.0f), softness, e.invert ? 1.0f : 0.0f});
    }
    void operator()(const raster::NoiseEffect& e) const {
        // The full amount gives a strength of 0.5, and amounts above 1 give no more.
        const float s = std::clamp(e.amount, 0.0f, 1.0f) * 0.5f;
        if (!(s > 0.0f)) return;
        pic = stylize(c, pic, 6, s, {bits_of(e.seed), e.color ? 1.0f : 0.0f});
    }
    void operator()(const raster::VignetteEffect& e) const {
        const float amount = std::clamp(e.amount, 0.0f, 1.0f);
        if (!(amount > 0.0f)) return;
        // The vignette is placed on the layer's box, which need not match the picture. Its sides
        // are raised to at least one pixel below.
        const raster::PixelBox box = raster::layer_box(at, pic.width, pic.height);
        pic = stylize(c, pic, 7, amount,
                      {float(box.x), float(box.y), std::max(float(box.width), 1.0f),
                       std::max(float(box.height), 1.0f)},
                      {}, std::clamp(e.size, 0.05f, 4.0f));
    }
    void operator()(const raster::ToneEffect& e) const {
        if (e.highlights == 0 && e.shadows == 0 && e.whites == 0 && e.blacks == 0 &&
            e.vibrance == 0 && e.faded == 0)
            return;
        pic = stylize(c, pic, 8, 0, {e.highlights, e.shadows, e.whites, e.blacks},
                      {e.vibrance, e.faded});
    }
    // The circle's radius in pixels; NaN below half a pixel.
    float circle(float radius) const {
        const double r = double(radius) * at.scale;
        // A NaN radius fails the comparison too, so the callers' one isnan test covers both cases.
        return r >= 0.4999999850988388 ? float(r) : NAN;
    }
    void warp(raster::Point2f centre, float radius, float mode, ParamRow v1) const {
        // The centre is converted to picture pixels here for all the warps. The mode tells the
        // shader which warp to do, and v1 carries the numbers for that mode.
        const raster::Point2f p = raster::picture_point(at, {centre[0], centre[1]});
        pic = one_pass(c, "fs_warp", pic, std::array{ParamRow{p[0], p[1], radius, mode}, v1});
    }
    void operator()(const raster::TwirlEffect& e) const {
        const float r = circle(e.radius);
        if (std::isnan(r) || e.angle == 0) return;
        warp(e.center, r, 0, {e.angle * 0.017453292f});
    }
    void operator()(const raster::BulgeEffect& e) const {
        const float r = circle(e.radius);
        const float amount = std::clamp(e.amount, -1.0f, 1.0f);
        if (std::isnan(r) || amount == 0) return;
        // The factor runs from 0.2 at an amount of -1 to 1.8 at 1, so it stays positive
        // throughout.
        warp(e.center, r, 1, {1.0f + 0.8f * amount});
    }
    void operator()(const raster::MirrorEffect& e) const {
        const float angle = e.angle * 0.017453292f;
        // Mirroring has no radius, so 0 is passed, and the angle goes as its sine and cosine.
        warp(e.center, 0, 2, {std::sin(angle), std::cos(angle)});
    }
    void operator()(const raster::RadialBlurEffect& e) const {
        // The largest reach differs between zoom and spin, so the flag is sent along with it to
        // tell the shader how to read the number.
        const float reach = std::clamp(e.amount, 0.0f, 1.0f) * (e.zoom ? 0.5f : 0.7853982f);
        if (!(reach > 0)) return;
        const raster::Point2f p = raster::picture_point(at, {e.center[0], e.center[1]});
        pic = one_pass(c, "fs_radial_blur", pic,
                       row(ParamRow{p[0], p[1], reach, e.zoom ? 1.0f : 0.0f}));
    }
    void project(const raster::ProjectMap& map) const {
        pic = one_pass(c, "fs_project", pic, map);
    }
    void operator()(const raster::RepositionEffect& e) const {
        project(raster::reposition_rows(e, at));
    }
    void operator()(const raster::CornerPinEffect& e) const {
        project(raster::corner_pin_rows(e.corners, at, pic.width, pic.height));
    }
    void operator()(const raster::WipeEffect& e) const {
        const float completion =
            std::visit([](const auto& s) { return s.completion; }, e.shape);
        // The clamp serves this test alone: a wipe that has not begun leaves the picture as it is.
        // The rows are derived from the effect's own value.
        if (!(std::clamp(completion, 0.0f, 1.0f) > 0)) return;
        pic = one_pass(c, "fs_wipe", pic, raster::wipe_rows(e, at, pic.width, pic.height));
    }
    void operator()(const raster::ChokerEffect& e) const {
        // The sign of the amount picks the direction and its size the radius. An amount of -3 at
        // scale 2 gives a radius of 6 with grow set to 1. The cap of 64 pixels applies after
        // scaling.
        const auto r = raster::round_to<std::int32_t>(
            std::min(std::abs(double(e.amount)) * at.scale, 64.0));
        if (r <= 0) return;
        const float grow = e.amount < 0 ? 1.0f : 0.0f;
        // The minimum or maximum over a square splits into a pass along each axis, which reads far
        // fewer samples than one pass over the whole square.
        const GpuPicture across = one_pass(c, "fs_min_max", pic, row({float(r), grow, 1, 0}));
        pic = one_pass(c, "fs_min_max", across, row({float(r), grow, 0, 0}));
    }
    void operator()(const raster::MedianEffect& e) const {
        if (e.radius <= 0) return;
        const auto r = raster::round_to<std::int32_t>(double(e.radius) * at.scale);
        // The radius sent is 1 or 2. A positive radius that scales down to 0 still uses 1, so the
        // effect does not vanish in a reduced picture.
        pic = one_pass(c, "fs_median", pic, row({r >= 2 ? 2.0f : 1.0f}));
    }
    void operator()(const raster::DenoiseEffect& e) const {
        if (!(e.amount > 0)) return;
        // The strength lies between just over 0.01 and 0.16; an amount of 0.5 gives 0.085.
        pic = one_pass(c, "fs_denoise", pic, row({std::min(e.amount, 1.0f) * 0.15f + 0.01f}));
    }
    void operator()(const raster::DropShadowEffect& e) const {
        const float d = float(double(e.distance) * at.scale);
        const float theta = e.direction * 0.017453292f;
        // The first pass makes the shape of the shadow at its offset: direction 0 gives (0, -d)
        // and 90 gives (d, 0). The shape is then blurred and combined with the untouched picture.
        const GpuPicture shape = one_pass(c, "fs_shadow_alpha", pic,
                                          row({std::sin(theta) * d, -std::cos(theta) * d}));
        const GpuPicture blurred =
            gpu_gaussian_blur(c, shape, float(double(e.softness) * at.scale) * 0.5f);
        ParamRow colour;
        // Opacity scales the alpha together with the colour channels, so the proportions between
        // them are kept.
        for (int k = 0; k < 4; ++k) colour[k] = e.color[k] * e.opacity;
        pic = two_pass(c, "fs_shadow_combine", pic, blurred, row(colour));
    }
    void operator()(const raster::GlowEffect& e) const {
        if (!(e.intensity > 0)) return;
        // Without a colour of its own the glow passes zeros here, and the 0 in the first row's
        // third place tells the shader that they are not a colour.
        const raster::Rgba colour = e.color.value_or(raster::Rgba{});
        // The bright part is taken over a band of 0.05 on either side of the threshold: 0.8 gives
        // 0.75 to 0.85.
        const std::array<ParamRow, 2> rows{
            ParamRow{e.threshold - 0.05f, e.threshold + 0.05f, e.color ? 1.0f : 0.0f},
            ParamRow{colour[0], colour[1], colour[2], colour[3]}};
        const GpuPicture bright = one_pass(c, "fs_glow_bright", pic, rows);
        const GpuPicture blurred =
            gpu_gaussian_blur(c, bright, float(double(e.radius) * at.scale));
        pic = two_pass(c, "fs_glow_combine", pic, blurred, row({e.intensity}));
    }
    void operator()(const raster::OutlineEffect& e) const {
        const double wpx = double(e.width) * at.scale;
        if (!(wpx >= 0.2499999925494194) || !(e.color[3] > 0)) return;
        // Half the width, but at least 0.3. The picture is blurred by this, and the outline is
        // derived from the blurred result and the original.
        const float sigma = std::max(float(wpx) * 0.5f, 0.3f);
        const GpuPicture blurred = gpu_gaussian_blur(c, pic, sigma);
        // The first number falls as the blur widens and is capped for narrow outlines. A width of
        // 10 pixels gives sigma 5 and 0.0108, while a width of 2 gives sigma 1 and the cap of
        // 0.0456.
        const std::array<ParamRow, 2> rows{
            ParamRow{std::min(0.054f / sigma, 0.0456f)},
            ParamRow{e.color[0], e.color[1], e.color[2], e.color[3]}};
        pic = two_pass(c, "fs_outline", pic, blurred, rows);
    }
    void operator()(const raster::BevelEffect& e) const {
        if (!(e.intensity > 0) || !(e.thickness > 0)) return;
        const float theta = e.angle * 0.017453292f;
        const float sigma = std::max(float(double(e.thickness) * at.scale) * 0.5f, 0.3f);
        // Grows with the blur, and intensities above 1 add nothing. A thickness of 8 at scale 1
        // with intensity 1 gives sigma 4 and depth 10.
        const float depth = std::min(1.0f, e.intensity) * sigma * 2.5f;
        const GpuPicture blurred = gpu_gaussian_blur(c, pic, sigma);
        pic = two_pass(c, "fs_bevel", pic, blurred,
                       row({std::sin(theta), -std::cos(theta), depth}));
    }
    void operator()(const raster::LetterboxEffect& e) const {
        if (!(e.height > 0)) return;
        float top = 0, bh = float(pic.height);
        // The bars are measured on the layer when its size is known, and on the whole picture
        // otherwise.
        if (at.layer_size[0] > 0 && at.layer_size[1] > 0) {
            top = float((at.layer_origin[1] - at.picture_origin[1]) * at.scale);
            bh = float(at.layer_size[1] * at.scale);
        }
        // Each bar takes at most half the height, where the two meet. With no layer size, a height
        // of 0.1 on a 1080-row picture gives bars of 108 rows, and the rows passed are 108 and
        // 972.
        const float bar = std::min(e.height, 0.5f) * bh;
        pic = one_pass(c, "fs_letterbox", pic,
                       row({std::round(top + bar), std::round(top + bh - bar)}));
    }
    void operator()(const raster::FindEdgesEffect& e) const {
        // Amounts are limited to the range 0 to 20, which maps to 0 to 16; an amount of 5 gives 4.
        pic = one_pass(c, "fs_find_edges", pic,
                       row({std::min(std::max(e.amount, 0.0f), 20.0f) / 5.0f * 4.0f}));
    }
    void operator()(const raster::OffsetEffect& e) const {
        const raster::OffsetTile t = raster::offset_tile(e, pic.width, pic.height, at);
        // The shift is reduced to less than one tile. The 0 in the last row selects plain
        // offsetting in the shader entry shared with the motion tile effect, which passes 1.
        const std::array<ParamRow, 3> rows{
            ParamRow{float(t.x0), float(t.y0), float(t.width), float(t.height)},
            ParamRow{float(t.dx % t.width), float(t.dy % t.height)}, ParamRow{0}};
        pic = one_pass(c, "fs_tile", pic, rows);
    }
    void operator()(const raster::MotionTileEffect& e) const {
        std::int64_t bx = 0, by = 0;
        auto bw = std::int64_t(pic.width), bh = std::int64_t(pic.height);
        // Goes through float before rounding, because a value close to a half can round
        // differently in double.
        const auto rounded = [](double v) {
            return raster::round_to<std::int32_t>(double(float(v)));
        };
        if (at.layer_size[0] > 0 && at.layer_size[1] > 0) {
            bx = rounded((at.layer_origin[0] - at.picture_origin[0]) * at.scale);
            by = rounded((at.layer_origin[1] - at.picture_origin[1]) * at.scale);
            bw = rounded(at.layer_size[0] * at.scale);
            bh = rounded(at.layer_size[1] * at.scale);
        }
        bw = std::max<std::int64_t>(bw, 1);
        bh = std::max<std::int64_t>(bh, 1);
        const float tw = std::clamp(e.width, 1.0f, 5.0f), th = std::clamp(e.height, 1.0f, 5.0f);
        // The second row holds half the size of the tiled area: a box 200 wide with a width factor
        // of 3 gives 300. Factors are held between 1 and 5, so the area is never smaller than the
        // box.
        const std::array<ParamRow, 3> rows{
            ParamRow{float(bx), float(by), float(bw), float(bh)},
            ParamRow{float(double(bw) * tw * 0.5), float(double(bh) * th * 0.5),
                     e.mirror ? 1.0f : 0.0f},
            ParamRow{1}};
        pic = one_pass(c, "fs_tile", pic, rows);
    }
    void pixelate(std::int64_t ox, std::int64_t oy, std::int64_t cell, std::int64_t x0,
                  std::int64_t y0, std::int64_t x1, std::int64_t y1) const {
        const auto w = std::int64_t(pic.width), h = std::int64_t(pic.height);
        // Only the region is clipped to the picture; the grid's origin is kept. With a region and
        // grid starting at -5 and cells of 10, drawing starts at 0 but the cell edges stay at 5,
        // 15 and so on. An empty region leaves the picture unchanged.
        x0 = std::max<std::int64_t>(x0, 0), y0 = std::max<std::int64_t>(y0, 0);
        x1 = std::min(x1, w), y1 = std::min(y1, h);
        if (x0 >= x1 || y0 >= y1) return;
        const std::array<ParamRow, 2> rows{
            ParamRow{float(ox), float(oy), float(cell)},
            ParamRow{float(x0), float(y0), float(x1), float(y1)}};
        pic = one_pass(c, "fs_pixelate", pic, rows);
    }
    void operator()(const raster::MosaicEffect& e) const {
        const std::int64_t cell =
            std::max<std::int64_t>(raster::round_to<std::int64_t>(double(e.size) * at.scale), 1);
        // A cell of one pixel would give back the same picture.
        if (cell < 2) return;
        std::int64_t ox = 0, oy = 0;
        // The grid starts at the layer's corner when the layer's size is known, so the cells stay
        // put on the layer when the picture covers a different part of it.
        if (at.layer_size[0] > 0 && at.layer_size[1] > 0) {
            ox = raster::round_to<std::int64_t>(
                std::round(float((at.layer_origin[0] - at.picture_origin[0]) * at.scale)));
            oy = raster::round_to<std::int64_t>(
                std::round(float((at.layer_origin[1] - at.picture_origin[1]) * at.scale)));
        }
        pixelate(ox, oy, cell, 0, 0, std::int64_t(pic.width), std::int64_t(pic.height));
    }
    void operator()(const raster::BlurAreaEffect& e) const {
        const std::int64_t cell =
            std::max<std::int64_t>(1, raster::round_to<std::int64_t>(double(e.block) * at.scale));
        const raster::Point2f centre = raster::picture_point(at, {e.center[0], e.center[1]});
        const double cx = centre[0], cy = centre[1];
        // Half the area's size in pixels; negative sizes count as 0, which gives an empty region.
        // A centre at 100 and a width of 50 at scale 1 cover 75 to 125.
        const double hx = std::max(double(e.size[0]), 0.0) * at.scale * 0.5;
        const double hy = std::max(double(e.size[1]), 0.0) * at.scale * 0.5;
        const auto x0 = raster::round_to<std::int64_t>(cx - hx);
        const auto y0 = raster::round_to<std::int64_t>(cy - hy);
        // The area's own corner is also the grid's origin, so the cells move with the area.
        pixelate(x0, y0, cell, x0, y0, raster::round_to<std::int64_t>(cx + hx),
                 raster::round_to<std::int64_t>(cy + hy));
    }
    void operator()(const raster::WaveWarpEffect& e) const {
        if (e.height == 0) return;
        const raster::Point2f o = raster::picture_point(at, {0, 0});
        // Keeps the fraction of the phase and wraps it to be positive: -1.25 leaves -0.25, which
        // becomes 0.75, so whole cycles make no difference. It is turned into radians below.
        float cycle = e.phase - std::trunc(e.phase);
        if (cycle < 0) cycle += 1.0f;
        // At least one pixel, so the wavelength cannot be zero.
        const float wl = std::max(float(double(e.width) * at.scale), 1.0f);
        const float hp = float(double(e.height) * at.scale);
        const float direction = e.direction * 0.01745329f;
        const std::array<ParamRow, 2> rows{
            ParamRow{std::sin(direction), -std::cos(direction), hp, wl},
            ParamRow{o[0], o[1], cycle * 6.2831855f}};
        pic = one_pass(c, "fs_wave", pic, rows);
    }
    void operator()(const raster::TurbulenceEffect& e) const {
        if (e.amount == 0) return;
        const raster::Point2f o = raster::picture_point(at, {0, 0});
        // The noise is anchored at the mapped point (0, 0), not at the picture's corner. Its size
        // is at least one pixel, and the seed travels as raw bits.
        const std::array<ParamRow, 2> rows{
            ParamRow{o[0], o[1], float(double(e.amount) * at.scale),
                     std::max(float(double(e.size) * at.scale), 1.0f)},
            ParamRow{e.evolution, bits_of(e.seed)}};
        pic = one_pass(c, "fs_turbulence", pic, rows);
    }
    void operator()(const raster::PuppetEffect& e) const {
        const auto pins = raster::puppet_pins(e.pins, at);
        // No pins to apply means no change to the picture.
        if (!pins) return;
        std::vector<float> table;
        table.reserve(pins->size() * 4);
        // The two halves of each pin are swapped for the shader's table: the third and fourth
        // numbers come first.
        for (const raster::Row4& pin : *pins) table.insert(table.end(), {pin[2], pin[3], pin[0], pin[1]});
        const pg::Buffer buffer = create_table_buffer(c, table);
        pic = one_pass(c, "fs_puppet", pic, row({float(pins->size())}), &buffer);
    }
    void operator()(const raster::LensFlareEffect& e) const {
        const float b = std::clamp(e.brightness, 0.0f, 3.0f);
        if (!(b > 0)) return;
        float size_x = float(pic.width), size_y = float(pic.height), origin_x = 0, origin_y = 0;
        // The flare is laid out over the layer's box when its size is known, and over the picture
        // otherwise. The rows hold the light's position, the middle of that box and its diagonal,
        // which is about 2203 for 1920 x 1080.
        if (at.layer_size[0] > 0 && at.layer_size[1] > 0) {
            const raster::PixelBox box = raster::layer_box(at, pic.width, pic.height);
            size_x = float(box.width), size_y = float(box.height);
            origin_x = float(box.x), origin_y = float(box.y);
        }
        const raster::Point2f source = raster::picture_point(at, {e.center[0], e.center[1]});
        const std::array<ParamRow, 3> rows{
            ParamRow{source[0], source[1], size_x * 0.5f + origin_x, size_y * 0.5f + origin_y},
            ParamRow{std::max(std::sqrt(size_x * size_x + size_y * size_y), 1.0f), b},
            ParamRow{e.color[0], e.color[1], e.color[2]}};
        pic = one_pass(c, "fs_lens_flare", pic, rows);
    }
    void operator()(const raster::PaintEffect& e) const {
        pic = one_pass(c, "fs_paint", pic, raster::paint_rows(e, at, pic.width, pic.height));
    }
    void operator()(const raster::TimecodeEffect& e) const {
        pic = one_pass(c, "fs_timecode", pic, raster::timecode_rows(e, at));
    }
    void operator()(const raster::ParticlesEffect& e) const {
        const std::vector<raster::Particle> particles = raster::particles_at(e, at);
        if (particles.empty()) return;
        const auto h = std::int64_t(pic.height);
        // Rounded up so that the last rows have a band too: 40 rows make 3 bands.
        const std::int64_t bands = (h + particle_band - 1) / particle_band;
        // The bands a particle may reach: its rows as the processor buckets them.
        const auto reach = [&](const raster::Particle& p) -> std::array<std::int64_t, 2> {
            // The radius plus a margin of two pixels. In a picture of 40 rows, a particle of
            // radius 6 at y 20 reaches rows 11 up to but not including 29, which are bands 0 and
            // 1. The returned pair is half open as well.
            const double r = double(p.radius) + 2.0, cy = p.y;
            // A particle with a NaN position or radius reaches no band, so it is listed nowhere.
            if (!(r >= 0) || std::isnan(cy)) return {0, 0};
            const auto first = std::clamp<std::int64_t>(
                raster::saturate_to<std::int64_t>(std::floor(cy - r - 0.5)), 0, h);
            const auto last = std::clamp<std::int64_t>(
                raster::saturate_to<std::int64_t>(std::ceil(cy + r - 0.5) + 1.0), 0, h);
            if (first >= last) return {0, 0};
            return {first / particle_band, (last - 1) / particle_band + 1};
        };
        // Counts are kept one place further on, so that the running sum turns them into starts.
        // Bands with 2, 1 and 3 particles give 0, 2, 1, 3 and then 0, 2, 3, 6: band b begins at
        // entry b and ends at entry b + 1, and the last entry is the total.
        std::vector<std::int64_t> counts(std::size_t(bands) + 1, 0);
        for (const raster::Particle& p : particles) {
            const auto [b0, b1] = reach(p);
            for (std::int64_t b = b0; b < b1; ++b) ++counts[std::size_t(b) + 1];
        }
        for (std::size_t b = 0; b < std::size_t(bands); ++b) counts[b + 1] += counts[b];
        // The table has three parts: eight floats per particle, then one start per band plus the
        // total, then the lists of particle indexes. With 2 particles and 3 bands the starts begin
        // at 16 and the lists at 20.
        const std::size_t records = 8 * particles.size();
        const std::size_t starts = records, lists = starts + std::size_t(bands) + 1;
        std::vector<float> table(lists + std::size_t(counts.back()));
        for (std::size_t k = 0; k < particles.size(); ++k)
            std::memcpy(table.data() + 8 * k, &particles[k], sizeof(raster::Particle));
        for (std::size_t b = 0; b <= std::size_t(bands); ++b) table[starts + b] = float(counts[b]);
        // The next free place in each band's list, beginning at the band's start. Particles are
        // visited in order, so each band lists them in that order. The reach must be the same as
        // when counting, or a list would run into the next.
        std::vector<std::int64_t> fill(counts.begin(), counts.end() - 1);
        for (std::size_t k = 0; k < particles.size(); ++k) {
            const auto [b0, b1] = reach(particles[k]);
            for (std::int64_t b = b0; b < b1; ++b)
                table[lists + std::size_t(fill[std::size_t(b)]++)] = float(k);
        }
        const pg::Buffer buffer = create_table_buffer(c, table);
        pic = one_pass(c, "fs_particles", pic,
                       row({float(particles.size()), float(particle_band), float(starts),
                            float(lists)}),
                       &buffer);
    }
    // Changes no pixels on either renderer.
    void operator()(const raster::TimingEffect&) const {}
};

// True for the kinds that Forms has an overload for. Adding an overload is all it takes to move a
// kind from the processor to the GPU.
template <class Effect>
constexpr bool has_form = std::is_invocable_v<const Forms&, const Effect&>;

// The picture's samples on the processor; nothing when the read-back failed (it set the
// failure text).
std::optional<PictureHandle> read_back(GpuCompositor& c, const GpuPicture& p) {
    auto frame = gpu::download_frame(
        c.core, {p.texture->texture, std::uint32_t(p.width), std::uint32_t(p.height), 4});
    if (!frame) return std::nullopt;
    return std::move(*frame);
}

}  // namespace

bool gpu_draws(const raster::LayerEffect& effect, const GpuPicture& picture) {
    // The GPU forms work on four-channel pictures; with another channel count the effect goes to
    // its processor kernel.
    return picture.channels == 4 &&
           std::visit([](const auto& e) { return has_form<std::decay_t<decltype(e)>>; }, effect);
}

bool encode_effect_gpu(GpuCompositor& c, GpuPicture& picture, const raster::LayerEffect& effect,
                       const EffectPlacement& placement) {
    if (!gpu_draws(effect, picture)) return false;
    // True means the effect is dealt with, not that the pixels changed: an empty picture has
    // nothing to draw and needs no kernel either.
    if (picture.width == 0 || picture.height == 0) return true;
    std::visit(
        [&](const auto& e) {
            // Has to be decided at compile time, because the call would not compile for a kind
            // without an overload.
            if constexpr (has_form<std::decay_t<decltype(e)>>) Forms{c, picture, placement}(e);
        },
        effect);
    return true;
}

void apply_effects_gpu(GpuCompositor& c, GpuPicture& picture, std::span<const raster::LayerEffect> effects,
                 std::span<const raster::CpuEffect> kernels,
                 const raster::EffectPlacement& placement) {
    // Set only while the current samples are on the processor; the GPU picture is out of date for
    // that time. For a GPU effect, two processor effects and another GPU effect, there is one
    // read-back and one upload.
    std::optional<PictureHandle> on_processor;
    for (std::size_t i = 0; i < effects.size(); ++i) {
        if (!on_processor && encode_effect_gpu(c, picture, effects[i], placement)) continue;
        if (on_processor && gpu_draws(effects[i], picture)) {
            picture = upload_picture(c, **on_processor);
            on_processor.reset();
            encode_effect_gpu(c, picture, effects[i], placement);
            continue;
        }
        if (!on_processor) {
            on_processor = read_back(c, picture);
            // Without the samples the remaining effects cannot run, so the picture stays as the
            // last GPU effect left it.
            if (!on_processor) return;
        }
        // Kernels are matched to effects by position, so the two spans must have the same order
        // and a kernel for each effect that lands here.
        kernels[i].apply(raster::Picture::make_mut(*on_processor), placement);
    }
    // Brings the result back when the list ended with a processor effect.
    if (on_processor) picture = upload_picture(c, **on_processor);
}

GpuPicture gpu_gaussian_blur(GpuCompositor& c, const GpuPicture& picture, float sigma) {
    if (picture.width == 0 || picture.height == 0) return picture;
    // The plan decides from sigma whether to do nothing, weigh the samples exactly or approximate
    // with repeated box blurs.
    const raster::GaussianPlan plan = raster::gaussian_plan(sigma);
    switch (plan.path) {
        case raster::GaussianPlan::Path::none:
            return picture;
        case raster::GaussianPlan::Path::exact: {
            // The kernel is the same along both axes, so one table serves the two passes. The last
            // two numbers of each row give the axis, (1, 0) and then (0, 1).
            const std::vector<float> weights = raster::gaussian_weights(sigma, plan.radius);
            const pg::Buffer table = create_table_buffer(c, weights);
            const float r = float(plan.radius);
            const GpuPicture across =
                one_pass(c, "fs_gauss", picture, row(ParamRow{sigma, r, 1, 0}), &table);
            return one_pass(c, "fs_gauss", across, row(ParamRow{sigma, r, 0, 1}), &table);
        }
        case raster::GaussianPlan::Path::boxes: {
            GpuPicture out = picture;
            for (const std::int64_t radius : plan.box_radii) {
                // A radius of 0 would average each pixel with itself alone, so that pair of passes
                // is skipped.
                if (radius < 1) continue;
                out = box_blur_pass(c, out, std::uint32_t(radius), true);
                out = box_blur_pass(c, out, std::uint32_t(radius), false);
            }
            return out;
        }
    }
    return picture;
}

std::uint64_t box_pass_groups(std::uint64_t along, std::uint64_t lines) {
    // Each line is cut into segments of 128 pixels with one invocation per segment, and 64
    // invocations make a group. Both divisions round up. Blurring 1920 x 1080 along its rows takes
    // 15 segments on 1080 lines, which is 16200 invocations or 254 groups.
    const std::uint64_t invocations = (along + box_segment - 1) / box_segment * lines;
    return (invocations + 63) / 64;
}

std::array<std::uint32_t, 3> box_dispatch(std::uint64_t groups) {
    if (groups < 65536) return {std::uint32_t(groups), 1, 1};
    // A dispatch may have at most 65535 groups along one axis by default in WebGPU, so larger
    // counts spread over a second. Rounding up can start more groups than needed: 65536 becomes
    // 65535 x 2.
    return {65535, std::uint32_t((groups + 65534) / 65535), 1};
}

GpuPicture box_blur_pass(GpuCompositor& c, const GpuPicture& picture, std::uint32_t radius,
                         bool horizontal) {
    const gpu::ErrorCapture capture(c.core);
    SharedTexture target = acquire_texture(c, picture.width, picture.height);
    // The order must match the shader's parameter block: radius, direction, segment length and a
    // filler that makes up 16 bytes.
    const std::array<std::uint32_t, 4> params{radius, horizontal ? 1u : 0u, box_segment, 0};
    const pg::UniformSlice slice = c.params.push(std::as_bytes(std::span(params)));
    const pg::Texture& source = picture.texture->texture;
    pg::BindGroup group = c.device().create_bind_group(
        {"compositor box blur",
         c.box_layout,
         {{0, pg::BufferBinding{slice.buffer, 0, sizeof(params)}}, {1, source},
          {2, target->texture}}});
    // The lengths come from the texture itself, and a line is a row or a column depending on the
    // direction.
    const std::uint64_t along = horizontal ? source.width() : source.height();
    const std::uint64_t lines = horizontal ? source.height() : source.width();
    const auto [x, y, z] = box_dispatch(box_pass_groups(along, lines));
    c.core.encoder().compute_pass(
        {"compositor box blur", {pg::Dispatch{c.box_pipeline, {{0, group, {slice.offset}}}, x, y, z}}});
    if (c.pass_log)
        c.pass_log->push_back({"box_pass", picture.width, picture.height,
                               {ParamRow{float(radius), horizontal ? 1.0f : 0.0f, float(x),
                                         float(y)}}});
    count_pass(c, "box_pass");
    return {std::move(target), picture.width, picture.height, picture.channels};
}

pg::Buffer create_table_buffer(GpuCompositor& c, std::span<const float> floats) {
    const gpu::ErrorCapture capture(c.core);
    return c.device().create_buffer_init("compositor table", pg::BufferUsage::Storage,
                                         std::as_bytes(floats));
}

std::vector<float> pack_tone_tables(const raster::ToneLut& lut) {
    std::vector<float> out;
    out.reserve(4 * raster::tone_entries);
    // The three channel tables come first and the master last, each with the same number of
    // entries, so the shader can find a table by its position.
    for (std::size_t ch = 0; ch < 3; ++ch) {
        if (const auto& own = lut.channel(ch)) {
            out.insert(out.end(), own->begin(), own->end());
            continue;
        }
        // A channel without its own table gets a straight ramp: entry 2048 holds 0.5.
        for (std::size_t i = 0; i < raster::tone_entries; ++i) out.push_back(float(i) / 4096.0f);
    }
    out.insert(out.end(), lut.master().begin(), lut.master().end());
    return out;
}

std::vector<float> pack_lut_table(const color::CubeLutData& t) {
    // A header of sixteen floats, then the entries. It holds the two sizes and the cube's range in
    // the first row, then the lower and upper input limits per channel in rows of their own.
    // Places that are not set stay zero, which keeps every row four floats wide.
    std::vector<float> out(16, 0.0f);
    out[0] = float(t.shaper_size);
    out[1] = float(t.cube_size);
    out[2] = t.cube_lo;
    out[3] = t.cube_hi;
    for (int k = 0; k < 3; ++k) {
        out[4 + k] = t.input_lo[k];
        out[8 + k] = t.input_hi[k];
    }
    out.insert(out.end(), t.entries.begin(), t.entries.end());
    return out;
}

}  // namespace compositor
