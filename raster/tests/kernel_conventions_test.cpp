#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>
#include <tbb/global_control.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/testing/scratch_dir.hpp"
#include "raster/bilinear.hpp"
#include "raster/colour_look.hpp"
#include "raster/cpu_effect.hpp"
#include "raster/cpu_effect_dispatch.hpp"
#include "raster/effect_chain.hpp"
#include "raster/hash01.hpp"
#include "raster/picture.hpp"
#include "raster/rounding.hpp"
#include "raster/row_loop.hpp"
#include "raster/testing/kernel_harness.hpp"
#include "stylize/uniform_look.hpp"

namespace raster {
namespace {

constexpr auto u64_max = std::numeric_limits<std::uint64_t>::max();

TEST(RowLoop, VisitsEveryRowOnceOnAnyPool) {
    for (const int threads : {1, 4, 15}) {
        for (const std::size_t rows : {std::size_t{0}, std::size_t{1}, std::size_t{1081}}) {
            std::vector<std::atomic<int>> seen(rows);
            test::on_threads(threads,
                             [&] { for_each_row(rows, [&](std::size_t r) { ++seen[r]; }); });
            for (std::size_t r = 0; r < rows; ++r) ASSERT_EQ(seen[r].load(), 1) << r;
        }
    }
}

TEST(RowLoop, TheWorkersFollowTheArenaAndTheProcessWideLimit) {
    test::on_threads(3, [] { EXPECT_EQ(row_workers(), 3u); });
    {
        const tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
        EXPECT_EQ(row_workers(), 1u);
        test::on_threads(3, [] { EXPECT_EQ(row_workers(), 1u); });
    }
    {
        const tbb::global_control two(tbb::global_control::max_allowed_parallelism, 2);
        test::on_threads(3, [] { EXPECT_EQ(row_workers(), 2u); });
        test::on_threads(1, [] { EXPECT_EQ(row_workers(), 1u); });
    }
}

// The threads of this process other than `left_out` that carry `name`.
std::vector<std::string> threads_named(const std::string& name, pid_t left_out) {
    std::vector<std::string> found;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        const std::string id = task.path().filename().string();
        std::ifstream comm(task.path() / "comm");
        std::string line;
        if (id != std::to_string(left_out) && std::getline(comm, line) && line == name)
            found.push_back(id);
    }
    return found;
}

// The pool's threads started for a named thread's loop, those that ran none of its rows too,
// carry the pool's name once the loop is done, never the name of the thread that started them.
TEST(RowLoop, PoolThreadsTakeThePoolsNameNotTheirStartersOne) {
    pid_t starter_id = 0;
    std::thread starter([&] {
        starter_id = gettid();
        pthread_setname_np(pthread_self(), "rows: starter");
        for_each_row(2, [](std::size_t) { std::this_thread::sleep_for(std::chrono::milliseconds(100)); });
    });
    starter.join();
    // the joined starter may still be listed for a moment
    EXPECT_EQ(threads_named("rows: starter", starter_id), std::vector<std::string>{});
}

// Runs `work` on a thread named "export: draw 1", the first work this process hands the pool;
// 0 when no other thread carries that name then, else 1 with their ids on the error stream.
int pool_threads_after_work_from_a_named_thread(void (*work)()) {
    pid_t worker_id = 0;
    std::thread worker([&] {
        pthread_setname_np(pthread_self(), "export: draw 1");
        worker_id = gettid();
        work();
    });
    worker.join();
    // the joined worker may still be listed for a moment
    const std::vector<std::string> named = threads_named("export: draw 1", worker_id);
    for (const std::string& id : named)
        std::fprintf(stderr, "thread %s is named \"export: draw 1\"\n", id.c_str());
    return named.empty() ? 0 : 1;
}

// Every pool thread carries the pool's name from its start, whichever thread handed the pool the
// work it was started for: rows that end before a new thread could take any of them, or the
// content key of a large picture, hashed on the pool. Each case runs in a process of its own.
TEST(PoolThreads, NoneTakesTheNameOfAThreadThatHandedThePoolWork) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        void (*work)();
    };
    const Case cases[] = {
        {"two rows", [] { for_each_row(2, [](std::size_t) {}); }},
        {"a picture's key",
         [] {
             ASSERT_TRUE(Picture::from_rgba_f32(std::vector<float>(1920 * 1080 * 4, 0.5f), 1920,
                                                1080, 4));
         }},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(std::exit(pool_threads_after_work_from_a_named_thread(c.work)),
                    ::testing::ExitedWithCode(0), "")
            << c.what;
    }
}

