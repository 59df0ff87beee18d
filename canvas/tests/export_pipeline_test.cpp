// The export pipeline with made-up frames: order, limits, failures, thread starts and the
// threads' end, the frame times and sizes.

#include "canvas/exporting/export_pipeline.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <set>

#include "canvas/exporting/export_sequence.hpp"
#include "compositor/frame_renderer.hpp"
#include "export_fixtures.hpp"

namespace canvas::exporting {
namespace {

using base::Time;
using compositor::Bgra8Frame;
using compositor::ExportDrawRequest;
using compositor::ExportRenderer;

// A frame whose every pixel carries its number: B = n mod 256, G = n / 256.
Bgra8Frame numbered_frame(std::uint64_t n, std::uint32_t w, std::uint32_t h) {
    // The vector starts zeroed, so red stays 0. Frame 299 gets B = 43 and G = 1, which
    // frame_number() turns back into 43 + 256 = 299. Two bytes keep numbers apart up to 65535,
    // well past what the tests here read back.
    std::vector<std::uint8_t> bytes(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        bytes[i] = std::uint8_t(n % 256);
        bytes[i + 1] = std::uint8_t(n / 256);
        bytes[i + 3] = 255;
    }
    return {std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)), w, h};
}

// Draws a request as its numbered frame after a short random pause, so that replies come back
// out of order; frames in `failing` are not drawn.
// `drawing`, when given, counts the draws under way.
compositor::DrawExportFrame numbering_draw(std::set<std::uint64_t> failing = {},
                                           std::atomic<int>* drawing = nullptr) {
    // `failing` is copied into the closure, but `drawing` stays a bare pointer: the counter has to
    // outlive the pipeline whose threads call this.
    return [failing, drawing](ExportRenderer&, const ExportDrawRequest& request,
                              double) -> std::optional<Bgra8Frame> {
        if (drawing) ++*drawing;
        // One generator per thread, seeded from the thread's id, so the workers pause differently
        // and share no state that would need a lock.
        thread_local std::mt19937 rng(std::hash<std::thread::id>{}(std::this_thread::get_id()));
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 400));
        // Counted down before the look at `failing`, so a frame that is refused leaves the counter
        // balanced too.
        if (drawing) --*drawing;
        if (failing.contains(request.frame)) return std::nullopt;
        const auto& s = request.composition->settings();
        // The size comes from the composition and not from the request, so the width the order
        // test reads back is the one the built frame had.
        return numbered_frame(request.frame, s.width, s.height);
    };
}

PipelineSettings settings_for(std::uint64_t limit, std::uint32_t workers = 3) {
    PipelineSettings s;
    // The sequence has the same size and rate as the export settings below. Tests that want
    // another export size change width and height afterwards and leave the sequence at 64 x 36.
    s.sequence = document::Sequence::create(1, "S", {64, 36, {30, 1}});
    s.rate = {30, 1};
    s.width = 64;
    s.height = 36;
    s.frame_limit = limit;
    s.draw_workers = workers;
    return s;
}

BuildFrame plain_frames() {
    // The time is ignored: these frames look alike, and what tells them apart is the number the
    // draw function writes into them.
    return [](const document::Sequence& s, Time, double scale) {
        return testing::solid_composition(std::uint32_t(s.video.width * scale),
                                          std::uint32_t(s.video.height * scale), {1, 1, 1, 1});
    };
}

std::uint64_t frame_number(const media::VideoFrame& frame) {
    // The first pixel is enough, as numbered_frame() writes the same bytes into each pixel.
    const auto& bytes = *frame.planes.front().bytes;
    return bytes[0] + 256u * bytes[1];
}

TEST(ExportPipeline, FramesComeBackInOrder) {
    // 300 frames go past 256, so the high byte of the number is checked as well, and five workers
    // with random pauses give replies many chances to overtake one another.
    ExportFrameSource source(std::make_unique<ExportPipeline>(settings_for(300, 5), plain_frames(),
                                                              numbering_draw()));
    for (std::int64_t n = 0; n < 300; ++n) {
        auto frame = source.frame(n);
        ASSERT_TRUE(frame) << n << " " << frame.error().text();
        EXPECT_EQ(frame_number(*frame), std::uint64_t(n));
        EXPECT_EQ(frame->width, 64u);
        // Rows are packed with no padding: 64 pixels of 4 bytes make 256.
        EXPECT_EQ(frame->planes.front().stride, 64u * 4);
    }
    // past the limit, and before the first frame
    for (std::int64_t n : {300, -1}) {
        auto past = source.frame(n);
        ASSERT_FALSE(past);
        // Both ends give the same text. Frame -1 is asked for last, after the 300 good frames and
        // the refused one, so it also shows that a number already behind the source is an error
        // and not a wait.
        EXPECT_EQ(past.error().text(), "invalid request: the frames stopped coming");
    }
}

