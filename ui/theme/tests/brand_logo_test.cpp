/*
 * Follows a logo from SVG text to pixels on screen: the document is drawn on a reference raster,
 * the box of its opaque pixels is found, and the raster is resampled to the wanted size. The first
 * tests call the weight, convolution and drawing steps directly, later ones chain them through
 * bounds_of and resample_logo, and the last ones go through the LogoImages cache and a real
 * window. Bitmaps are premultiplied with four bytes to a pixel and alpha last, which alpha_at and
 * the byte loops rely on.
 */
#include "ui/theme/brand_logo.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>

#include "base/testing/log_capture.hpp"
#include "platform/kit/assets.hpp"
#include "platform/kit/init.hpp"
#include "platform/ui/test_window.hpp"
#include "platform/ui/ui.hpp"
#include "ui/theme/logo_images.hpp"
#include "ui/theme/logo_raster.hpp"

namespace ui::logo {
namespace {

namespace pui = platform::ui;

std::string svg(std::string_view body, std::string_view root = R"(viewBox="0 0 1024 1024")") {
    return std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" )") + std::string(root) + ">" +
           std::string(body) + "</svg>";
}

// Meant for text that parses: EXPECT records a failure but does not return, and the result is read
// either way.
pui::SvgDocument parse(std::string_view text) {
    auto tree = pui::SvgDocument::parse({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    EXPECT_TRUE(tree.has_value()) << tree.error();
    return std::move(*tree);
}

// The outcome lands in a variant. If it is not a box, the check fails and std::get throws, which
// ends the test.
LogoBounds bounds_of(std::string_view text) {
    BoundsState state;
    logo_bounds(state, parse(text));
    EXPECT_TRUE(std::holds_alternative<LogoBounds>(state));
    return std::get<LogoBounds>(std::move(state));
}

std::uint8_t alpha_at(const std::vector<std::uint8_t>& bitmap, std::uint32_t side, std::uint32_t x,
                      std::uint32_t y) {
    // Widening y first keeps the product out of 32-bit arithmetic. In a square of side 100, the
    // alpha of x 50, y 30 is at (3000 + 50) * 4 + 3 = 12203.
    return bitmap[(std::size_t(y) * side + x) * 4 + 3];
}

TEST(LanczosWeights, InteriorPositionsSumToOneAndSpanThreeLobesOfTheWidenedFilter) {
    const struct {
        std::uint32_t count;
        float scale;
    } cases[] = {{40, 40.f / 1024}, {80, 80.f / 1024}, {500, 500.f / 1024}, {1024, 1.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        const auto positions = lanczos_weights(c.count, c.scale, 0);
        ASSERT_EQ(positions.size(), c.count);
        // Shrinking widens the filter by the inverse of the scale. For 40 pixels the width is 25.6
        // and six lobes cover 153.6 source pixels, so 151 to 156 taps pass; at scale 1 the width
        // is 1 and 4 to 8 pass.
        const float width = std::max(1.f / c.scale, 1.f);
        // The middle position lies far enough from both edges to keep its full set of taps, so its
        // weights have to add up to 1.
        const auto& middle = positions[c.count / 2];
        const float sum = std::accumulate(middle.begin(), middle.end(), 0.f,
                                          [](float s, const Tap& t) { return s + t.weight; });
        EXPECT_NEAR(sum, 1.f, 1e-5f);
        EXPECT_LE(middle.size(), std::size_t(std::ceil(6 * width)) + 2);
        EXPECT_GE(middle.size(), std::size_t(std::floor(6 * width)) - 2);
        // Taps index straight into the raster, so positions near the edge must not point past it
        // either.
        for (const auto& taps : positions)
            for (const Tap& tap : taps) EXPECT_LT(tap.index, kReferenceSide);
    }
}

TEST(LanczosWeights, TapsBeyondTheRasterAreDroppedWithoutRenormalising) {
    // Shrinking 1024 to 40 source pixels per output: the first position reaches far left.
    const auto positions = lanczos_weights(40, 40.f / 1024, 0);
    // The first output is centred near source pixel 12.8, but the filter reaches 76.8 to each
    // side, so much of its left half is cut off. Renormalised weights would still sum to 1; the
    // missing share stands for transparent pixels beyond the raster.
    const float edge = std::accumulate(positions[0].begin(), positions[0].end(), 0.f,
                                       [](float s, const Tap& t) { return s + t.weight; });
    EXPECT_LT(edge, 0.999f);
    EXPECT_GT(edge, 0.5f);
    // At scale 1 and no offset each position is its own source pixel.
    const auto same = lanczos_weights(1024, 1, 0);
    // The Lanczos function is zero at every whole distance except 0, so without scaling the
    // neighbours may carry rounding noise only. The samples include both ends of the raster.
    for (std::uint32_t i : {0u, 1u, 511u, 1023u}) {
        float own = 0;
        for (const Tap& tap : same[i]) {
            if (tap.index == i) own = tap.weight;
            else EXPECT_LT(std::fabs(tap.weight), 1e-6f);
        }
        EXPECT_NEAR(own, 1.f, 1e-6f);
    }
}

TEST(LanczosWeights, APositionWholeOutsideTheFilterGetsNoTaps) {
    // An offset that moves the sources of the first outputs far off the raster's left.
    const auto positions = lanczos_weights(4, 1, 100);
    for (const auto& taps : positions) EXPECT_TRUE(taps.empty());
}

TEST(ConvolveLogo, ClampsAtTheEdgesInTheStepsDirection) {
    // A 3 × 3 picture whose alpha is its column index.
    std::vector<float> pixels(3 * 3 * 4, 0.f);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) pixels[(y * 3 + x) * 4 + 3] = float(x);
    const float kernel[3] = {0.25f, 0.5f, 0.25f};
    // The last two arguments are the step between samples: (1, 0) runs along a row and (0, 1) down
    // a column. Past an edge the nearest pixel is read again.
    const auto across = convolve_logo(pixels, 3, kernel, 1, 0);
    EXPECT_FLOAT_EQ(across[(0 * 3 + 0) * 4 + 3], 0.25f);   // 0.25·0 + 0.5·0 + 0.25·1
    EXPECT_FLOAT_EQ(across[(1 * 3 + 1) * 4 + 3], 1.f);
    EXPECT_FLOAT_EQ(across[(2 * 3 + 2) * 4 + 3], 1.75f);   // 0.25·1 + 0.5·2 + 0.25·2
    const auto down = convolve_logo(pixels, 3, kernel, 0, 1);
    // Exact equality works because the kernel sums to 1 and these weights and values are exact in
    // binary floating point.
    EXPECT_EQ(down, pixels);  // every column is constant
}

TEST(RenderLogoSquare, CentresTheDocumentAndRefusesZeroAndHugeSizes) {
    // A wide document: 200 × 100, all opaque; in a 100 square it fills the middle half.
    const auto tree = parse(svg(R"(<rect width="200" height="100" fill="#fff"/>)", R"(width="200" height="100")"));
    const auto square = render_logo_square(tree, 100);
    ASSERT_TRUE(square.has_value());
    // Scaled by a half, the document is 100 × 50 and fills rows 25 to 74. Rows 10 and 90 therefore
    // lie in the clear bands, and rows 30 and 70 in the rectangle.
    EXPECT_EQ(alpha_at(*square, 100, 50, 10), 0);
    EXPECT_EQ(alpha_at(*square, 100, 50, 30), 255);
    EXPECT_EQ(alpha_at(*square, 100, 50, 70), 255);
    EXPECT_EQ(alpha_at(*square, 100, 50, 90), 0);
    struct Refusal {
        std::uint32_t n;
        const char* text;
    };
    // 16385 is the first size over the limit. For the two largest, a byte count of n * n * 4 would
    // not fit in 32 bits, so they have to be refused before any buffer is sized.
    const Refusal refusals[] = {
        {0, "icon size must not be zero"},
        {16'385, "icon size 16385 is larger than 16384 px"},
        {536'870'911, "icon size 536870911 is larger than 16384 px"},
        {4'294'967'295u, "icon size 4294967295 is larger than 16384 px"},
    };
    for (const Refusal& r : refusals) {
        const auto refused = render_logo_square(tree, r.n);
        ASSERT_FALSE(refused.has_value()) << r.n;
        EXPECT_EQ(refused.error(), r.text);
    }
}

TEST(LogoBoundsOf, FindsTheBoxOfPixelsAtLeastHalfOpaque) {
    // The second rectangle has an alpha of about 102, under half of 255, so it must not count. If
    // it did, the box would grow to 600 × 500.
    const auto bounds = bounds_of(svg(R"(<rect x="100" y="200" width="300" height="50" fill="#000"/>
        <rect x="600" y="600" width="100" height="100" fill="#000" fill-opacity="0.4"/>)"));
    EXPECT_EQ(bounds.x, 100);
    EXPECT_EQ(bounds.y, 200);
    EXPECT_EQ(bounds.width, 300);
    EXPECT_EQ(bounds.height, 50);
    // The whole raster is kept along with the box, not just the part inside it.
    EXPECT_EQ(bounds.pixels.size(), std::size_t(kReferenceSide) * kReferenceSide * 4);
}

TEST(ResampleLogo, AFilledSquareIsCroppedToItsBoxAndAnyOtherLogoKeepsItsMargin) {
    // A rounded square with a 30-pixel transparent border passes the crop test; a circle does not.
    const auto square = bounds_of(svg(R"(<rect x="30" y="30" width="964" height="964" rx="120" fill="#36c"/>)"));
    const auto circle = bounds_of(svg(R"(<circle cx="512" cy="512" r="400" fill="#36c"/>)"));
    const std::uint32_t p = 64;
    const auto cropped = resample_logo(square, p);
    const auto kept = resample_logo(circle, p);
    // Just inside the middle of the left edge.
    EXPECT_GT(alpha_at(cropped, p, 1, p / 2), 200);
    EXPECT_EQ(alpha_at(kept, p, 1, p / 2), 0);
    EXPECT_EQ(alpha_at(kept, p, p / 2, p / 2), 255);
}

TEST(ResampleLogo, EveryByteStaysValidPremultipliedAtEverySmallSize) {
    const auto bounds = bounds_of(std::string(product_logo_svg()));
    // The filter has negative lobes and sharpening overshoots, so a raw result can leave a colour
    // above its alpha, which is invalid when premultiplied. Sizes 1 to 72 take in both sharpening
    // strengths and the sizes without any.
    for (std::uint32_t p = 1; p <= 72; ++p) {
        const auto bitmap = resample_logo(bounds, p);
        ASSERT_EQ(bitmap.size(), std::size_t(p) * p * 4);
        for (std::size_t i = 0; i < bitmap.size(); i += 4)
            for (int c = 0; c < 3; ++c) ASSERT_LE(bitmap[i + c], bitmap[i + 3]) << "p " << p << " at " << i;
    }
}

TEST(ResampleLogo, SharpensOnlyTheSmallestSizesAndTheSmallerOnesMore) {
    // The pairs sit on both sides of each step: 0.6 up to 20, 0.4 from 21 to 32, and nothing from
    // 33 on.
    const struct {
        std::uint32_t p;
        float amount;
    } cases[] = {{1, 0.6f}, {20, 0.6f}, {21, 0.4f}, {32, 0.4f}, {33, 0}, {1024, 0}};
    for (const auto& c : cases) EXPECT_EQ(sharpening_amount(c.p), c.amount) << c.p;
    // At a hard colour edge a sharpened size rings below black on the dark side (clamped to 0);
    // the plain filter at 40 rings less.
    const auto bounds = bounds_of(svg(R"(<rect width="1024" height="1024" fill="#000"/>
        <rect width="512" height="1024" fill="#fff"/>)"));
    // Reads the first three pixels right of the middle, where the black half begins and ringing
    // shows. One channel is enough, since the picture is black and white.
    auto darkest_beyond_the_edge = [&](std::uint32_t p) {
        const auto bitmap = resample_logo(bounds, p);
        const std::size_t row = std::size_t(p / 2) * p;
        int darkest = 255;
        for (std::uint32_t x = p / 2; x < p / 2 + 3; ++x) darkest = std::min<int>(darkest, bitmap[(row + x) * 4]);
        return darkest;
    };
    // The + 1 turns the strict comparison into "at most", which is needed because both values may
    // be clamped to 0.
    EXPECT_LT(darkest_beyond_the_edge(20), darkest_beyond_the_edge(40) + 1);
}

TEST(ResampleLogo, AtFullSizeTheProductLogoIsItsReferenceRaster) {
    const auto tree = parse(std::string(product_logo_svg()));
    const auto bounds = bounds_of(std::string(product_logo_svg()));
    const auto direct = render_logo_square(tree, kReferenceSide);
    ASSERT_TRUE(direct.has_value());
    // At this size the filter is at scale 1 and no sharpening applies, so just a rounding
    // difference of one level is allowed. A crop would enlarge the picture and break the match.
    const auto resampled = resample_logo(bounds, kReferenceSide);
    ASSERT_EQ(resampled.size(), direct->size());
    int worst = 0;
    for (std::size_t i = 0; i < resampled.size(); ++i) worst = std::max(worst, std::abs(resampled[i] - (*direct)[i]));
    EXPECT_LE(worst, 1);
}

// ImageMagick's Lanczos resize of the same reference raster, an independent resampler.
TEST(ResampleLogo, AgreesWithImageMagicksLanczosWithinAFewLevels) {
    // Probes by running the program; any status other than 0, including that of a missing file,
    // skips the test.
    if (std::system("/usr/bin/convert -version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no ImageMagick";
    const auto tree = parse(std::string(product_logo_svg()));
    const auto reference = render_logo_square(tree, kReferenceSide);
    ASSERT_TRUE(reference.has_value());
    const auto folder = std::filesystem::temp_directory_path() /
                        ("lumora-logo-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    {
        // ImageMagick reads straight alpha and weighs colours by alpha as it resizes, which is
        // resampling premultiplied values.
        std::vector<std::uint8_t> straight(*reference);
        // Undoes the premultiplication: a colour of 64 at alpha 128 becomes 127.5, rounded to 128.
        // Pixels with alpha 0 are passed over, which avoids a division by zero.
        for (std::size_t i = 0; i < straight.size(); i += 4)
            for (int c = 0; c < 3; ++c)
                if (straight[i + 3]) straight[i + c] = std::uint8_t(std::lround(straight[i + c] * 255.0 / straight[i + 3]));
        // The stream closes at the end of this block, so the file is complete before the command
        // reads it.
        std::ofstream out(folder / "ref.bgra", std::ios::binary);
        out.write(reinterpret_cast<const char*>(straight.data()), std::streamsize(straight.size()));
    }
    const std::uint32_t p = 128;
    // The raw format carries no dimensions, so the sizes written here have to match kReferenceSide
    // and p.
    const std::string command = "cd '" + folder.string() +
                                "' && /usr/bin/convert -size 1024x1024 -depth 8 bgra:ref.bgra -filter Lanczos "
                                "-resize 128x128 -depth 8 bgra:out.bgra";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(folder / "out.bgra", std::ios::binary);
    std::vector<std::uint8_t> theirs((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove_all(folder);
    // A missing or short output file is caught here, before the loops index into it.
    ASSERT_EQ(theirs.size(), std::size_t(p) * p * 4);
    // Premultiplies their result again so that both bitmaps are compared in the same form.
    for (std::size_t i = 0; i < theirs.size(); i += 4)
        for (int c = 0; c < 3; ++c) theirs[i + c] = std::uint8_t(std::lround(theirs[i + c] * theirs[i + 3] / 255.0));
    const auto ours = resample_logo(bounds_of(std::string(product_logo_svg())), p);
    // ImageMagick repeats edge pixels beyond the raster where ours counts as transparent: compare
    // inside a border of the filter's reach.
    double total = 0;
    int worst = 0;
    std::size_t count = 0;
    // The filter reaches 3 output pixels to each side, so a border of 4 leaves it out entirely.
    // That leaves 120 × 120 pixels, or 57600 channel values, for the average.
    for (std::uint32_t y = 4; y < p - 4; ++y) {
        for (std::uint32_t x = 4; x < p - 4; ++x) {
            for (int c = 0; c < 4; ++c) {
                const std::size_t i = (std::size_t(y) * p + x) * 4 + c;
                const int gap = std::abs(int(ours[i]) - int(theirs[i]));
                total += gap;
                worst = std::max(worst, gap);
                ++count;
            }
        }
    }
    EXPECT_LT(total / double(count), 0.5);
    EXPECT_LE(worst, 16);  // along the sharpest edges
}

// Has to be created before the images under test so that the capture is running when they log.
// Only warnings from the logo code are returned, so other messages do not disturb the exact
// comparisons.
struct Logged {
    base::test::LogCapture capture;
    std::vector<std::string> warnings() const {
        std::vector<std::string> out;
        for (const auto& r : capture.records())
            if (r.target == "ui::logo" && r.level == spdlog::level::warn) out.push_back(r.text);
        return out;
    }
};

TEST(LogoImages, AnEmptyLogoFailsOnceAndIsNotRetried) {
    Logged log;
    // At 0.4 opacity every pixel stays under the half-opaque threshold, so the document parses but
    // has no box.
    const std::string faint = svg(R"(<rect width="1024" height="1024" fill="#fff" fill-opacity="0.4"/>)");
    LogoImages images(faint);
    EXPECT_EQ(images.at(40), nullptr);
    EXPECT_EQ(images.at(40), nullptr);
    EXPECT_EQ(images.at(64), nullptr);  // the bounds' failure is final for every size up to 1024
    // Three calls give two warnings: the second call for 40 finds the failure remembered, while 64
    // is a new size and reports it once more.
    EXPECT_EQ(log.warnings(), (std::vector<std::string>{"brand logo at 40 px: the logo is empty",
                                                        "brand logo at 64 px: the logo is empty"}));
}

TEST(LogoImages, AnUnreadableLogoIsParsedAgainForEachNewSize) {
    Logged log;
    LogoImages images("<svg this is not");
    EXPECT_EQ(images.at(40), nullptr);
    EXPECT_EQ(images.at(40), nullptr);
    EXPECT_EQ(images.at(80), nullptr);
    const auto warnings = log.warnings();
    // One warning for 40, whose repeat stays silent, and one for 80.
    ASSERT_EQ(warnings.size(), 2u);
    // Only the prefix is compared, because the rest is the parser's own wording.
    for (const auto& w : warnings) EXPECT_TRUE(w.starts_with("brand logo: logo.svg: ")) << w;
}

TEST(LogoImages, ADocumentWithoutASizeIsRefused) {
    Logged log;
    // The root has neither width and height nor a viewBox.
    LogoImages images(R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="5" height="5"/></svg>)");
    EXPECT_EQ(images.at(40), nullptr);
    EXPECT_EQ(log.warnings(), (std::vector<std::string>{"brand logo: logo.svg has no size"}));
}

TEST(LogoImages, EachSizeIsMadeOnceAndLargeSizesAreDrawnDirectly) {
    Logged log;
    LogoImages images(product_logo_svg());
    const auto small = images.at(40);
    ASSERT_NE(small, nullptr);
    // The same pointer shows that the bitmap came from the cache and was not made again.
    EXPECT_EQ(small, images.at(40));
    EXPECT_EQ(small->width(), 40u);
    // One pixel more than the reference raster, so resampling would have to enlarge it.
    const auto large = images.at(1025);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->width(), 1025u);
    EXPECT_TRUE(log.warnings().empty());
}

struct LogoWindow {
    struct Root {
        float size;
        pui::AnyElement render(pui::Window&, pui::Context<Root>&) {
            return pui::div().size_full().flex_row().child(BrandLogo{size});
        }
    };
    // Declared before the window, so that the app is destroyed after it.
    pui::TestApp test{0, platform::kit::asset_source()};
    std::optional<pui::TestWindow> window;

    LogoWindow(float size, float scale) {
        platform::kit::init(test.app());
        pui::WindowOptions options;
        options.size = {200, 100};
        window.emplace(pui::open_test_window<Root>(test, options, [size](pui::Window&, pui::App& a) {
            return a.new_entity<Root>([size](pui::Context<Root>&) { return Root{size}; });
        }));
        // The scale changes once the window is open, so it has to settle before the scene shows
        // the logo at the new device size.
        window->set_scale(scale);
        window->settle();
    }
};

TEST(BrandLogo, ShowsADeviceSizedBitmapInABoxOfLogicalSize) {
    // The device size is the logical size times the scale, as in 40 * 1.25 = 50. The last row
    // would round 0.2 down to 0, a size that drawing refuses, so it expects 1.
    const struct {
        float size, scale;
        std::uint32_t device;
    } cases[] = {{40, 2, 80}, {10, 2, 20}, {56, 1, 56}, {40, 1.25f, 50}, {0.2f, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        LogoWindow w(c.size, c.scale);
        const auto quads = w.window->scene().all<pui::ImageQuad>();
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0]->image->width(), c.device);
        EXPECT_EQ(quads[0]->image->height(), c.device);
        // The box keeps its logical size whatever the scale; only the bitmap inside it grows.
        EXPECT_FLOAT_EQ(quads[0]->dest.size.width, c.size);
        EXPECT_FLOAT_EQ(quads[0]->dest.size.height, c.size);
    }
}

}  // namespace
}  // namespace ui::logo
