/*
 * Runs the export's drawing worker on real threads and checks what comes back through its
 * channels. Requests carry a composition, a frame number and a time; a worker passes each to a
 * draw callback and replies with a frame or an error text. MinimalDraw serves as that callback in
 * the larger tests, trying the GPU first and the processor otherwise, and records counts that are
 * read once the threads have joined. The remaining tests use tiny callbacks to check how a worker
 * ends and how it reports failure.
 */
#include "compositor/export_gpu_worker.hpp"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "compositor/gpu_walk.hpp"
#include "gpu_fixtures.hpp"

namespace compositor {
namespace {

const raster::Picture& source_picture() {
    // One picture shared by both layers of every frame, so a compositor can upload it once; the
    // upload count in the first test depends on this.
    static const raster::Picture picture = [] {
        raster::PictureData p = testing::random_picture(256, 144, 11);
        return *raster::Picture::from_rgba_f32(std::move(p.samples), 256, 144, 4);
    }();
    return picture;
}

// Ten seconds at 30 frames a second, so the 120 frames of the longest run, the last at 119 / 30 =
// 3.97 s, stay well inside it.
CompositionSettings frame_settings() {
    CompositionSettings settings;
    settings.width = 640;
    settings.height = 360;
    settings.background = std::array<double, 4>{0.2, 0.3, 0.4, 1};
    settings.frame_rate = 30;
    settings.duration = 10;
    return settings;
}

// A composition of one solid of the frame's size.
std::shared_ptr<const Composition> solid_composition(std::array<double, 4> colour) {
    CompositionLayer l;
    l.id = 1;
    l.end = 10;
    l.source = CompositionSolid{640, 360, colour};
    return std::make_shared<const Composition>(frame_settings(), std::vector{l});
}

// A 640 x 360 frame whose picture moves with the frame number, laid in two blend modes, the
// first under a feathered mask and blurred, over a cross-dissolve between two solids.
std::shared_ptr<const Composition> moving_frame(std::uint64_t frame) {
    // Each frame number gets its own composition with constant positions, so the movement comes
    // from the number and not from the time.
    const CompositionSettings settings = frame_settings();
    std::vector<CompositionLayer> layers;
    CompositionLayer dissolve;
    dissolve.id = 10;
    dissolve.end = 10;
    dissolve.opacity = 0.5;
    dissolve.source = CompositionTransition{0.4, raster::CrossDissolveTransition{},
                                            solid_composition({0.8, 0.1, 0.1, 1}),
                                            solid_composition({0.1, 0.1, 0.8, 1})};
    layers.push_back(std::move(dissolve));
    for (const auto& [blend, dx] :
         {std::pair{raster::BlendMode::Normal, 0.0}, {raster::BlendMode::Multiply, 50.0}}) {
        CompositionLayer l;
        // The dissolve is already in the list, so these layers get ids 2 and 3, clear of its 10.
        l.id = layers.size() + 1;
        l.end = 10;
        l.blend = blend;
        l.source = CompositionPicture{source_picture()};
        // The steps are fractional, so many frames need resampling between pixels: frame 1 puts
        // the first layer at 42.5, 30.75.
        l.position = PointKind::Value{40 + dx + 2.5 * double(frame), 30 + 0.75 * double(frame)};
        l.opacity = 0.8;
        if (blend == raster::BlendMode::Normal) {
            // The mask is the same in every frame, which lets its coverage be rasterised once and
            // reused while the layer moves.
            AnimatedMask m;
            raster::MaskPath path;
            path.closed = true;
            for (auto [x, y] :
                 {std::pair{20.0, 10.0}, {230.0, 20.0}, {200.0, 130.0}, {30.0, 120.0}})
                path.vertices.push_back({{x, y}, {}, {}});
            m.path = path;
            m.feather = 6.0;
            l.masks = {m};
            l.effects = {AnimatedLayerEffect{animated::Blur{2.0}, true}};
        }
        layers.push_back(std::move(l));
    }
    return std::make_shared<const Composition>(settings, std::move(layers));
}

// The draw of one frame until the export's own lands: the GPU walk read back, else the
// processor. It counts the frames each path drew and keeps the first reason the GPU gave up.
struct MinimalDraw {
    // Guards all the fields below, since both workers call the same object at once. Drawing
    // happens outside the lock so that they can work in parallel.
    std::mutex mutex;
    // Keyed by compositor, so the number of entries tells how many were in use. Each frame
    // overwrites its entry with the current count.
    std::map<const GpuCompositor*, std::uint64_t> uploads;
    std::map<const GpuCompositor*, std::uint64_t> masks;
    std::uint64_t gpu_frames = 0;
    std::uint64_t processor_frames = 0;
    std::optional<std::string> gpu_failure;
    // The budgets of the caches the frames were drawn with.
    std::set<std::uint64_t> cache_budgets;

