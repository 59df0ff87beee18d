/*
 * Checks the shortcut that shows a single opaque picture directly instead of walking the frame
 * through the renderer. The helpers build pictures and one-layer descriptions, shown_unchanged
 * decides whether the shortcut applies, and walked renders the same description in full as the
 * reference for the bytes. Later tests go through whole compositions and check that the shortcut
 * hands on decoded bytes, respects the memory budget and also works for a nested composition.
 */
#include "shown_unchanged.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <random>
#include <span>

#include "base/testing/log_capture.hpp"
#include "composition_fixtures.hpp"
#include "raster/bgra8.hpp"
#include "walk_fixtures.hpp"

namespace compositor {
namespace {

using test::frame;
using test::layer_with;
using test::placed_at;

// The sides differ, so swapping width and height or using a wrong row length would show in the
// bytes.
constexpr std::uint32_t w = 97, h = 61;

// Alpha exactly 1, colour any bit pattern: NaNs, infinities, zeros of both signs, subnormals.
raster::Picture random_bits_picture(std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<float> s(std::size_t{w} * h * 4);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = i % 4 == 3 ? 1.0f : std::bit_cast<float>(std::uint32_t(random()));
    // Random bits would hardly ever give a zero, so the red samples of the first 16 pixels are set
    // to negative and positive zero in turn.
    for (std::size_t i = 0; i < 64; i += 4) s[i] = i % 8 == 0 ? -0.0f : 0.0f;
    return *raster::Picture::from_rgba_f32(std::move(s), w, h, 4);
}

std::vector<std::uint8_t> random_opaque_bytes(std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(std::size_t{w} * h * 4);
    // Every fourth byte is an alpha of 255; the colour bytes are random.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = i % 4 == 3 ? 255 : random() & 255;
    return bytes;
}

// Opaque BGRA bytes as the media cache decodes them.
raster::Picture decoded(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::span<const std::uint8_t>> rows;
    // The rows are views into bytes, four bytes to a pixel, and need it to stay alive through the
    // conversion.
    for (std::uint32_t y = 0; y < h; ++y) rows.emplace_back(bytes.data() + y * w * 4, w * 4);
    std::vector<float> s(std::size_t{w} * h * 4);
    raster::premul_bgra8_to_linear_par(rows, s, w, raster::srgb8_to_linear());
    return *raster::Picture::from_rgba_f32(std::move(s), w, h, 4);
}

// The index counts floats, not pixels: 4 * pixel + 3 addresses a pixel's alpha. The edit is made
// on a copy, so p keeps its samples.
raster::Picture with_sample(const raster::Picture& p, std::size_t index, float value) {
    std::vector<float> s = p.data()->samples;
    s[index] = value;
    return *raster::Picture::from_rgba_f32(std::move(s), p.width(), p.height(), 4);
}

// The layer's unit size equals the picture's pixel size and it sits at 0, 0, so one picture pixel
// lands on one frame pixel.
FrameDescription shown(const raster::Picture& p, std::optional<raster::Rgba> background = {}) {
    return frame(w, h, {layer_with({placed_at(PixelsSource{p, double(p.width()), double(p.height())}, 0, 0)})},
                 background);
}

// A new renderer for each call keeps pictures cached by an earlier walk out of the reference.
std::vector<std::uint8_t> walked(const FrameDescription& d) {
    FrameRenderer renderer;
    return raster::Picture::to_bgra8_frame(**render_comp_cpu(renderer, d, 0));
}

TEST(ShownUnchanged, OnlyAnOpaquePictureShownAsItIsGivesTheBytesOfTheWalk) {
    const raster::Picture bits = random_bits_picture(1);
    const raster::Picture grey = test::uniform_picture(w, h, {0.5f, 0.5f, 0.5f, 1});
    using Edit = std::function<void(FrameDescription&)>;
    struct Case {
        const char* what;
        FrameDescription description;
        bool direct;
    };
    // Each edit works on a fresh copy of a description that qualifies, so a refusal can only come
    // from that one change.
    const auto edited = [&](const Edit& edit) {
        FrameDescription d = shown(bits);
        edit(d);
        return d;
    };
    const auto sample = [](FrameDescription& d) -> LayerSample& { return d.layers[0].samples[0]; };
    FrameDescription half_scale = shown(bits);
    // The layer claims 48.5 x 30.5 units and the matrix doubles them, which again covers 97 x 61
    // pixels one to one.
    std::get<PixelsSource>(sample(half_scale).source).width = w / 2.0;
    std::get<PixelsSource>(sample(half_scale).source).height = h / 2.0;
    sample(half_scale).matrix = {2, 0, 0, 2, 0, 0};  // the fit of a layer of half the pixels
    // The last field says whether the shortcut must apply. A finite background vanishes under an
    // opaque picture because its weight is 0, but 0 times NaN or infinity is NaN, so those two
    // must be walked. The alpha cases touch the first pixel, one in the middle and the last, so a
    // scan that stops early would be caught.
    const Case cases[] = {
        {"any colour bits, no background", shown(bits), true},
        {"any colour bits over a colour", shown(bits, raster::Rgba{0.2f, 0.4f, 0.6f, 1}), true},
        {"over a negative half-clear colour", shown(bits, raster::Rgba{-3, 0, 5, 0.5f}), true},
        {"a fitted layer of another unit size", half_scale, true},
        {"a uniform grey", shown(grey, raster::Rgba{1, 0, 0, 1}), true},
        {"a NaN background", shown(bits, raster::Rgba{NAN, 0, 0, 1}), false},
        {"an infinite background", shown(bits, raster::Rgba{0, 0, INFINITY, 1}), false},
        {"one pixel not opaque", shown(with_sample(bits, 4 * 500 + 3, 0.5f)), false},
        {"one alpha just under 1", shown(with_sample(bits, 4 * (w * h - 1) + 3, 0.99999994f)), false},
        {"one alpha above 1", shown(with_sample(bits, 3, 2.0f)), false},
        {"opacity below 1", edited([&](auto& d) { sample(d).opacity = 0.9999999f; }), false},
        {"moved a pixel", edited([&](auto& d) { sample(d).matrix[4] = 1; }), false},
        {"moved a fraction", edited([&](auto& d) { sample(d).matrix[5] = 1e-9; }), false},
        {"scaled", edited([&](auto& d) { sample(d).matrix[0] = 1.0000001; }), false},
        {"sheared", edited([&](auto& d) { sample(d).matrix[2] = 1e-12; }), false},
        {"masked", edited([&](auto& d) { sample(d).masks.push_back(raster::FrameMask{}); }), false},
        {"another blend", edited([&](auto& d) { d.layers[0].blend = raster::BlendMode::Screen; }), false},
        {"an adjustment", edited([&](auto& d) { d.layers[0].adjustment = true; }), false},
        {"two samples", edited([&](auto& d) { d.layers[0].samples.push_back(sample(d)); }), false},
        {"two layers", edited([&](auto& d) { d.layers.push_back(d.layers[0]); }), false},
        {"a smaller picture", edited([&](auto& d) { d.width = w + 1; }), false},
        {"a solid", frame(w, h, {layer_with({placed_at(test::solid(w, h, {1, 1, 1, 1}), 0, 0)})}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const raster::Picture* picture = shown_unchanged(c.description);
        // The refusals matter as much as the matches: a changed opacity, a shift of 1e-9 or a
        // shear of 1e-12 must already send the frame to the walk.
        ASSERT_EQ(picture != nullptr, c.direct);
        if (picture) {
            EXPECT_EQ(*shown_bytes(*picture), walked(c.description));
        }
    }
}

TEST(ShownUnchanged, DecodedOpaqueBytesComeBackAsTheyWere) {
    // every code in every channel at full alpha goes to linear light and back to itself
    std::vector<std::uint8_t> every(256 * 4);
    // Blue, green and red of entry x all hold the code x, so one row of 256 pixels covers each
    // code in each colour channel.
    for (int x = 0; x < 256; ++x) every[4 * x] = every[4 * x + 1] = every[4 * x + 2] = std::uint8_t(x);
    for (int x = 0; x < 256; ++x) every[4 * x + 3] = 255;
    std::vector<float> linear(every.size());
    const std::span<const std::uint8_t> row(every);
    raster::premul_bgra8_to_linear_par(std::span(&row, 1), linear, 256, raster::srgb8_to_linear());
    std::vector<std::uint8_t> back(every.size());
    raster::linear_to_bgra8_par(back, linear, 256, raster::srgb_byte_table());
    EXPECT_EQ(back, every);

    // random pictures, encoded or standing in by the bytes they were decoded from
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        const std::vector<std::uint8_t> bytes = random_opaque_bytes(seed);
        // The same bytes are tried as a picture that holds only decoded floats and as one that
        // still carries the bytes themselves.
        for (const bool carried : {false, true}) {
            SCOPED_TRACE(carried ? "carrying its bytes" : "encoded");
            const raster::Picture picture =
                carried ? *raster::Picture::from_opaque_bgra8(
                              std::make_shared<const std::vector<std::uint8_t>>(bytes), w, h,
                              raster::PictureKey{1})
                        : decoded(bytes);
            const FrameDescription d = shown(picture, raster::Rgba{0.1f, 0.2f, 0.3f, 1});
            const raster::Picture* found = shown_unchanged(d);
            ASSERT_TRUE(found);
            EXPECT_EQ(found->opaque_bytes() != nullptr, carried);
            EXPECT_EQ(*shown_bytes(*found), bytes);
            // This has to come before the walk on the next line, which may decode the samples.
            EXPECT_EQ(picture.has_samples(), !carried) << "the bytes given back undecoded";
            EXPECT_EQ(walked(d), bytes);
        }
    }
}

// Through the composition: the frame drawn without its canvas, and refused by a budget that
// the walk would pass, just as the walk is.
TEST(ShownUnchanged, TheCheckedRenderDrawsItAndKeepsTheWalksBudget) {
    const raster::Picture bits = random_bits_picture(2);
    CompositionLayer layer = test::solid_layer(1);
    layer.source = CompositionPicture{bits};
    const auto composition = test::shared(test::settings(w, h), {layer});
    const auto description = test::resolve(*composition);
    ASSERT_TRUE(description);
    // Makes sure the description qualifies, since otherwise the comparison below would only set
    // the walk against itself.
    ASSERT_TRUE(shown_unchanged(*description));

    FrameRenderer renderer;
    const auto frame = render_composition_checked(renderer, *composition, 0);
    ASSERT_TRUE(frame);
    EXPECT_EQ(*frame->bytes, walked(*description));
    EXPECT_EQ(renderer.cache.size(), 0u) << "nothing drawn, nothing kept";

    // a picture made from decoded bytes hands those very bytes on, without decoding its samples
    const std::vector<std::uint8_t> bytes = random_opaque_bytes(4);
    // The shared pointer is kept for the comparison below, where equal pointers prove that the
    // buffer itself was handed on.
    const raster::OpaqueBytes decoded_bytes = std::make_shared<const std::vector<std::uint8_t>>(bytes);
    const raster::Picture undecoded =
        *raster::Picture::from_opaque_bgra8(decoded_bytes, w, h, raster::PictureKey{2});
    CompositionLayer of_bytes = layer;
    of_bytes.source = CompositionPicture{undecoded};
    const auto bytes_frame =
        render_composition_checked(renderer, *test::shared(test::settings(w, h), {of_bytes}), 0);
    ASSERT_TRUE(bytes_frame);
    EXPECT_EQ(bytes_frame->bytes, decoded_bytes) << "the same buffer, not a copy";
    EXPECT_EQ(*bytes_frame->bytes, bytes);
    EXPECT_FALSE(undecoded.has_samples());

    // Four floats for each of 97 x 61 pixels make 94672 bytes. The walk needs two such pictures,
    // so 189344 bytes pass and 189343 do not.
    const std::uint64_t picture_bytes = std::uint64_t{w} * h * 16;
    for (const std::uint64_t budget : {2 * picture_bytes - 1, 2 * picture_bytes}) {
        SCOPED_TRACE(budget);
        base::test::LogCapture log;
        FrameRenderer walker;
        walker.picture_budget = budget;
        const bool walks = render_comp_cpu(walker, *description, 0).has_value();
        // A second renderer keeps the checked render from profiting from what the walker has
        // cached or charged.
        FrameRenderer tight;
        tight.picture_budget = budget;
        EXPECT_EQ(render_composition_checked(tight, *composition, 0).has_value(), walks);
        // Pins the walk's own threshold. Without it the two could agree by both passing or both
        // failing at the two budgets.
        EXPECT_EQ(walks, budget == 2 * picture_bytes);
    }
}

// Nested, a description shown unchanged is its picture: a composition of it walks to the bytes
// of the picture's own frame with no canvas charged for the nested one.
TEST(ShownUnchanged, NestedItIsItsPictureWithNoCanvas) {
    CompositionLayer layer = test::solid_layer(1);
    layer.source = CompositionPicture{decoded(random_opaque_bytes(5))};
    const auto inner = test::shared(test::settings(w, h), {layer});
    // The outer composition's only layer is the inner composition, which itself is just one opaque
    // picture of the full frame size.
    const auto outer = test::shared(test::settings(w, h), {test::nested_layer(1, inner)});
    FrameRenderer own;
    const auto alone = render_composition_checked(own, *inner, 0);
    ASSERT_TRUE(alone);
    // the outer canvas, the nested picture placed on it and the 8-bit frame
    FrameRenderer renderer;
    // That is 36 bytes for each of 5917 pixels, 213012 in all. A canvas for the inner composition
    // would take another 16 bytes per pixel, which this budget has no room for.
    renderer.picture_budget = std::uint64_t{w} * h * (16 + 16 + 4);
    const auto nested = render_composition_checked(renderer, *outer, 0);
    ASSERT_TRUE(nested);
    EXPECT_EQ(*nested->bytes, *alone->bytes);
}

}  // namespace
}  // namespace compositor