TEST(RowLoop, PictureRowsFromACopyDoNotSeeTheirOwnWrites) {
    // each pixel becomes the sum of itself and the one above: reading written rows would add up
    PictureData p{std::vector<float>(7 * 300, 1.0f), 7, 300, 1};
    for_each_picture_row_from_copy(
        p, [&](std::size_t y, std::span<float> row, const PictureData& copy) {
            for (std::size_t x = 0; x < row.size(); ++x)
                row[x] = copy.samples[y * 7 + x] + (y > 0 ? copy.samples[(y - 1) * 7 + x] : 0.0f);
        });
    for (std::size_t y = 0; y < 300; ++y) ASSERT_EQ(p.samples[y * 7 + 3], y == 0 ? 1.0f : 2.0f);
    PictureData empty{{}, 0, 5, 4};
    for_each_picture_row(empty,
                         [](std::size_t, std::span<float>) { FAIL() << "no columns, no rows"; });
}

TEST(KernelNumbers, SaturateRoundAndCeil) {
    struct Case {
        double v;
        std::int32_t truncated, rounded, ceiled;
        std::uint64_t unsigned_ceiled;
    };
    const Case cases[] = {
        {2.5, 2, 3, 3, 3},
        {-2.5, -2, -3, -2, 0},
        {0.49999999999999994, 0, 0, 1, 1},
        {-0.5, 0, -1, 0, 0},
        {NAN, 0, 0, 0, 0},
        {INFINITY, INT32_MAX, INT32_MAX, INT32_MAX, u64_max},
        {-INFINITY, INT32_MIN, INT32_MIN, INT32_MIN, 0},
        {3e9, INT32_MAX, INT32_MAX, INT32_MAX, 3000000000u},
        {-3e9, INT32_MIN, INT32_MIN, INT32_MIN, 0},
        {1e30, INT32_MAX, INT32_MAX, INT32_MAX, u64_max},
        {18446744073709551616.0, INT32_MAX, INT32_MAX, INT32_MAX, u64_max},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(saturate_to<std::int32_t>(c.v), c.truncated) << c.v;
        EXPECT_EQ(round_to<std::int32_t>(c.v), c.rounded) << c.v;
        EXPECT_EQ(ceil_to<std::int32_t>(c.v), c.ceiled) << c.v;
        EXPECT_EQ(ceil_to<std::uint64_t>(c.v), c.unsigned_ceiled) << c.v;
    }
    EXPECT_EQ(saturate_to<std::int64_t>(9223372036854775807.0), INT64_MAX);
    EXPECT_EQ(saturate_to<std::int64_t>(-9223372036854775808.0), INT64_MIN);
    EXPECT_EQ(saturate_to<std::int64_t>(9223372036854774784.0), 9223372036854774784);
}

struct FixedMargin {
    std::uint64_t pixels;
};
struct FixedMarginKernel {
    static std::uint64_t margin(const FixedMargin& r, const EffectPlacement&) { return r.pixels; }
    static void apply(const FixedMargin&, PictureData& p, const EffectPlacement&) {
        p.samples[0] += 1.0f;
    }
};
struct ApplyOnlyKernel {
    static void apply(const FixedMargin&, PictureData& p, const EffectPlacement&) {
        p.samples[0] = 42.0f;
    }
};

