/*
 * Checks that background removal fades the pixels a person mask leaves out, and that masks are
 * keyed so that no picture gets another's. A fake provider stands in for the model: it derives
 * masks from the red channel and records each key and each real computation, which the tests read
 * to tell a cached mask from a new one. Most tests use a tiny picture, red on the left and green
 * on the right, whose expected alphas can be worked out by hand. The last one sends a real image
 * file through the clip builder.
 */
#include "canvas/render/background_removal.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <mutex>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "canvas/render/clip_layer.hpp"
#include "document/effect_catalog.hpp"
#include "frame_fixtures.hpp"

namespace canvas::render {
namespace {

using test::seconds;

// Masks as a model would make them: person where the picture's red is above half, kept by key
// the way the people cache keeps them.
class FakePeople final : public PersonMaskProvider {
  public:
    std::shared_ptr<const SegmentationMask> person_mask(const MaskCacheKey& key,
                                                        const raster::Picture& picture) override {
        const std::lock_guard lock(mutex);
        // The key is recorded before the failure switch is read, so a failing provider still shows
        // that it was asked.
        keys.push_back(key);
        if (fail) return nullptr;
        // A key not seen before gets an empty entry here and is filled below; runs therefore
        // counts computed masks, not requests.
        auto& kept = cache[key];
        if (!kept) {
            ++runs;
            auto mask = std::make_shared<SegmentationMask>();
            mask->width = picture.width();
            mask->height = picture.height();
            const auto& samples = picture.data()->samples;
            for (std::size_t i = 0; i + 3 < samples.size(); i += 4)
                mask->bytes.push_back(samples[i] > 0.5f ? 255 : 0);
            // Zero leaves the mask whole; another value cuts it to that many bytes, fewer than the
            // picture has pixels.
            if (truncate) mask->bytes.resize(truncate);
            kept = mask;
        }
        return kept;
    }

