#include "raster/picture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <string>
#include <thread>

#include "raster/bgra8.hpp"

namespace raster {
namespace {

TEST(PictureToBgra8, ConvertsStraightSrgbInBlueGreenRedAlphaOrder) {
    struct Case {
        const char* name;
        std::vector<float> samples;
        std::uint64_t channels;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"half transparent", {0.5f, 0.25f, 0.0f, 0.5f}, 4, {0, 188, 255, 128}},
        {"alpha zero hides colour", {0.7f, 0.2f, 0.9f, 0.0f}, 4, {0, 0, 0, 0}},
        {"negative alpha", {0.7f, 0.2f, 0.9f, -1.0f}, 4, {0, 0, 0, 0}},
        {"alpha above one counts as one", {1.0f, 0.0f, 0.0f, 2.0f}, 4, {0, 0, 255, 255}},
        {"light above one clamps", {4.0f, 0.0f, 0.0f, 1.0f}, 4, {0, 0, 255, 255}},
        {"NaN colour gives 0", {NAN, 1.0f, 0.0f, 1.0f}, 4, {0, 255, 0, 255}},
        {"coverage is grey without encoding", {0.5f}, 1, {128, 128, 128, 255}},
        {"trailing part of a pixel ignored", {0.5f, 0.25f, 0.0f, 0.5f, 1.0f}, 4, {0, 188, 255, 128}},
    };
    for (const Case& c : cases) {
        std::vector<float> samples = c.samples;
        // a picture whose samples do not divide into pixels still converts its complete ones
        const std::uint64_t ch = c.channels;
        const auto got = Picture::to_bgra8(PictureData{std::move(samples), 1, 1, ch});
        EXPECT_EQ(got, c.bytes) << c.name;
    }
}

TEST(PictureFromRgbaF32, ChecksChannelsThenSidesThenSampleCount) {
    struct Case {
        std::uint64_t w, h, channels;
        std::size_t samples;
        const char* error;  // nullptr: accepted
    };
    const Case cases[] = {
        {16384, 1, 4, 16384 * 4, nullptr},
        {1, 16384, 4, 16384 * 4, nullptr},
        {16385, 1, 4, 16385 * 4, "the picture is too large (16385 x 1 pixels)"},
        {0, 1, 4, 0, "the picture is too large (0 x 1 pixels)"},
        {1, 0, 4, 0, "the picture is too large (1 x 0 pixels)"},
        {20000, 20000, 3, 12, "the composition is invalid: frames have four channels"},
        {2, 2, 4, 15, "the composition is invalid: the samples do not fill the picture"},
        {2, 2, 4, 17, "the composition is invalid: the samples do not fill the picture"},
        {2, 2, 4, 0, "the composition is invalid: the samples do not fill the picture"},
    };
    // a named picture is checked the same way and carries the name it was given
    const PictureKey name{7, 1, 2, 3};
    for (const bool named : {false, true}) {
        for (const Case& c : cases) {
            std::vector<float> samples(c.samples, 0.25f);
            auto p = named ? Picture::from_rgba_f32_named(std::move(samples), c.w, c.h, c.channels,
                                                          name)
                           : Picture::from_rgba_f32(std::move(samples), c.w, c.h, c.channels);
            SCOPED_TRACE(named ? "named" : "hashed");
            if (c.error == nullptr) {
                ASSERT_TRUE(p.has_value()) << c.w << "x" << c.h;
                EXPECT_EQ(p->width(), c.w);
                EXPECT_EQ(p->height(), c.h);
                EXPECT_TRUE(p->has_samples());
                EXPECT_EQ(p->data()->samples.size(), c.samples);
                if (named) {
                    EXPECT_EQ(p->key(), name);
                }
            } else {
                ASSERT_FALSE(p.has_value()) << c.w << "x" << c.h;
                EXPECT_EQ(p.error().text(), c.error);
            }
        }
    }
}

TEST(PictureFromRgbaF32, TakesTheSamplesOverWithoutACopy) {
    std::vector<float> samples(16, 1.0f);
    const float* where = samples.data();
    auto p = Picture::from_rgba_f32(std::move(samples), 2, 2, 4);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->data()->samples.data(), where);
}