TEST(CpuEffect, DefaultAndKernelsWithoutAMarginAnswerZero) {
    PictureData p{std::vector<float>(4, 0.0f), 1, 1, 4};
    const FixedMargin record{7};
    EXPECT_EQ(CpuEffect().margin({}), 0u);
    CpuEffect().apply(p, {});
    EXPECT_EQ(p.samples[0], 0.0f);
    EXPECT_EQ(CpuEffect::of<ApplyOnlyKernel>(record).margin({}), 0u);
    EXPECT_EQ(CpuEffect::of<FixedMarginKernel>(record).margin({}), 7u);
    CpuEffect::of<ApplyOnlyKernel>(record).apply(p, {});
    EXPECT_EQ(p.samples[0], 42.0f);
    PictureData no_columns{{}, 0, 3, 4};
    CpuEffect::of<ApplyOnlyKernel>(record).apply(no_columns, {});  // would write out of bounds
}

TEST(CpuEffect, TheTimingKindDispatchesToTheDefault) {
    PictureData p = test::random_picture(3, 2, 1);
    const PictureData before = p;
    const LayerEffect timing = TimingEffect{};
    const CpuEffect cpu = as_cpu_effect(timing);
    EXPECT_EQ(cpu.margin({{0, 0}, {3, 2}, {0, 0}, 1e9}), 0u);
    cpu.apply(p, {});
    EXPECT_TRUE(test::same_bits(p, before));
}

TEST(EffectChain, MarginsAddUpSaturatingAndPaddingStaysWithinTheLimit) {
    struct Case {
        std::uint64_t width, height, limit;
    };
    const auto largest_fit = [](std::uint64_t w, std::uint64_t h) {
        std::uint64_t p = 0;
        while ((w + 2 * p + 2) * (h + 2 * p + 2) <= max_padded_pixels) ++p;
        return p;
    };
    for (const Case c : {Case{4000, 4000, 48}, Case{4096, 4096, 0}, Case{4097, 4097, 0},
                         Case{1, 1, 2047}, Case{1000, 1000, 1548}}) {
        EXPECT_EQ(padding_limit(c.width, c.height), c.limit) << c.width << "x" << c.height;
    }
    for (const auto& [w, h] : {std::pair{16384, 1},
                               {16000, 10},
                               {100, 16384},
                               {1, 16383},
                               {3, 7},
                               {5000, 2},
                               {2, 16384}}) {
        EXPECT_EQ(padding_limit(w, h), largest_fit(w, h)) << w << "x" << h;
    }
    const FixedMargin huge{u64_max - 5}, ten{10};
    const CpuEffect wraps[] = {CpuEffect::of<FixedMarginKernel>(huge),
                               CpuEffect::of<FixedMarginKernel>(ten)};
    EXPECT_EQ(chain_margin(wraps, {}), u64_max) << "a wrapped sum would pad by 4 pixels";
}

TEST(EffectChain, PaddingMovesThePictureOriginButNotTheLayerRectangle) {
    // margins 15 and 4 at scale 0.5 on a 1000 x 1000 picture: padded by 19, origin moves by 38
    const FixedMargin blur{15}, shadow{4};
    const CpuEffect effects[] = {CpuEffect::of<FixedMarginKernel>(blur),
                                 CpuEffect::of<FixedMarginKernel>(shadow)};
    const PictureData content{std::vector<float>(1000 * 1000 * 4, 0.5f), 1000, 1000, 4};
    const test::ChainRun run = test::run_chain(content, {10, 20}, 0.5, effects);
    EXPECT_EQ(run.padding, 19u);
    EXPECT_EQ(run.picture->width, 1038u);
    EXPECT_EQ(run.placement.picture_origin, (Point2d{10 - 38, 20 - 38}));
    EXPECT_EQ(run.placement.layer_origin, (Point2d{10, 20}));
    EXPECT_EQ(run.placement.layer_size, (Point2d{2000, 2000}));
    EXPECT_EQ(run.picture->samples[0], 2.0f) << "both effects applied to the one picture";
    EXPECT_EQ(run.picture->samples[(19 * 1038 + 19) * 4], 0.5f);

    const FixedMargin big{100};
    const CpuEffect large[] = {CpuEffect::of<FixedMarginKernel>(big)};
    EXPECT_EQ(test::run_chain(PictureData{std::vector<float>(4000 * 4000 * 4), 4000, 4000, 4}, {},
                              1, large)
                  .padding,
              48u);
}

