/*
 * Runs generated people models through the real ONNX Runtime and checks the way from picture to
 * mask. The first tests open sessions directly and compare masks with a numpy reference and raw
 * outputs with the Node.js binding, then cover failing models and non-finite values. The later
 * ones go through PeopleMasks, which adds the model lookup, the mask cache and rate-limited
 * logging. A loaded runtime library stays with the process, so the library failures are tried in a
 * fresh one, before anything has loaded successfully.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <thread>
#include <vector>

#include "base/testing/command_run.hpp"
#include "base/testing/log_capture.hpp"
#include "base/testing/scratch_dir.hpp"
#include "canvas/render/background_removal.hpp"
#include "document/effect_catalog.hpp"
#include "ml/models/model_store.hpp"
#include "ml/people/people_masks.hpp"
#include "ml/people/people_session.hpp"
#include "people_fixtures.hpp"

namespace ml::people {
namespace {

using base::test::LogCapture;
using base::test::ScratchDir;

// ASSERT macros need a function returning void, so a failed open is recorded with EXPECT and
// handed back as null. A test should assert the result before dereferencing it, or the recorded
// error is lost in a crash.
std::shared_ptr<PeopleSession> session_of(std::string_view name) {
    auto session = open_people_session(model(name), runtime());
    EXPECT_TRUE(session) << (session ? "" : session.error().display());
    return session ? *session : nullptr;
}

// An opaque picture whose left part is light and right part dark, with a soft ramp.
raster::Picture ramp(std::uint64_t w, std::uint64_t h) {
    std::vector<float> samples;
    for (std::uint64_t y = 0; y < h; ++y)
        for (std::uint64_t x = 0; x < w; ++x) {
            // Falls from 1 in the first column to 1/w in the last, so at width 64 the right edge
            // is 1/64: nearly black, but never quite. The vertical ramp g touches green alone,
            // which makes rows differ and would expose a mask computed with its rows mixed up.
            const float t = 1 - static_cast<float>(x) / static_cast<float>(w);
            const float g = static_cast<float>(y) / static_cast<float>(h);
            samples.insert(samples.end(), {t * t, g * t, 0.5f * t, 1});
        }
    return *raster::Picture::from_rgba_f32(std::move(samples), w, h, 4);
}

// The mask numpy computes from the picture's straight RGBA bytes.
std::vector<std::uint8_t> reference_mask(const raster::Picture& picture) {
    std::vector<std::uint8_t> bytes = raster::Picture::to_bgra8_frame(*picture.data());
    // The frame comes as B, G, R, A while the numpy script reads R, G, B, A, so the first and
    // third byte of every pixel trade places. Without this the reference would see red and blue
    // exchanged and disagree with a correct mask.
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) std::swap(bytes[i], bytes[i + 2]);
    return numpy_mask(bytes, picture.width(), picture.height());
}

TEST(PeopleModel, MasksMatchTheNumpyReference) {
    const auto session = session_of("sigmoid");
    ASSERT_TRUE(session);
    EXPECT_EQ(people_input_name(*session), "image");
    // Landscape, square, very flat, very tall and tiny pictures, so that the resizing to the
    // model's input and back is compared both when shrinking and when enlarging.
    const std::pair<std::uint64_t, std::uint64_t> sizes[] = {
        {1920, 1080}, {1000, 1000}, {100, 10}, {10, 1000}, {7, 3}};
    for (const auto& [w, h] : sizes) {
        const raster::Picture picture = ramp(w, h);
        const auto mask = compute_person_mask(*session, picture);
        ASSERT_TRUE(mask) << mask.error().display();
        EXPECT_EQ(mask->width, w);
        EXPECT_EQ(mask->height, h);
        const std::vector<std::uint8_t> expected = reference_mask(picture);
        ASSERT_EQ(mask->bytes.size(), expected.size());
        std::size_t off = 0;
        // A byte may differ by one level, which leaves room for rounding in two separate
        // implementations; the comparison adds 1 for every byte further off than that.
        for (std::size_t i = 0; i < expected.size(); ++i)
            off += std::abs(int(mask->bytes[i]) - int(expected[i])) > 1;
        EXPECT_EQ(off, 0u) << w << " x " << h;
        // light pixels are people, dark ones background
        EXPECT_GT(mask->bytes.front(), 150);
        // Index w - 1 is the last pixel of the first row, in the darkest column.
        EXPECT_LT(mask->bytes[w - 1], 128);
    }
}

// ONNX Runtime's own Node.js binding runs `name` on `tensor`: the last output's dimensions and
// values.
struct NodeOutput {
    std::string dims;
    std::vector<float> values;
};
// Tensor and result travel through scratch files as raw native floats, and the dimensions come
// back in the text the script prints. The script takes height before width, the reverse of how
// ModelInputSize is initialised. A failed run or output without dimensions gives nullopt.
std::optional<NodeOutput> run_on_ort_node(std::string_view name, std::span<const float> tensor,
                                          ModelInputSize size, std::uint32_t threads) {
    const ScratchDir scratch;
    base::test::write_file(scratch / "tensor", {reinterpret_cast<const char*>(tensor.data()),
                                                tensor.size() * sizeof(float)});
    const auto run = base::test::run_command(
        std::string(LUMORA_NODE) + " " + LUMORA_ML_SCRIPTS + "/ort_node_run.js " + LUMORA_ORT_NODE +
        " " + model(name).string() + " " + (scratch / "tensor").string() + " " +
        std::to_string(size.height) + " " + std::to_string(size.width) + " " +
        std::to_string(threads) + " " + (scratch / "out").string());
    EXPECT_EQ(run.status, 0) << run.output;
    std::smatch dims;
    if (run.status != 0 ||
        !std::regex_search(run.output, dims, std::regex(R"("dims":\[([^\]]*)\])")))
        return std::nullopt;
    const std::string bytes = base::test::read_file(scratch / "out");
    // The captured group is the text between the brackets, so "dims":[1,2] yields "1,2", the same
    // form the test builds from its own dimensions. Dividing by the float size drops an incomplete
    // value at the end of the file.
    NodeOutput out{dims[1], std::vector<float>(bytes.size() / sizeof(float))};
    // Copying the bytes avoids reading floats through a char pointer, which alignment and aliasing
    // rules do not allow.
    std::memcpy(out.values.data(), bytes.data(), out.values.size() * sizeof(float));
    return out;
}

TEST(PeopleModel, OutputsMatchOnnxRuntimesOwnNodeBinding) {
    // The Node.js binding is an optional install, so its absence skips the test rather than
    // failing it. The skip leaves the whole test, including the short-tensor check at its end.
    if (!std::filesystem::exists(LUMORA_ORT_NODE) || !std::filesystem::exists(LUMORA_NODE))
        GTEST_SKIP() << "onnxruntime-node is not installed: run scripts/setup.sh";
    struct Case {
        const char* model;
        std::uint64_t w, h;
        std::uint32_t threads;
    };
    const Case cases[] = {
        {"sigmoid", 1920, 1080, 2}, {"sigmoid", 100, 10, 4}, {"conv", 1920, 1080, 4},
        {"conv", 10, 1000, 8},      {"divide", 64, 32, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model + (" " + std::to_string(c.w) + " x " + std::to_string(c.h)));
        // Both sides get the same thread count, so the comparison does not also vary how the work
        // is split.
        auto session = open_people_session(model(c.model), runtime(), c.threads);
        ASSERT_TRUE(session) << session.error().display();
        auto input = make_people_input(ramp(c.w, c.h));
        ASSERT_TRUE(input);
        EXPECT_EQ(input->size, model_input_size(c.w, c.h));
        const auto ours = run_people_model(**session, input->tensor, input->size);
        ASSERT_TRUE(ours) << ours.error().display();
        const auto theirs = run_on_ort_node(c.model, input->tensor, input->size, c.threads);
        ASSERT_TRUE(theirs);
        std::string dims;
        for (std::int64_t d : ours->dims) dims += (dims.empty() ? "" : ",") + std::to_string(d);
        EXPECT_EQ(dims, theirs->dims);
        ASSERT_EQ(ours->values.size(), theirs->values.size());
        std::size_t off = 0;
        for (std::size_t i = 0; i < ours->values.size(); ++i) {
            const float a = ours->values[i], b = theirs->values[i];
            // Infinities need plain equality, because inf - inf is NaN and would fail the
            // tolerance even for equal values. NaN equals nothing, itself included, so it is
            // matched by kind. A finite value against NaN still counts as different, since a
            // comparison with NaN is false.
            const bool same = std::isfinite(a) ? std::abs(a - b) <= 1e-5f
                              : std::isnan(a)  ? std::isnan(b)
                                               : a == b;
            off += !same;
        }
        EXPECT_EQ(off, 0u);
    }
    const auto session = session_of("sigmoid");
    ASSERT_TRUE(session);
    // An input of 32 x 32 needs three planes, 3 * 32 * 32 = 3072 floats, so ten must be refused as
    // an input error.
    std::vector<float> short_tensor(10);
    EXPECT_EQ(run_people_model(*session, short_tensor, {32, 32}).error().kind(),
              models::ModelError::Kind::Input);
}

TEST(PeopleModel, FailuresOfTheModel) {
    struct Case {
        const char* model;
        std::string text;
    };
    // A 1920 x 1080 picture is fed to the model as 512 x 288, and 512 * 288 = 147456: the "flat"
    // model returns the right number of values, but in one dimension. Both models open normally
    // and fail only when a mask is computed.
    const Case cases[] = {
        {"flat", "the model could not run: unexpected output shape [147456]"},
        {"int64",
         "the model could not run: the output holds int64 values where float values "
         "were expected"},
    };
    const raster::Picture picture = ramp(1920, 1080);
    for (const Case& c : cases) {
        const auto session = session_of(c.model);
        ASSERT_TRUE(session);
        const auto mask = compute_person_mask(*session, picture);
        ASSERT_FALSE(mask) << c.model;
        EXPECT_EQ(mask.error().display(), c.text);
    }
    // A model without inputs is turned down on opening, before there is a session to run, so it
    // cannot join the table above.
    const auto none = open_people_session(model("no_input"), runtime());
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().display(), "the model could not run: the model has no input");
    const auto missing = open_people_session(models_folder() / "absent.onnx", runtime());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind(), models::ModelError::Kind::Model);
}

TEST(PeopleModel, NonFiniteOutputsAreBackground) {
    const auto session = session_of("divide");
    ASSERT_TRUE(session);
    const auto mask = compute_person_mask(*session, ramp(64, 32));
    ASSERT_TRUE(mask);
    // NaN and both infinities become byte 0, so a model that divides its way out of range hides
    // the picture instead of leaving noise in the mask.
    EXPECT_EQ(mask->bytes, std::vector<std::uint8_t>(64 * 32, 0));
}

TEST(PeopleModel, PictureLimits) {
    const auto session = session_of("sigmoid");
    ASSERT_TRUE(session);
    // One row of 16384 pixels: an extreme width must still produce a mask.
    raster::PictureData data{std::vector<float>(4 * 16384, 0.5f), 16384, 1, 4};
    const auto wide = raster::Picture::from_rgba_f32(std::move(data.samples), 16384, 1, 4);
    ASSERT_TRUE(wide);
    EXPECT_TRUE(compute_person_mask(*session, *wide));
}

document::Clip clip_with(std::vector<document::Effect> effects) {
    document::Clip clip =
        document::Clip::create(1, document::MediaSource{7}, base::Time{0, 1}, base::Time{5, 1});
    clip.effects = document::share(std::move(effects));
    return clip;
}

document::MediaItem still_item() {
    document::MediaItem item;
    // The same id as the media source in clip_with, so clip and item belong together.
    item.id = 7;
    item.kind = document::MediaKind::Image;
    return item;
}

TEST(PeopleMasks, BackgroundRemovalThroughTheBuilder) {
    MaskCache cache(kMaskCacheBudget);
    auto people = std::make_shared<PeopleMasks>(lookup_of("sigmoid"), cache);
    canvas::render::BuildContext context;
    context.people = people;
    const raster::Picture picture = ramp(64, 32);
    struct Case {
        const char* what;
        std::vector<document::Effect> effects;
        float background;  // the alpha left of a dark pixel, over its mask's share
    };
    // This mask comes from a session of its own, so it does not add to the runs counted at the
    // end.
    const auto mask = *compute_person_mask(*session_of("sigmoid"), picture);
    // Pixel 63 ends the first row of the 64-wide picture, where the ramp is darkest.
    const float dark = static_cast<float>(mask.bytes[63]) / 255.0f;
    // Strength s leaves an alpha of (1 - s) + s * mask, and stacked effects multiply. With a mask
    // share of 0.2, full strength leaves 0.2, half leaves 0.5 + 0.1 = 0.6, and two full removals
    // leave 0.04. Zero strength and a disabled effect keep the pixel opaque.
    const Case cases[] = {
        {"full", {removal(100)}, dark},
        {"half", {removal(50)}, 0.5f + 0.5f * dark},
        {"zero", {removal(0)}, 1},
        {"disabled", {removal(100, false)}, 1},
        {"doubled", {removal(100), removal(100)}, dark * dark},
    };
    for (const Case& c : cases) {
        const auto out = canvas::render::remove_background(
            context, clip_with(c.effects), base::Time{0, 1}, still_item(), 0, picture);
        ASSERT_TRUE(out) << c.what;
        EXPECT_NEAR(out->data()->samples[63 * 4 + 3], c.background, 1e-6) << c.what;
    }
    // every case used the one mask of this picture
    EXPECT_EQ(people->runs(), 1u);
}

TEST(PeopleMasks, OneRunPerPictureAndSize) {
    MaskCache cache(kMaskCacheBudget);
    PeopleMasks people(lookup_of("sigmoid"), cache);
    const raster::Picture picture = ramp(64, 32);
    const canvas::render::MaskCacheKey key{7, 3, 64, 32, picture.key()};
    const auto first = people.person_mask(key, picture);
    const auto second = people.person_mask(key, picture);  // another clip on the frame
    ASSERT_TRUE(first);
    // Comparing shared pointers compares addresses, so the second call has to return the very same
    // mask object, not an equal copy.
    EXPECT_EQ(first, second);
    EXPECT_EQ(people.runs(), 1u);
    const raster::Picture half = ramp(32, 16);  // the frame at another render scale
    // The smaller frame has another size and another picture key, so the cached mask does not
    // answer for it and the model runs again.
    ASSERT_TRUE(people.person_mask({7, 3, 32, 16, half.key()}, half));
    EXPECT_EQ(people.runs(), 2u);
}

TEST(PeopleMasks, EightThreadsOnOneKey) {
    MaskCache cache(kMaskCacheBudget);
    PeopleMasks people(lookup_of("sigmoid"), cache);
    const raster::Picture picture = ramp(96, 64);
    const canvas::render::MaskCacheKey key{1, 0, 96, 64, picture.key()};
    std::vector<std::shared_ptr<const canvas::render::SegmentationMask>> masks(8);
    {
        // The threads join when this vector goes out of scope, so the inner block must end before
        // the masks are read. Each thread writes its own element of a vector that is already full
        // size, which needs no lock.
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < masks.size(); ++i)
            threads.emplace_back([&, i] { masks[i] = people.person_mask(key, picture); });
    }
    for (const auto& mask : masks) {
        ASSERT_TRUE(mask);
        // Bytes are compared, not pointers: threads that miss the cache together may each end up
        // with their own mask. What must hold is that the contents agree and the key occupies a
        // single cache entry.
        EXPECT_EQ(mask->bytes, masks.front()->bytes);
    }
    EXPECT_EQ(cache.size(), 1u);
}

TEST(PeopleMasks, MissingModelLogsNothing) {
    const LogCapture log;
    MaskCache cache(kMaskCacheBudget);
    // The lookup reports the model as not installed, an ordinary state in which frames are drawn
    // without a mask and the log stays quiet.
    PeopleMasks people(lookup_of("sigmoid", false), cache);
    const raster::Picture picture = ramp(8, 8);
    EXPECT_FALSE(people.person_mask({1, 0, 8, 8, picture.key()}, picture));
    EXPECT_TRUE(log.records().empty());
}

TEST(PeopleMasks, StoreFailuresAndModelFailuresAreLoggedOnceAMinute) {
    const LogCapture log;
    MaskCache cache(kMaskCacheBudget);
    LogLimit::Clock::time_point now{};
    PeopleLookup unusable{
        [] { return true; },
        []() -> std::expected<std::optional<PeopleModelFiles>, models::ModelError> {
            return std::unexpected(
                models::ModelError(models::ModelError::Kind::Unavailable, "no data folder"));
        }};
    // The clock reads now by reference, so the test moves time forward for both objects without
    // waiting.
    PeopleMasks store(unusable, cache, [&] { return now; });
    PeopleMasks flat(lookup_of("flat"), cache, [&] { return now; });
    const raster::Picture picture = ramp(1920, 1080);
    for (int frame = 0; frame < 3; ++frame) {
        // The frame number changes the key on every pass, so no request can be answered by an
        // earlier one.
        EXPECT_FALSE(
            store.person_mask({1, std::uint64_t(frame), 1920, 1080, picture.key()}, picture));
        EXPECT_FALSE(
            flat.person_mask({1, std::uint64_t(frame), 1920, 1080, picture.key()}, picture));
        now += std::chrono::seconds(20);
    }
    // The frames fell at 0, 20 and 40 s and the loop left the clock at 60, so this one is at 61 s.
    // The flat model's text, logged at 0 s and held back at 20 and 40, is due again.
    now += std::chrono::seconds(1);  // a minute and a second after the first frame
    EXPECT_FALSE(flat.person_mask({1, 9, 1920, 1080, picture.key()}, picture));
    // The store failure appears once, as information, because it is not asked again after the
    // loop. The model failure is a warning and appears twice, at 0 s and 61 s.
    const std::vector<base::test::LogRecord> expected = {
        {spdlog::level::info, "vantor_app::cutout",
         "the people model is not usable: not available here: no data folder"},
        {spdlog::level::warn, "vantor_app::cutout",
         "the people model failed on a frame: the model could not run: unexpected output shape "
         "[147456]"},
        {spdlog::level::warn, "vantor_app::cutout",
         "the people model failed on a frame: the model could not run: unexpected output shape "
         "[147456]"},
    };
    EXPECT_EQ(log.records(), expected);
}

// Runs `body` in a fresh copy of the test program, where no runtime is loaded yet; the copy
// passes when `body` returns no complaint.
void in_fresh_process(const std::function<std::string()>& body) {
    // The "threadsafe" style starts the test program anew and runs just this test up to the
    // statement below, whereas a plain fork would inherit a runtime loaded by earlier tests.
    // Failed EXPECTs in the child do not reach the parent, so the body reports through its
    // returned text, which becomes the exit code. The empty pattern accepts whatever is on stderr.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string complaint = body();
            std::fputs(complaint.c_str(), stderr);
            std::exit(complaint.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(PeopleRuntime, LibraryFailuresAreLoggedWhenTheModelOpens) {
    in_fresh_process([] {
        // A genuine shared library that is not ONNX Runtime: it loads, then fails for lack of the
        // API. The path is made canonical below because symbolic links are refused, as the
        // linked.so case shows, and this name is usually one.
        const std::filesystem::path zlib = "/lib/x86_64-linux-gnu/libz.so.1";
        const ScratchDir scratch;
        std::filesystem::create_symlink(LUMORA_ORT_LIBRARY, scratch / "linked.so");
        base::test::write_file(scratch / "text.so", "not a library");
        const std::string prefix =
            "the people model could not open: not available here: the ONNX Runtime library "
            "could not be loaded: ";
        // Cases without a checksum get as far as the loading itself, while the last one offers the
        // real library with a digest that does not match and is stopped by that. Only the start of
        // each message is compared, as the loader's own wording may follow.
        const std::pair<RuntimeLibrary, std::string> cases[] = {
            {{scratch / "absent.so", std::nullopt}, prefix + "No such file or directory"},
            {{scratch / "linked.so", std::nullopt}, prefix + "Too many levels of symbolic links"},
            {{scratch / "text.so", std::nullopt}, prefix + "/proc/self/fd/"},
            {{std::filesystem::canonical(zlib), std::nullopt},
             prefix + "it offers no API version 29"},
            {{LUMORA_ORT_LIBRARY, std::string(64, '0')},
             "the people model could not open: the model file libonnxruntime.so does not match "
             "its checksum"},
        };
        std::string complaint;
        for (const auto& [library, text] : cases) {
            // A capture, cache and PeopleMasks made per case keep the records and any held-back
            // texts of one failure from affecting the next.
            const LogCapture log;
            MaskCache cache(kMaskCacheBudget);
            PeopleLookup lookup{
                [] { return true; },
                [&]() -> std::expected<std::optional<PeopleModelFiles>, models::ModelError> {
                    return PeopleModelFiles{model("sigmoid"), library};
                }};
            PeopleMasks people(lookup, cache);
            const raster::Picture picture = ramp(8, 8);
            if (people.person_mask({1, 0, 8, 8, picture.key()}, picture))
                complaint += "a mask without a runtime\n";
            const auto records = log.records();
            // Exactly one warning is expected; the text check comes last because it reads the
            // first record, which exists only once the count is known to be 1.
            if (records.size() != 1 || records[0].level != spdlog::level::warn ||
                records[0].target != "vantor_app::cutout" || !records[0].text.starts_with(text)) {
                complaint += "expected \"" + text + "\", logged:\n";
                for (const auto& r : records) complaint += "  " + r.target + ": " + r.text + "\n";
            }
        }
        // nothing loaded, and no library given
        const auto none = open_people_session(model("sigmoid"), std::nullopt);
        // This has to come before the successful load below, since afterwards a session could find
        // a library already loaded.
        if (none ||
            none.error().display() != "not available here: the ONNX Runtime library is not loaded")
            complaint += "a session without a library\n";
        // the right library still loads afterwards
        if (auto loaded = open_people_session(model("sigmoid"), runtime()); !loaded)
            complaint +=
                "the library did not load after the failures: " + loaded.error().display() + "\n";
        return complaint;
    });
}

}  // namespace
}  // namespace ml::people