    std::optional<Bgra8Frame> operator()(ExportRenderer& r, const ExportDrawRequest& q, double t) {
        // Without a compositor the frame goes straight to the processor path at the end.
        if (r.gpu) {
            std::uint64_t counter = 0;
            auto description = Composition::resolve_at(*q.composition, t, 0, counter);
            // A composition that cannot be resolved is given up here; the processor is not tried.
            if (!description) return std::nullopt;
            const GpuPicture picture = render_comp_gpu(*r.gpu, *description, 0);
            auto frame = gpu::download_frame(
                r.gpu->core,
                {picture.texture->texture, description->width, description->height, 4});
            {
                std::lock_guard lock(mutex);
                uploads[r.gpu.get()] = r.gpu->counters.uploads;
                masks[r.gpu.get()] = r.gpu->counters.masks_rasterised;
                cache_budgets.insert(r.gpu->layer_cache.budget());
            }
            // The error is looked at after the download, so a failure in either the drawing or the
            // read-back sends the frame to the processor.
            if (frame && !r.gpu->core.first_error) {
                std::lock_guard lock(mutex);
                ++gpu_frames;
                return Bgra8Frame{std::make_shared<const std::vector<std::uint8_t>>(
                                      raster::Picture::to_bgra8_frame(**frame)),
                                  description->width, description->height};
            }
            {
                std::lock_guard lock(mutex);
                // Only the first reason is kept, as later failures may just follow from it. The
                // device's own error is preferred to the download's message.
                if (!gpu_failure)
                    gpu_failure =
                        r.gpu->core.first_error.value_or(frame ? "" : frame.error().message);
            }
            // Cleared so that the next frame gets a fresh try; a leftover error would send every
            // later frame to the processor.
            r.gpu->core.first_error.reset();
        }
        FrameRenderer& processor = r.processor();
        {
            std::lock_guard lock(mutex);
            ++processor_frames;
            cache_budgets.insert(processor.cache.budget());
        }
        return render_composition_checked(processor, *q.composition, t);
    }
};

// Draws the same moment with a new processor renderer and compares byte by byte. Of the 640 * 360
// * 4 = 921600 bytes, at most 921 may differ by more than 2 and none by more than 4.
void expect_close(const Bgra8Frame& got, const Composition& composition, double t,
                  std::uint64_t frame) {
    FrameRenderer renderer;
    const std::optional<Bgra8Frame> cpu = render_composition_checked(renderer, composition, t);
    ASSERT_TRUE(cpu);
    ASSERT_EQ(got.bytes->size(), cpu->bytes->size());
    std::size_t over2 = 0, over4 = 0;
    for (std::size_t i = 0; i < got.bytes->size(); ++i) {
        const int d = std::abs(int((*got.bytes)[i]) - int((*cpu->bytes)[i]));
        over2 += d > 2;
        over4 += d > 4;
    }
    EXPECT_LE(double(over2) / got.bytes->size(), 0.001) << frame;
    EXPECT_EQ(over4, 0u) << frame;
}

struct WorkerRun {
    // Counts replies of either kind for each frame number, while frames holds only those that
    // brought a picture.
    std::map<std::uint64_t, int> answered;
    std::map<std::uint64_t, Bgra8Frame> frames;
};

// Room for two full frames at 16 bytes a pixel, 7372800 bytes.
constexpr std::uint64_t worker_cache_budget = 2 * 640 * 360 * 16;

// Starts two workers on the same pair of channels, feeds them numbered frames and collects the
// replies. With two workers the replies can arrive in any order, so they are stored by frame
// number.
WorkerRun run_two_workers(bool gpu_allowed, std::uint64_t frames, MinimalDraw& draw,
                          const std::shared_ptr<const ExportShares>& shares = {}) {
    (void)testing::validated_device();
    base::BoundedChannel<ExportDrawRequest> requests(4);
    base::BoundedChannel<ExportDrawReply> replies(8);
    // Both threads get this one callback by reference, so it and the draw object must outlive
    // them; the joins below ensure that.
    DrawExportFrame body = [&](ExportRenderer& r, const ExportDrawRequest& q, double t) {
        return draw(r, q, t);
    };
    std::thread a(export_gpu_worker, std::ref(replies), std::ref(requests), gpu_allowed,
                  worker_cache_budget, shares, std::cref(body));
    std::thread b(export_gpu_worker, std::ref(replies), std::ref(requests), gpu_allowed,
                  worker_cache_budget, shares, std::cref(body));
    // Sending has its own thread because the channels are bounded: this thread has to empty the
    // replies while requests are still being queued.
    std::thread feeder([&] {
        for (std::uint64_t f = 0; f < frames; ++f)
            requests.send({moving_frame(f), f, double(f) / 30});
        requests.close();
    });
    WorkerRun run;
    // The reply channel is not closed here, so the number of frames ends the loop.
    for (std::uint64_t i = 0; i < frames; ++i) {
        std::optional<ExportDrawReply> reply = replies.receive();
        if (!reply) break;
        ++run.answered[reply->frame];
        if (auto* frame = std::get_if<Bgra8Frame>(&reply->result))
            run.frames[reply->frame] = std::move(*frame);
    }
    feeder.join();
    a.join();  // the request channel is closed and drained: both end
    b.join();
    return run;
}

TEST(ExportGpuWorker, TwoWorkersAnswerEveryFrameOnceLikeTheProcessor) {
    MinimalDraw draw;
    const WorkerRun run = run_two_workers(true, 120, draw);
    // Exactly 120 replies are read, so a frame answered twice would push another one out and leave
    // fewer than 120 numbers.
    ASSERT_EQ(run.answered.size(), 120u);
    for (const auto& [frame, times] : run.answered) EXPECT_EQ(times, 1) << frame;
    ASSERT_EQ(run.frames.size(), 120u);
    // a frame the processor drew in the GPU's stead would be compared with itself below
    EXPECT_EQ(draw.gpu_frames, 120u) << draw.gpu_failure.value_or("");
    EXPECT_EQ(draw.processor_frames, 0u);
    // Takes frames 0, 7, 14 and so on to 119, which is 18 comparisons, since each one costs a full
    // processor drawing.
    for (std::uint64_t f = 0; f < 120; f += 7)
        expect_close(run.frames.at(f), *moving_frame(f), double(f) / 30, f);
    EXPECT_EQ(draw.uploads.size(), 2u);  // one compositor per worker
    for (const auto& [compositor, uploads] : draw.uploads)
        EXPECT_EQ(uploads, 2u);  // the source and the mask's coverage, once each
    for (const auto& [compositor, masks] : draw.masks) EXPECT_EQ(masks, 1u);
    EXPECT_EQ(draw.cache_budgets, std::set{worker_cache_budget});
}

TEST(ExportGpuWorker, WithoutTheGpuBothUseTheProcessor) {
    MinimalDraw draw;
    const WorkerRun run = run_two_workers(false, 12, draw);
    EXPECT_EQ(run.frames.size(), 12u);
    EXPECT_TRUE(draw.uploads.empty());
    // Every frame is counted on the processor path, and the budget check below shows its cache got
    // the size given to the worker.
    EXPECT_EQ(draw.processor_frames, 12u);
    EXPECT_EQ(draw.cache_budgets, std::set{worker_cache_budget});
}

// An export's processor renderers keep their pictures in the one store of its shares.
TEST(ExportGpuWorker, TheProcessorRenderersShareTheExportsCache) {
    MinimalDraw draw;
    // Three frames' worth, 11059200 bytes, differs from the worker's own budget of 7372800, so the
    // budget seen while drawing tells which cache was used.
    const auto shares = std::make_shared<const ExportShares>(3 * 640 * 360 * 16, 1);
    const WorkerRun run = run_two_workers(false, 12, draw, shares);
    EXPECT_EQ(run.frames.size(), 12u);
    EXPECT_EQ(draw.processor_frames, 12u);
    EXPECT_EQ(draw.cache_budgets, std::set{shares->cache.budget()});
    EXPECT_GE(shares->cache.uses(), 12u) << "every frame looked up in the shared store";
    EXPECT_GT(shares->cache.size(), 0u);
}

TEST(ExportGpuWorker, AClosedReplyChannelEndsTheWorkerAfterItsFrame) {
    base::BoundedChannel<ExportDrawRequest> requests(8);
    base::BoundedChannel<ExportDrawReply> replies(1);
    // Closed before the worker starts, so its very first reply cannot be delivered.
    replies.close();
    // Three requests fit in the channel of eight, so they can be queued before any thread
    // receives. The channel stays open, which means only the failed reply can end the worker.
    for (std::uint64_t f = 0; f < 3; ++f) requests.send({moving_frame(f), f, 0});
    int drawn = 0;
    DrawExportFrame body = [&](ExportRenderer&, const ExportDrawRequest&,
                               double) -> std::optional<Bgra8Frame> {
        ++drawn;
        return std::nullopt;
    };
    std::thread worker(export_gpu_worker, std::ref(replies), std::ref(requests), false, 0,
                       std::shared_ptr<const ExportShares>{}, std::cref(body));
    worker.join();
    // The count is read after the join, so the plain int needs no lock. One means the worker
    // stopped at the first reply it could not send.
    EXPECT_EQ(drawn, 1);
    EXPECT_TRUE(requests.receive().has_value());  // the other requests stay queued
}

TEST(ExportGpuWorker, AFrameThatCannotBeDrawnIsAnsweredWithTheText) {
    base::BoundedChannel<ExportDrawRequest> requests(2);
    base::BoundedChannel<ExportDrawReply> replies(2);
    // The number 41 differs from the 0 used to build the picture, so the reply must repeat the
    // number of the request.
    requests.send({moving_frame(0), 41, 0});
    requests.close();
    DrawExportFrame body = [](ExportRenderer&, const ExportDrawRequest&,
                              double) -> std::optional<Bgra8Frame> { return std::nullopt; };
    std::thread worker(export_gpu_worker, std::ref(replies), std::ref(requests), false, 0,
                       std::shared_ptr<const ExportShares>{}, std::cref(body));
    worker.join();
    // The reply channel has room for two, so the answer waits there after the worker has ended. An
    // empty result from the callback arrives as text in place of a frame.
    std::optional<ExportDrawReply> reply = replies.receive();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->frame, 41u);
    EXPECT_EQ(std::get<std::string>(reply->result), "a frame could not be drawn");
}

}  // namespace
}  // namespace compositor