TEST(EffectPlacement, PointsAndTheLayerBox) {
    const EffectPlacement none{};
    EXPECT_EQ(picture_point(none, {100, 50}), (Point2f{100, 50}));
    EXPECT_EQ(layer_box(none, 640, 360), (PixelBox{0, 0, 640, 360}));
    const EffectPlacement placed{{10, 20}, {100, 50}, {4, 8}, 2};
    EXPECT_EQ(picture_point(placed, {10, 20}), (Point2f{12, 24}));
    EXPECT_EQ(layer_box(placed, 300, 300), (PixelBox{12, 24, 200, 100}));
    const EffectPlacement flat{{10, 20}, {100, 0}, {4, 8}, 2};
    EXPECT_EQ(layer_box(flat, 30, 40), (PixelBox{0, 0, 30, 40}));
}

struct NeutralLook {};
struct NeutralLookKernel {
    static void apply(const NeutralLook&, PictureData& p, const EffectPlacement&) {
        apply_lanes_look(p, [](auto&) {});
    }
};

// A look pixel by pixel, as the looks ran before their rows went through registers: the straight
// colour clamped and encoded one value at a time (the curves without tables), look(p) on its
// LookLanes, clamped, decoded, times the alpha it leaves; pixels with A at most look_alpha_floor
// stay.
template <class Look>
PictureData look_pixel_by_pixel(PictureData p, Look look) {
    for (std::size_t y = 0; y < p.height; ++y)
        for (std::size_t x = 0; x < p.width; ++x) {
            float* px = p.samples.data() + 4 * (y * p.width + x);
            const float a = px[3];
            if (!(a > look_alpha_floor)) continue;
            float c[3];
            for (int k = 0; k < 3; ++k) c[k] = lanes::srgb_encode_unit(clamp_unit(px[k] / a));
            LookLanes<float> q{c[0], c[1], c[2], a, std::min(a, 1.0f), static_cast<float>(x), y};
            look(q);
            px[0] = lanes::srgb_decode_unit(clamp_unit(q.r)) * q.alpha;
            px[1] = lanes::srgb_decode_unit(clamp_unit(q.g)) * q.alpha;
            px[2] = lanes::srgb_decode_unit(clamp_unit(q.b)) * q.alpha;
            px[3] = q.alpha;
        }
    return p;
}

// A look of the colour alone, and one of the position that sets the alpha from the pixel's own.
const auto mixing = [](auto& r, auto& g, auto& b) {
    const auto red = r * 0.7f + g * 0.2f;
    g = 1.2f - b;
    b = b * b + 0.1f;
    r = red;
};
const auto placed = [](auto& p) {
    p.r = p.r + 0.01f * p.x;
    p.b = p.b - 0.02f * static_cast<float>(p.y);
    p.alpha = p.a * (0.5f + 0.03f * p.x);
    clamp_unit_lanes(p.alpha);
};