TEST(PictureFromOpaqueBgra8, ChecksSidesThenByteCount) {
    struct Case {
        std::uint64_t w, h;
        std::size_t bytes;
        const char* error;  // nullptr: accepted
    };
    const Case cases[] = {
        {3, 2, 24, nullptr},
        {16384, 1, 16384 * 4, nullptr},
        {16385, 1, 16385 * 4, "the picture is too large (16385 x 1 pixels)"},
        {0, 1, 0, "the picture is too large (0 x 1 pixels)"},
        {3, 2, 23, "the composition is invalid: the bytes do not fill the picture"},
        {3, 2, 25, "the composition is invalid: the bytes do not fill the picture"},
    };
    const PictureKey name{9, 8, 7};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        auto bytes = std::make_shared<const std::vector<std::uint8_t>>(c.bytes, 255);
        auto p = Picture::from_opaque_bgra8(bytes, c.w, c.h, name);
        if (c.error == nullptr) {
            ASSERT_TRUE(p.has_value());
            EXPECT_EQ(p->width(), c.w);
            EXPECT_EQ(p->height(), c.h);
            EXPECT_EQ(p->key(), name);
            EXPECT_EQ(p->opaque_bytes(), bytes) << "shared, not copied";
        } else {
            ASSERT_FALSE(p.has_value());
            EXPECT_EQ(p.error().text(), c.error);
        }
    }
    EXPECT_EQ(Picture::from_opaque_bgra8(nullptr, 1, 1, name).error().text(),
              "the composition is invalid: the bytes do not fill the picture");
}

// Its samples are the bytes decoded as the row conversion decodes them, made at the first
// data() of any copy and shared by all, also when several threads ask at once.
TEST(PictureFromOpaqueBgra8, DecodesOnceAtFirstNeedForEveryCopy) {
    constexpr std::uint64_t w = 301, h = 97;
    std::mt19937 random(12);
    std::vector<std::uint8_t> bytes(w * h * 4);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = i % 4 == 3 ? 255 : random() & 255;
    std::vector<std::span<const std::uint8_t>> rows;
    for (std::uint64_t y = 0; y < h; ++y) rows.emplace_back(bytes.data() + y * w * 4, w * 4);
    std::vector<float> expected(w * h * 4);
    premul_bgra8_to_linear_par(rows, expected, w, srgb8_to_linear());
    const auto shared = std::make_shared<const std::vector<std::uint8_t>>(bytes);

    for (const int askers : {1, 8}) {
        SCOPED_TRACE(askers);
        const Picture picture = *Picture::from_opaque_bgra8(shared, w, h, PictureKey{1});
        const Picture copy = picture;
        EXPECT_FALSE(picture.has_samples());
        EXPECT_FALSE(copy.has_samples());
        std::vector<const PictureData*> seen(askers);
        std::vector<std::thread> threads;
        for (int k = 0; k < askers; ++k)
            threads.emplace_back([&, k] { seen[k] = copy.data().get(); });
        for (std::thread& t : threads) t.join();
        EXPECT_TRUE(picture.has_samples()) << "decoded for every copy";
        const PictureHandle& data = picture.data();
        for (const PictureData* s : seen) EXPECT_EQ(s, data.get()) << "one block for all";
        EXPECT_EQ(data->width, w);
        EXPECT_EQ(data->height, h);
        EXPECT_EQ(data->channels, 4u);
        EXPECT_EQ(data->samples, expected);
        EXPECT_EQ(Picture::to_bgra8_frame(*data), bytes) << "encoded back to the bytes";
    }
}