    struct KeyLess {
        bool operator()(const MaskCacheKey& a, const MaskCacheKey& b) const {
            // The picture's own key takes part in the order. Without it, two pictures that agree
            // in the other four fields would share one entry.
            return std::tie(a.media, a.frame_index, a.width, a.height, a.picture) <
                   std::tie(b.media, b.frame_index, b.width, b.height, b.picture);
        }
    };
    std::mutex mutex;
    std::vector<MaskCacheKey> keys;
    std::map<MaskCacheKey, std::shared_ptr<const SegmentationMask>, KeyLess> cache;
    int runs = 0;
    bool fail = false;
    std::size_t truncate = 0;
};

// Left half red (a person), right half green (background), opaque.
raster::Picture half_red(std::uint64_t width = 4, std::uint64_t height = 2, float green = 1) {
    // Samples go row by row, four floats to a pixel. At the default size pixels 0 and 1 of each
    // row are red, 2 and 3 green.
    std::vector<float> samples;
    for (std::uint64_t y = 0; y < height; ++y)
        for (std::uint64_t x = 0; x < width; ++x) {
            const bool person = x < width / 2;
            samples.insert(samples.end(), {person ? 1.0f : 0.0f, person ? 0.0f : green, 0, 1});
        }
    return *raster::Picture::from_rgba_f32(std::move(samples), width, height, 4);
}

// Strength is a percentage: 100 removes the background fully and 50 leaves half its alpha.
document::Effect removal(double strength, bool enabled = true) {
    document::Effect effect;
    effect.kind = "remove_bg";
    effect.enabled = enabled;
    effect.params["strength"] = document::Param::number(strength);
    return effect;
}

// The clip uses media 7, the id that still_item and the media cache of the last test also carry.
document::Clip clip_with(std::vector<document::Effect> effects) {
    document::Clip clip =
        document::Clip::create(1, document::MediaSource{7}, seconds(0), seconds(5));
    clip.effects = document::share(std::move(effects));
    return clip;
}

document::MediaItem still_item() {
    document::MediaItem item;
    item.id = 7;
    item.kind = document::MediaKind::Image;
    item.width = 4;
    item.height = 2;
    return item;
}

struct Removed {
    std::optional<raster::Picture> picture;
    std::shared_ptr<FakePeople> people;
};

// The effects are always evaluated at one second, which the keyframe test depends on. Passing a
// null provider stands for having none at all.
Removed remove(const document::Clip& clip, const raster::Picture& picture,
               std::shared_ptr<FakePeople> people = std::make_shared<FakePeople>(),
               const document::MediaItem& item = still_item(), double source_seconds = 0) {
    BuildContext context = test::context_of(test::project_of({}));
    context.people = people;
    return {remove_background(context, clip, seconds(1), item, source_seconds, picture), people};
}

// Alpha of the background (right-hand) pixel and of the person (left-hand) pixel.
std::pair<float, float> alphas(const raster::Picture& picture) {
    // These are pixels 3 and 0 of the first row, so the picture has to be four pixels wide for the
    // first to be the row's last.
    const auto& s = picture.data()->samples;
    return {s[4 * 3 + 3], s[3]};
}

TEST(BackgroundRemoval, StrengthsAndEffects) {
    struct Case {
        const char* what;
        std::vector<document::Effect> effects;
        float background;  // alpha left of the background
        bool unchanged;    // the same samples back
    };
    // Several removals multiply, so two at 50 leave 0.5 * 0.5 = 0.25 of the background, and a
    // strength of 250 acts like 100. Where nothing is to be removed the picture must come back
    // with its key unchanged, since a new key would make equal pixels look like a new picture.
    const Case cases[] = {
        {"none", {}, 1, true},
        {"disabled", {removal(100, false)}, 1, true},
        {"full", {removal(100)}, 0, false},
        {"half", {removal(50)}, 0.5f, false},
        {"zero", {removal(0)}, 1, true},
        {"doubled", {removal(50), removal(50)}, 0.25f, false},
        {"beyond the range", {removal(250)}, 0, false},
        {"other effects", {document::Effect{0, "blur.gaussian", true, {}}, removal(100)}, 0, false},
    };
    const raster::Picture picture = half_red();
    for (const Case& c : cases) {
        const Removed removed = remove(clip_with(c.effects), picture);
        ASSERT_TRUE(removed.picture) << c.what;
        const auto [background, person] = alphas(*removed.picture);
        EXPECT_FLOAT_EQ(background, c.background) << c.what;
        EXPECT_FLOAT_EQ(person, 1) << c.what;
        EXPECT_EQ(removed.picture->key() == picture.key(), c.unchanged) << c.what;
        // premultiplied: the colour goes with the alpha
        EXPECT_FLOAT_EQ(removed.picture->data()->samples[4 * 3 + 1], c.background) << c.what;
    }
}

TEST(BackgroundRemoval, StrengthIsReadAtTheClipLocalTime) {
    document::Effect keyed = removal(100);
    // Strength falls from 100 to 0 during the first second. The helper's time of one second
    // therefore finds 0 and the background stays opaque, while half a second gives 50 percent, an
    // amount of 0.5.
    keyed.params["strength"].keys = {
        {seconds(0), document::Value(100.0), document::Interpolation::Linear, {}, {}},
        {seconds(1), document::Value(0.0), document::Interpolation::Linear, {}, {}},
    };
    const Removed removed = remove(clip_with({keyed}), half_red());
    EXPECT_FLOAT_EQ(alphas(*removed.picture).first, 1);
    EXPECT_EQ(background_removal_amounts(document::share(std::vector{keyed}), seconds(1, 2)),
              std::vector<float>{0.5f});
}

TEST(BackgroundRemoval, WithoutAMaskThePictureStaysAsItCame) {
    auto failing = std::make_shared<FakePeople>();
    failing->fail = true;
    const raster::Picture picture = half_red();
    const Removed removed = remove(clip_with({removal(100)}), picture, failing);
    EXPECT_EQ(alphas(*removed.picture).first, 1);
    // the very same picture: nothing copied or keyed again
    EXPECT_EQ(removed.picture->data(), picture.data());
    // One recorded key proves that the provider was asked and returned nothing, rather than being
    // skipped.
    EXPECT_EQ(failing->keys.size(), 1u);

    const Removed unprovided = remove(clip_with({removal(100)}), picture, nullptr);
    EXPECT_EQ(unprovided.picture->data(), picture.data());
}

TEST(BackgroundRemoval, AShortMaskChangesOnlyThePixelsItCovers) {
    auto people = std::make_shared<FakePeople>();
    // Both covered pixels belong to the person and keep their alpha anyway. The background pixel
    // lies beyond the mask's end and must stay opaque even at full strength.
    people->truncate = 2;  // the first row's two person pixels
    const Removed removed = remove(clip_with({removal(100)}), half_red(), people);
    EXPECT_EQ(alphas(*removed.picture).first, 1);
}

TEST(BackgroundRemoval, MultiplyByMaskTable) {
    struct Case {
        std::uint8_t mask;
        float amount;
        float factor;
    };
    // The factor is 1 - amount * (1 - mask / 255). Mask 51 is 0.2, so amount 1 gives 0.2 and
    // amount 0.5 gives 1 - 0.5 * 0.8 = 0.6. Amounts are held to 0..1, so -3 acts as 0 and 7 as 1,
    // and NaN changes nothing.
    const Case cases[] = {
        {0, 1, 0}, {255, 1, 1}, {0, 0.5f, 0.5f}, {51, 1, 0.2f}, {51, 0.5f, 0.6f},
        {0, 0, 1}, {0, -3, 1},  {0, 7, 0},       {0, NAN, 1},
    };
    for (const Case& c : cases) {
        raster::PictureData data{{0.5f, 0.25f, 1, 1}, 1, 1, 4};
        const std::uint8_t mask[] = {c.mask};
        multiply_by_mask(data, mask, c.amount);
        EXPECT_FLOAT_EQ(data.samples[3], c.factor) << int(c.mask) << " at " << c.amount;
        // Colour is scaled along with alpha because the samples are premultiplied.
        EXPECT_FLOAT_EQ(data.samples[0], 0.5f * c.factor);
    }
}

TEST(MaskKeys, FrameIndexAtTheItemsRate) {
    document::MediaItem video = still_item();
    video.kind = document::MediaKind::Video;
    video.rate = document::FrameRate{30, 1};
    struct Case {
        std::optional<document::FrameRate> rate;
        double seconds;
        std::uint64_t index;
    };
    // The index is the time multiplied by the rate, rounded down: 1.49 * 30 = 44.7 gives 44, and
    // 10 * 30000 / 1001 = 299.7 gives 299. Negative or NaN times, and items without a rate, give
    // 0.
    const Case cases[] = {
        {document::FrameRate{30, 1}, 1.5, 45},
        {document::FrameRate{30, 1}, 1.4999999, 45},  // to whole microseconds first
        {document::FrameRate{30, 1}, 1.49, 44},
        {document::FrameRate{30000, 1001}, 10, 299},
        {document::FrameRate{30, 1}, -2, 0},
        {document::FrameRate{30, 1}, NAN, 0},
        {std::nullopt, 12, 0},
    };
    for (const Case& c : cases) {
        video.rate = c.rate;
        EXPECT_EQ(mask_frame_index(video, c.seconds), c.index) << c.seconds;
    }
}

TEST(MaskKeys, NameThePictureSoAnotherPictureNeverTakesItsMask) {
    // a video without a rate puts every frame at index 0, and a relinked item keeps its id: the
    // picture's own key keeps their masks apart
    document::MediaItem video = still_item();
    video.kind = document::MediaKind::Video;
    auto people = std::make_shared<FakePeople>();
    const document::Clip clip = clip_with({removal(100)});
    const raster::Picture first = half_red();
    // Swapping red and green puts the person on the right while size and media id stay the same,
    // so only the picture key can tell the two apart.
    raster::PictureData swapped = *first.data();
    for (std::size_t i = 0; i < swapped.samples.size(); i += 4)
        std::swap(swapped.samples[i], swapped.samples[i + 1]);
    const raster::Picture second = *raster::Picture::from_rgba_f32(swapped.samples, 4, 2, 4);

    const Removed a = remove(clip, first, people, video, 0.0);
    const Removed b = remove(clip, second, people, video, 5.0);
    ASSERT_EQ(people->keys.size(), 2u);
    // Source times 0 and 5 fall on the same index because the video has no rate, yet the keys
    // below must differ.
    EXPECT_EQ(people->keys[0].frame_index, people->keys[1].frame_index);
    EXPECT_NE(people->keys[0], people->keys[1]);
    EXPECT_EQ(people->keys[0].picture, first.key());
    EXPECT_EQ(people->runs, 2);
    // the second picture's person is on the right
    EXPECT_FLOAT_EQ(alphas(*b.picture).first, 1);
    EXPECT_FLOAT_EQ(alphas(*b.picture).second, 0);

    // clips showing one picture share its mask, whatever their strength
    remove(clip_with({removal(30)}), first, people, video, 0.0);
    // The third request is answered from the cache. Strength is no part of the key, so changing it
    // needs no new mask.
    EXPECT_EQ(people->runs, 2);
    EXPECT_EQ(people->keys.back(), people->keys[0]);
    EXPECT_EQ(people->keys[0].media, 7u);
    EXPECT_EQ(people->keys[0].width, 4u);
    EXPECT_EQ(people->keys[0].height, 2u);
    // Equal keys have to hash alike, or a hashed cache would miss a mask it already holds.
    EXPECT_EQ(MaskCacheKeyHash{}(people->keys[0]), MaskCacheKeyHash{}(people->keys.back()));
}

TEST(BackgroundRemoval, AStillClipThroughTheClipBuilder) {
    base::test::ScratchDir dir;
    const auto png = dir / "half.png";
    // Makes an 8 by 2 image, four red columns followed by four lime ones. The test needs ffmpeg on
    // the path, and its error output is captured for the failure message.
    const auto made = base::test::run_command(
        "ffmpeg -v error -y -f lavfi -i 'color=c=red:s=4x2,pad=8:2:0:0:color=lime' -frames:v 1 '" +
        png.string() + "' 2>&1");
    ASSERT_EQ(made.status, 0) << made.output;
    document::MediaItem item = still_item();
    // The item's width has to match the file just written, not the default of four.
    item.width = 8;
    auto cache = media::MediaCache::create({});
    cache->set_sources({{7, png}});
    BuildContext context = test::context_of(test::project_of({}, {item}), 1, cache);
    auto people = std::make_shared<FakePeople>();
    context.people = people;
    document::Clip clip = clip_with({removal(100)});
    const auto layer = build_clip_layer(context, 8, 2, clip, seconds(1), 8, 2, 0);
    ASSERT_TRUE(layer);
    const auto& picture = std::get<compositor::CompositionPicture>(layer->source).picture;
    ASSERT_EQ(picture.width(), 8u);
    const auto& s = picture.data()->samples;
    EXPECT_FLOAT_EQ(s[3], 1);          // red stays
    EXPECT_FLOAT_EQ(s[4 * 7 + 3], 0);  // green goes
    ASSERT_EQ(people->keys.size(), 1u);
    // A still has one frame, so its index is 0 although the clip is built at one second.
    EXPECT_EQ(people->keys[0].frame_index, 0u);
}

}  // namespace
}  // namespace canvas::render