// Rows in registers, sixteen or eight pixels at a time, give the bits of the pixel-by-pixel
// looks, on widths with and without groups of sixteen, eight and fewer.
TEST(ColourLook, RowsHaveTheBitsOfPixelByPixelLooks) {
    for (const std::uint64_t width : {37u, 64u, 5u, 29u}) {
        const PictureData source = test::awkward_picture(width, 7, 23);
        PictureData uniform = source, positioned = source;
        apply_uniform_look(uniform, mixing);
        apply_lanes_look(positioned, placed);
        EXPECT_TRUE(test::same_bits(
            uniform, look_pixel_by_pixel(source, [&](auto& p) { mixing(p.r, p.g, p.b); })))
            << width;
        EXPECT_TRUE(test::same_bits(positioned, look_pixel_by_pixel(source, placed))) << width;
    }
}

// The forms of each processor on the same rows, those this one runs: the same bits.
TEST(ColourLook, SixteenEightAndOnePixelAtATimeGiveTheSameBits) {
    const PictureData source = test::awkward_picture(45, 5, 31);
    PictureData one = source, eight = source, sixteen = source;
    auto look = placed;
    for (std::size_t y = 0; y < source.height; ++y) {
        const std::size_t at = 4 * y * source.width;
        for (std::size_t x = 0; x < source.width; ++x)
            detail::uniform_look_one(one.samples.data() + at + 4 * x, x, y, look);
        if (lanes::has_avx2() && lanes::has_fma())
            detail::uniform_look_row_by_eight(eight.samples.data() + at, 0, source.width, y, look);
        if (lanes::has_avx512())
            detail::uniform_look_row_by_sixteen(sixteen.samples.data() + at, source.width, y, look);
    }
    if (lanes::has_avx2() && lanes::has_fma()) {
        EXPECT_TRUE(test::same_bits(eight, one));
    }
    if (lanes::has_avx512()) {
        EXPECT_TRUE(test::same_bits(sixteen, one));
    }
}

TEST(ColourLook, StraightAndRejoinKeepTheConventions) {
    const NeutralLook look;
    const CpuEffect neutral = CpuEffect::of<NeutralLookKernel>(look);
    EXPECT_TRUE(test::keeps_look_conventions(neutral, true, true));
    EXPECT_TRUE(test::same_on_any_pool(neutral, test::random_picture(64, 33, 5, 2.0f), {}));

    const float half_red[4] = {0.5f, 0.0f, 0.0f, 0.5f};
    const auto s = straight(std::span<const float, 4>(half_red));
    ASSERT_TRUE(s);
    EXPECT_FLOAT_EQ((*s)[0], 1.0f);
    EXPECT_EQ((*s)[1], 0.0f);
    float px[4];
    rejoin(px, {0.5f, 2.0f, -1.0f}, 0.25f);
    EXPECT_NEAR(px[0], 0.21404114f * 0.25f, 1e-7f);
    EXPECT_EQ(px[1], 0.25f);
    EXPECT_EQ(px[2], 0.0f);
    EXPECT_EQ(px[3], 0.25f);
    const float nan_alpha[4] = {1, 1, 1, NAN};
    EXPECT_FALSE(straight(std::span<const float, 4>(nan_alpha)));
}

TEST(Hash01, EqualsTheStepsComputedInPython) {
    base::test::ScratchDir dir;
    std::mt19937 rng(77);
    struct Triple {
        std::int32_t x, y;
        std::uint32_t seed;
    };
    std::vector<Triple> triples = {{0, 0, 0}, {-1, -1, 0x5EED}, {INT32_MIN, INT32_MAX, 0xFFFFFFFF}};
    for (int i = 0; i < 100000; ++i)
        triples.push_back({static_cast<std::int32_t>(rng()),
                           static_cast<std::int32_t>(rng() % 20000),
                           i % 3 == 0 ? 0x5EEDu : static_cast<std::uint32_t>(rng())});
    base::test::write_file(dir / "in",
                           std::string_view(reinterpret_cast<const char*>(triples.data()),
                                            triples.size() * sizeof(Triple)));
    const auto run = test::run_python(LUMORA_TEST_DATA "/hash01_reference.py",
                                      (dir / "in").string() + " " + (dir / "out").string());
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<float> expected = test::read_samples(dir / "out");
    ASSERT_EQ(expected.size(), triples.size());
    for (std::size_t i = 0; i < triples.size(); ++i) {
        const float h = hash01(triples[i].x, triples[i].y, triples[i].seed);
        ASSERT_EQ(h, expected[i]) << triples[i].x << "," << triples[i].y << "," << triples[i].seed;
        ASSERT_GE(h, 0.0f);
        ASSERT_LT(h, 1.0f);
    }
}