// The key through the b3sum tool, for a picture of a few samples and for one large enough that
// its samples are hashed by several tasks of the pool.
TEST(PictureKey, IsBlake3OfSidesChannelsAndSampleBits) {
    struct Case {
        std::uint64_t width, height;
        std::vector<float> samples;
    };
    std::mt19937 random(51);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    std::vector<float> large(999 * 701 * 4);
    for (float& v : large) v = value(random);
    const Case cases[] = {
        {2, 1, {0.1f, -0.0f, 3.5f, 1.0f, 0.0f, 0.5f, 0.25f, 0.75f}},
        {999, 701, large},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        auto p = Picture::from_rgba_f32(c.samples, c.width, c.height, 4);
        ASSERT_TRUE(p.has_value());

        const auto file =
            std::filesystem::temp_directory_path() / ("lumora_key_" + std::to_string(::getpid()));
        {
            std::ofstream out(file, std::ios::binary);
            for (std::uint64_t v : {c.width, c.height, std::uint64_t{4}})
                for (int i = 0; i < 8; ++i) out.put(static_cast<char>(v >> (8 * i)));
            out.write(reinterpret_cast<const char*>(c.samples.data()),
                      static_cast<std::streamsize>(c.samples.size() * 4));
        }
        const std::string cmd = "b3sum --no-names " + file.string();
        FILE* pipe = ::popen(cmd.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char hex[65] = {};
        ASSERT_EQ(std::fread(hex, 1, 64, pipe), 64u);
        ::pclose(pipe);
        std::filesystem::remove(file);
        std::string ours;
        for (std::uint8_t b : p->key()) {
            char two[3];
            std::snprintf(two, sizeof two, "%02x", b);
            ours += two;
        }
        EXPECT_EQ(ours, std::string(hex));
    }
}

TEST(PictureKey, TellsPicturesApartBySamplesAndShape) {
    const std::vector<float> samples = {0.0f, 0.2f, 0.4f, 1.0f, 0.0f, 0.5f, 0.25f, 1.0f};
    const auto key = [](std::vector<float> s, std::uint64_t w, std::uint64_t h) {
        return Picture::from_rgba_f32(std::move(s), w, h, 4).value().key();
    };
    EXPECT_EQ(key(samples, 2, 1), key(samples, 2, 1));
    EXPECT_NE(key(samples, 2, 1), key(samples, 1, 2));
    auto negative_zero = samples;
    negative_zero[0] = -0.0f;
    EXPECT_NE(key(samples, 2, 1), key(negative_zero, 2, 1));
}

TEST(PictureMakeMut, CopiesOnlyWhenShared) {
    PictureHandle mine = Picture::filled(2, 1, {0.5f, 0.5f, 0.5f, 1.0f});
    const PictureData* block = mine.get();
    Picture::make_mut(mine).samples[0] = 1.0f;
    EXPECT_EQ(mine.get(), block) << "a sole holder writes in place";

    const PictureHandle other = mine;
    PictureData& writable = Picture::make_mut(mine);
    writable.samples[0] = 0.0f;
    EXPECT_NE(mine.get(), other.get());
    EXPECT_EQ(other->samples[0], 1.0f) << "the other holder keeps its samples";
    EXPECT_EQ(mine->samples[0], 0.0f);
    EXPECT_EQ(mine->width, 2u);
    EXPECT_EQ(mine->channels, 4u);
}

TEST(PictureFilled, RepeatsTheColourOverEveryPixel) {
    const PictureHandle p = Picture::filled(3, 2, {0.1f, 0.2f, 0.3f, 0.4f});
    ASSERT_EQ(p->samples.size(), 24u);
    for (std::size_t i = 0; i < 24; i += 4) {
        EXPECT_EQ(p->samples[i], 0.1f);
        EXPECT_EQ(p->samples[i + 3], 0.4f);
    }
    const PictureHandle clear = Picture::filled(3, 2, {});
    EXPECT_EQ(clear->samples, std::vector<float>(24, 0.0f));
}

TEST(PictureToBgra8Frame, TablePathStaysWithinOneCodeOfTheExactPath) {
    std::vector<float> samples;
    for (int i = 0; i <= 4096; ++i) {
        const float v = static_cast<float>(i) / 4096.0f;
        const float a = static_cast<float>(i % 17) / 16.0f;
        samples.insert(samples.end(), {v * a, (1.0f - v) * a, v * v * a, a});
    }
    const PictureData data{samples, 4097, 1, 4};
    const auto fast = Picture::to_bgra8_frame(data);
    const auto exact = Picture::to_bgra8(data);
    ASSERT_EQ(fast.size(), exact.size());
    for (std::size_t i = 0; i < fast.size(); ++i)
        ASSERT_LE(std::abs(int(fast[i]) - int(exact[i])), 1) << "byte " << i;
    // the worked example comes out exactly through the table
    const auto one = Picture::to_bgra8_frame(PictureData{{0.5f, 0.25f, 0.0f, 0.5f}, 1, 1, 4});
    EXPECT_EQ(one, (std::vector<std::uint8_t>{0, 188, 255, 128}));
}

TEST(PictureToBgra8Frame, OtherPicturesTakeTheExactPath) {
    const auto coverage = Picture::to_bgra8_frame(PictureData{{0.5f, 1.0f}, 2, 1, 1});
    EXPECT_EQ(coverage, (std::vector<std::uint8_t>{128, 128, 128, 255, 255, 255, 255, 255}));
    const auto no_width = Picture::to_bgra8_frame(PictureData{{}, 0, 5, 4});
    EXPECT_TRUE(no_width.empty());
}

TEST(RasterErrorText, NestedErrorsShowTheirOwnTexts) {
    EXPECT_EQ(RasterError{RasterError::NestedTooDeeply{}}.text(),
              "compositions are nested too deeply");
    using color::ColourError;
    EXPECT_EQ((RasterError{ColourError{ColourError::LutTooLarge{100}}}.text()),
              "the colour lookup table is larger than 100 bytes");
    EXPECT_EQ((RasterError{ColourError{ColourError::LutUnreadable{"no size"}}}.text()),
              "the colour lookup table could not be read: no size");
    EXPECT_EQ((RasterError{AnimationError{AnimationError::NewerFormat{3, 2}}}.text()),
              "this animation was saved by a newer version (format 3, this app reads up to 2)");
    EXPECT_EQ(RasterError{RasterError::DrawFailed{"device lost"}}.text(),
              "the frame could not be drawn: device lost");
}

}  // namespace
}  // namespace raster