TEST(ExportPipeline, AFrameNotDrawnIsTheWritersError) {
    ExportFrameSource source(std::make_unique<ExportPipeline>(settings_for(20), plain_frames(),
                                                              numbering_draw({7})));
    // Frames 0 to 6 come before the failing one and have to arrive whole, even if the failure of
    // frame 7 was known earlier.
    for (std::int64_t n = 0; n < 7; ++n) ASSERT_TRUE(source.frame(n));
    auto failed = source.frame(7);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().text(), "invalid request: a frame could not be drawn");
    // A failure belongs to its own frame. The source goes on after it, and whether to stop is left
    // to the caller.
    EXPECT_TRUE(source.frame(8));
}

TEST(ExportPipeline, ThreadsThatDoNotStartAreSkipped) {
    // `refused` names the threads whose start throws; `frames_come` tells whether the export can
    // still deliver with the threads that are left.
    struct Case {
        std::set<std::string> refused;
        bool frames_come;
    };
    // One draw worker out of three is enough to go on. With no draw worker, or without the thread
    // named "export: frames", the source has to report an error instead of waiting for ever.
    const Case cases[] = {
        {{}, true},
        {{"export: draw 1"}, true},
        {{"export: draw 0", "export: draw 2"}, true},
        {{"export: draw 0", "export: draw 1", "export: draw 2"}, false},
        {{"export: frames"}, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> started;
        const StartThread start = [&](const std::string& name, std::function<void()> body) {
            // std::thread throws this same error type with EAGAIN when the system has no thread to
            // give, so the pipeline meets a refusal in its usual form.
            if (c.refused.contains(name)) throw std::system_error(EAGAIN, std::generic_category());
            started.push_back(name);
            return start_named_thread(name, std::move(body));
        };
        ExportFrameSource source(std::make_unique<ExportPipeline>(
            settings_for(30), plain_frames(), numbering_draw(), start));
        // Three draw threads and one for the frames make four tries. A refusal must not cut the
        // rest short: with draw 0 and draw 2 refused, two started and two refused still add up to
        // 4. `started` is read here without a lock, so the starts have to happen inside the
        // constructor, on this thread.
        EXPECT_EQ(started.size() + c.refused.size(), 4u);
        for (std::int64_t n = 0; n < 30; ++n) {
            auto frame = source.frame(n);
            ASSERT_EQ(frame.has_value(), c.frames_come) << n;
            // In the cases without frames the very first request fails, and one look at the error
            // is enough.
            if (!frame) {
                EXPECT_EQ(frame.error().text(), "invalid request: the frames stopped coming");
                break;
            }
        }
    }
}

TEST(ExportPipeline, DroppingJoinsEveryThread) {
    // Dropped untouched, after the first frame, and after 40 frames, which is well past the window
    // of 8 that three workers get at this size.
    for (const std::int64_t taken : {0, 1, 40}) {
        // The counters stand outside the inner scope because the pipeline's threads write to them
        // until the source is destroyed.
        std::atomic<int> built{0};
        std::atomic<int> building{0};
        std::atomic<int> drawing{0};
        BuildFrame build = [&](const document::Sequence& s, Time t, double scale) {
            ++building;
            auto frame = plain_frames()(s, t, scale);
            // Counted as built before it stops counting as being built, so a finished frame is in
            // `built` by the time `building` is back at 0.
            ++built;
            --building;
            return frame;
        };
        {
            // With a limit of 100000 the pipeline has plenty left to do at the drop, so its
            // threads are ended by the destructor and not by running out of frames.
            ExportFrameSource source(std::make_unique<ExportPipeline>(
                settings_for(100000), build, numbering_draw({}, &drawing)));
            for (std::int64_t n = 0; n < taken; ++n) ASSERT_TRUE(source.frame(n));
            // Waiting for the four names makes sure the threads run when the scope ends. With
            // `taken` at 0 the drop could otherwise come before they had begun.
            EXPECT_TRUE(testing::wait_for_export_threads(
                {"export: draw 0", "export: draw 1", "export: draw 2", "export: frames"}));
        }
        // joined: nothing is built or drawn any more
        EXPECT_EQ(building.load(), 0);
        EXPECT_EQ(drawing.load(), 0);
        // The count is taken right after the drop and compared again after the wait below, so a
        // thread that went on building in between would show as a higher number.
        const int built_at_drop = built.load();
        EXPECT_TRUE(testing::wait_for_export_threads({})) << taken;
        EXPECT_EQ(built.load(), built_at_drop);
        // Untaken, no more than the window.
        if (taken == 0) {
            // For three workers at 64 x 36 the window is 8, so at most 8 of the 100000 frames may
            // have been built with nobody taking them.
            EXPECT_LE(std::uint64_t(built.load()), frames_in_flight_limit(3, 64, 36));
        }
    }
}

// The window holds as many frames as their bytes allow, within its least and most.
TEST(ExportPipeline, FramesInFlightAreBoundedByTheirBytes) {
    struct Case {
        std::uint32_t workers, width, height;
        std::uint64_t frames;
    };
    // The count cap is 2 x workers + 2, and the floor is 4. At 1280 x 720 a frame takes 3.7 MB, so
    // 18 would fit in 64 MiB, and the cap of 14 decides. At 3840 x 2160 it takes 33 MB, only 2
    // fit, and the floor lifts that to 4. No workers would give 2, which is lifted to 4 as well.
    const Case cases[] = {
        {6, 1920, 1080, 8},  // 64 MiB of 8.3 MB frames, under 2 x 6 + 2
        {6, 3840, 2160, 4},  // the least
        {6, 1280, 720, 14},  // the most, by count
        {1, 64, 36, 4},      {0, 64, 36, 4}, {3, 64, 36, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frames_in_flight_limit(c.workers, c.width, c.height), c.frames)
            << c.workers << " workers, " << c.width << " x " << c.height;
}

// The frames drawn and not yet asked for by the writer stay within the window, whether the
// writer is slow or one frame holds the others back, and at a frame size whose bytes bound the
// window below its count; and every worker's renderer keeps its cache within the export's
// budget.
TEST(ExportPipeline, FramesInFlightStayWithinTheWindow) {
    struct Case {
        const char* name;
        std::chrono::milliseconds writer_pause;
        // Empty means no frame is held back: a frame number never equals an empty optional.
        std::optional<std::uint64_t> slow_frame;
        std::uint32_t workers;
        std::uint32_t width, height;
    };
    const Case cases[] = {
        {"a slow writer", std::chrono::milliseconds(2), std::nullopt, 3, 64, 36},
        {"one slow frame", std::chrono::milliseconds(0), 5, 3, 64, 36},
        {"1080p frames", std::chrono::milliseconds(2), std::nullopt, 6, 1920, 1080},
    };
    for (const Case& c : cases) {
        const std::uint64_t window = frames_in_flight_limit(c.workers, c.width, c.height);
        // `drawn` counts finished draws, `asked` the frames the writer has requested so far, and
        // `most` keeps the highest difference seen.
        std::atomic<std::uint64_t> drawn{0};
        std::atomic<std::uint64_t> asked{0};
        std::atomic<std::uint64_t> most{0};
        std::mutex mutex;
        std::set<std::uint64_t> budgets;
        compositor::DrawExportFrame draw = [&](ExportRenderer& r, const ExportDrawRequest& q,
                                               double) -> std::optional<Bgra8Frame> {
            if (q.frame == c.slow_frame) {
                // Held back until the others have run far ahead, or long enough to show they
                // cannot.
                const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
                // With a window of 8 and slow frame 5 the goal is 29 draws. A pipeline that keeps
                // to its window cannot get there while frame 5 is missing, so the wait ends by the
                // 300 ms.
                while (drawn.load() < q.frame + 3 * window && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            {
                // Draws run on several threads at once, and the set has no locking of its own.
                const std::lock_guard lock(mutex);
                budgets.insert(r.cache_budget);
            }
            const std::uint64_t in_flight = ++drawn - std::min(drawn.load(), asked.load());
            std::uint64_t seen = most.load();
            // Raises the maximum without a lock. A failed exchange loads the newer value into
            // `seen`, and the loop ends once that value is at least as high as this one.
            while (in_flight > seen && !most.compare_exchange_weak(seen, in_flight)) {
            }
            // The picture stays 64 x 36 in the 1080p case too. The expected window is reckoned
            // from the case's width and height, so large pictures would only cost time.
            return numbered_frame(q.frame, 64, 36);
        };
        PipelineSettings settings = settings_for(100, c.workers);
        settings.width = c.width;
        settings.height = c.height;
        ExportFrameSource source(
            std::make_unique<ExportPipeline>(std::move(settings), plain_frames(), draw));
        for (std::int64_t n = 0; n < 80; ++n) {
            // Set before the request, so the frame the writer is waiting for no longer counts as
            // drawn ahead.
            asked = std::uint64_t(n) + 1;
            auto frame = source.frame(n);
            ASSERT_TRUE(frame) << c.name << " " << n;
            EXPECT_EQ(frame_number(*frame), std::uint64_t(n));
            std::this_thread::sleep_for(c.writer_pause);
        }
        EXPECT_LE(most.load(), window) << c.name;
        // Comparing whole sets demands that the workers' renderers agree on a single budget, the
        // one for the export's size.
        EXPECT_EQ(budgets, std::set{compositor::export_cache_budget(c.width, c.height)}) << c.name;
    }
}

TEST(ExportPipeline, FrameLimitAndTimes) {
    struct Case {
        media::FrameRate rate;
        Time duration;
        std::uint64_t limit;
    };
    // The limit is duration times rate, rounded up, at least 1, plus 16 spare frames: 2 s at 25
    // gives 50 + 16 = 66, and 1 ms at 30 gives 0.03, so 1 + 16 = 17. A zero rate falls back to the
    // same 17.
    const Case cases[] = {
        {{25, 1}, Time{2, 1}, 66},
        {{30000, 1001}, Time{10, 1}, 316},  // 299.7 up to 300
        {{30, 1}, Time{1, 1000}, 17},       // at least one frame
        {{30, 1}, Time{0, 1}, 17},
        {{0, 1}, Time{5, 1}, 17},
        {{30, 0}, Time{5, 1}, UINT64_MAX},  // an endless rate saturates
    };
    for (const Case& c : cases)
        EXPECT_EQ(export_frame_limit(c.rate, c.duration), c.limit) << c.rate.num << "/" << c.rate.den;

    // Times are exact fractions: frame 3 at 30000/1001 lies 3 x 1001/30000 s after the start, with
    // no rounding that could add up over a long export.
    EXPECT_EQ(export_frame_time(Time{1, 2}, {30000, 1001}, 3), (Time{1, 2} + Time{3003, 30000}));
    EXPECT_EQ(export_frame_time(Time{0, 1}, {25, 1}, 50), (Time{2, 1}));
    // A rate of zero has no finite time for frame 1, so the result saturates instead of dividing
    // by zero.
    EXPECT_EQ(export_frame_time(Time{0, 1}, {0, 1}, 1).num, INT64_MAX);
}

TEST(ExportPipeline, FramesOfAnotherSizeAreCentredOnBlack) {
    // 1440 x 1080 in 1920 x 1080: bars of exactly 240 columns each side
    auto inner = testing::solid_composition(1440, 1080, {1, 1, 1, 1});
    auto fitted = fit_to_export_size(inner, 1920, 1080);
    // These are shared pointers, so this compares identity: another size has to yield a new
    // composition.
    ASSERT_NE(fitted, inner);
    compositor::FrameRenderer renderer;
    auto frame = compositor::render_composition_checked(renderer, *fitted, 0.5);
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->width, 1920u);
    // The first, middle and last rows show that the bars run the full height and that nothing is
    // cut off above or below.
    for (std::uint32_t y : {0u, 539u, 1079u}) {
        for (std::uint32_t x = 0; x < 1920; ++x) {
            const std::uint8_t* p = &(*frame->bytes)[(std::size_t(y) * 1920 + x) * 4];
            // The picture covers columns 240 to 1679, as 240 + 1440 = 1680. The bars are opaque
            // black, so alpha is 255 on both sides of the edge.
            const std::uint8_t want = x >= 240 && x < 1680 ? 255 : 0;
            ASSERT_EQ(p[0], want) << x << "," << y;
            ASSERT_EQ(p[1], want) << x << "," << y;
            ASSERT_EQ(p[2], want) << x << "," << y;
            ASSERT_EQ(p[3], 255) << x << "," << y;
        }
    }
    // the export's own size is sent as it is
    auto same = testing::solid_composition(1920, 1080, {1, 0, 0, 1});
    // The same pointer comes back, so an export at the composition's own size gets no extra layer
    // to draw.
    EXPECT_EQ(fit_to_export_size(same, 1920, 1080), same);
}

// The walks an export's draw workers run at once: as many as the walk budget holds at four
// float pictures of the frame each, within 1 and the workers; every worker's processor renderer
// takes the one set of slots.
TEST(ExportPipeline, FramesWalkedAtOnceFitTheWalkBudget) {
    struct Case {
        std::uint32_t width, height, workers, walks;
    };
    // 1080p fits 3 walks. 3840 x 2160 has four times the pixels, so less than one fits and the
    // floor of 1 holds; it also covers 0 workers. At 1280 x 720 the worker count is the bound, 6
    // or 2.
    const Case cases[] = {
        {1920, 1080, 6, 3}, {3840, 2160, 6, 1}, {1280, 720, 6, 6}, {1280, 720, 2, 2},
        {640, 360, 6, 6},   {7680, 4320, 6, 1}, {1920, 1080, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frames_walked_at_once(c.width, c.height, c.workers), c.walks)
            << c.width << " x " << c.height << ", " << c.workers << " workers";

    std::mutex mutex;
    // The addresses serve as identities only. The sets are read after the pipeline is gone, so the
    // pointers must not be followed there.
    std::set<const compositor::WalkSlots*> slots;
    std::set<const compositor::ExportShares*> shares;
    compositor::DrawExportFrame draw = [&](ExportRenderer& r, const ExportDrawRequest& request,
                                           double) -> std::optional<Bgra8Frame> {
        {
            const std::lock_guard lock(mutex);
            slots.insert(r.processor().walk_slots.get());
            shares.insert(r.shares.get());
            EXPECT_EQ(r.processor().cache.budget(), compositor::export_cache_budget(64, 36));
        }
        const auto& s = request.composition->settings();
        return numbered_frame(request.frame, s.width, s.height);
    };
    {
        // The scope ends the pipeline, and with it the draw threads, before the sets are read
        // below without the lock.
        ExportFrameSource source(
            std::make_unique<ExportPipeline>(settings_for(60, 4), plain_frames(), draw));
        for (std::int64_t n = 0; n < 60; ++n) ASSERT_TRUE(source.frame(n));
    }
    ASSERT_EQ(slots.size(), 1u);
    // Workers that had no slots at all would also leave a single entry, a null one, so the size
    // alone proves nothing.
    EXPECT_NE(*slots.begin(), nullptr);
    ASSERT_EQ(shares.size(), 1u) << "one picture cache for every draw worker";
    EXPECT_NE(*shares.begin(), nullptr);
}

TEST(ExportPipeline, DrawWorkers) {
    struct Case {
        DrawPath path;
        bool full_device;
        std::optional<long> processors;
        std::uint32_t workers;
        bool gpu;
    };
    // A GPU plan has 2 workers, whatever the processor count. The processor rows fit the count
    // less two, held within 2 and 6: 5 gives 3, 16 gives 6, and 3, 1 or an unknown count give 2.
    // Automatic takes the GPU only with a full device, and Processor stays off it even then.
    const Case cases[] = {
        {DrawPath::Gpu, false, 16, 2, true},
        {DrawPath::Automatic, true, 16, 2, true},
        {DrawPath::Automatic, false, 16, 6, false},
        {DrawPath::Automatic, false, 3, 2, false},
        {DrawPath::Automatic, false, 5, 3, false},
        {DrawPath::Automatic, false, 1, 2, false},
        {DrawPath::Automatic, false, std::nullopt, 2, false},
        {DrawPath::Processor, true, 8, 6, false},
    };
    for (const Case& c : cases) {
        const DrawPlan plan = plan_draw_workers(c.path, c.full_device, c.processors);
        EXPECT_EQ(plan.workers, c.workers) << c.processors.value_or(-1);
        EXPECT_EQ(plan.gpu, c.gpu) << c.processors.value_or(-1);
    }
    // a software renderer counts as no device
    const auto& device = gpu::gpu_device();
    // A machine without a device skips this check, so the test passes there as well.
    if (device) {
        EXPECT_EQ(gpu_draws_exports(device), !device->read_back_only);
    }
}

}  // namespace
}  // namespace canvas::exporting