TEST(Bilinear, CentresEdgesAndFarPositions) {
    // 2 x 2: red, green / blue, white (opaque)
    const PictureData p{{1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1}, 2, 2, 4};
    struct Case {
        const char* name;
        float x, y;
        Rgba expected;
    };
    const Case cases[] = {
        {"a pixel's own centre", 0.5f, 0.5f, {1, 0, 0, 1}},
        {"another centre", 1.5f, 1.5f, {1, 1, 1, 1}},
        {"between the top two", 1.0f, 0.5f, {0.5f, 0.5f, 0, 1}},
        {"the middle", 1.0f, 1.0f, {0.5f, 0.5f, 0.5f, 1}},
        {"the top-left corner: a quarter of pixel (0, 0)", 0.0f, 0.0f, {0.25f, 0, 0, 0.25f}},
        {"half a pixel outside fades out", -0.5f, 0.5f, {0, 0, 0, 0}},
        {"far outside", 1e9f, -1e9f, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Rgba got = bilinear(p, c.x, c.y);
        for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(got[k], c.expected[k]) << c.name << " " << k;
    }
    // reads safely; the weights carry the NaN
    EXPECT_TRUE(std::isnan(bilinear(p, NAN, 0.5f)[0]));
    EXPECT_TRUE(std::isnan(bilinear(p, INFINITY, 0.5f)[3]));
}

// A row of positions, sixteen or eight at a time where the processor allows, gives bilinear's
// bits at each: random positions over the picture and past its edges, runs inside it, pixel
// centres, the corners' clamps, NaN and infinities, with a partial group at the end.
TEST(Bilinear, ARowOfPositionsHasTheBitsOfOneAtATime) {
    const PictureData source = test::random_picture(37, 23, 41, 1.5f);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> across(-3.0f, 41.0f), down(-3.0f, 27.0f);
    std::uniform_real_distribution<float> inside_x(0.5f, 36.5f), inside_y(0.5f, 22.5f);
    std::vector<float> xs, ys;
    for (int i = 0; i < 2000; ++i) {
        xs.push_back(across(rng));
        ys.push_back(down(rng));
    }
    // runs whose taps all lie inside, and one with a single position beyond the edge
    for (int i = 0; i < 64; ++i) {
        xs.push_back(i == 40 ? 36.75f : inside_x(rng));
        ys.push_back(inside_y(rng));
    }
    const float specials[] = {0.5f, 36.5f, 37.0f, -0.5f,    -4.5f,     -1e9f, 1e9f,
                              2e7f, 22.5f, NAN,   INFINITY, -INFINITY, -0.0f, 1e-30f};
    for (const float a : specials)
        for (const float b : specials) {
            xs.push_back(a);
            ys.push_back(b);
        }
    xs.push_back(3.25f);
    ys.push_back(4.75f);
    std::vector<float> row(4 * xs.size());
    bilinear_row(source, xs.data(), ys.data(), xs.size(), row.data());
    for (std::size_t i = 0; i < xs.size(); ++i) {
        const Rgba one = bilinear(source, xs[i], ys[i]);
        for (int k = 0; k < 4; ++k)
            ASSERT_EQ(std::bit_cast<std::uint32_t>(row[4 * i + k]),
                      std::bit_cast<std::uint32_t>(one[k]))
                << "position " << i << " (" << xs[i] << ", " << ys[i] << ") channel " << k;
    }
}

}  // namespace
}  // namespace raster
