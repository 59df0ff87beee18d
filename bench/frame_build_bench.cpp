// Per-frame cost of building a sequence frame's composition at 1080p: a colour clip, a nested
// sequence and a title with captions burned in (the colour picture comes from its cache), the
// same colour clip when every frame has a new colour (the picture made and keyed each time), and
// background removal multiplying a 1080p picture by its person mask and keying the result.

#include <benchmark/benchmark.h>

#include <memory>

#include "canvas/render/background_removal.hpp"
#include "canvas/render/frame_layers.hpp"
#include "document/title_spec.hpp"

namespace {

using namespace canvas::render;

base::Time at(std::int64_t n, std::int64_t d = 1) {
    return base::Time::normalize(n, d);
}

document::Sequence sequence_1080p(std::uint64_t id) {
    document::VideoFormat video;
    video.width = 1920;
    video.height = 1080;
    video.rate = {30, 1};
    return document::Sequence::create(id, "sequence", video);
}

void add_clip_track(document::Sequence& sequence, std::uint64_t id, document::Clip clip) {
    document::Track track = document::Track::create(id, document::TrackKind::Video, "V");
    (void)track.insert_clip(std::move(clip));
    document::make_mut(sequence.video_tracks).push_back(document::share(std::move(track)));
}

std::shared_ptr<const document::Project> project(float red) {
    document::Sequence inner = sequence_1080p(2);
    add_clip_track(inner, 10,
                   document::Clip::create(11, document::ColorSource{{0, 0, 1, 1}}, at(0), at(60)));
    document::Sequence outer = sequence_1080p(1);
    add_clip_track(
        outer, 20,
        document::Clip::create(21, document::ColorSource{{red, 0.2f, 0.1f, 1}}, at(0), at(60)));
    document::Clip nested = document::Clip::create(22, document::SequenceSource{2}, at(0), at(60));
    document::make_mut(nested.transform).scale = document::Param::number(50);
    add_clip_track(outer, 23, nested);
    document::TitleSpec title = document::TitleSpec::default_with_text("A title\nover two lines");
    add_clip_track(
        outer, 24,
        document::Clip::create(25, document::TitleSource{document::write_title_spec(title)}, at(0),
                               at(60)));
    outer.captions =
        document::captions_to_shared_list({{at(0), at(60), "A caption", std::nullopt}});
    document::Project p;
    document::make_mut(p.timeline.sequences).push_back(document::share(std::move(outer)));
    document::make_mut(p.timeline.sequences).push_back(document::share(std::move(inner)));
    return std::make_shared<const document::Project>(std::move(p));
}

void BM_BuildFrame(benchmark::State& state) {
    const auto p = project(0.8f);
    const auto cache = media::MediaCache::create({});
    const auto& sequence = *(*p->timeline.sequences)[0];
    std::int64_t frame = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            build_frame_with_captions(p, sequence, at(frame++ % 1800, 30), cache, 1, true));
}
BENCHMARK(BM_BuildFrame)->Unit(benchmark::kMillisecond);

void BM_BuildFrameNewColourEachTime(benchmark::State& state) {
    const auto cache = media::MediaCache::create({});
    std::uint32_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto p = project(static_cast<float>(++n % 1000000) / 1000000);
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            build_frame_with_captions(p, *(*p->timeline.sequences)[0], at(1), cache, 1, true));
    }
}
BENCHMARK(BM_BuildFrameNewColourEachTime)->Unit(benchmark::kMillisecond);

class HalfMask final : public PersonMaskProvider {
  public:
    std::shared_ptr<const SegmentationMask> person_mask(const MaskCacheKey&,
                                                        const raster::Picture& picture) override {
        if (!mask) {
            auto m = std::make_shared<SegmentationMask>();
            m->width = picture.width();
            m->height = picture.height();
            m->bytes.resize(m->width * m->height);
            for (std::size_t i = 0; i < m->bytes.size(); ++i)
                m->bytes[i] = (i % m->width) < m->width / 2 ? 255 : 0;
            mask = std::move(m);
        }
        return mask;
    }
    std::shared_ptr<const SegmentationMask> mask;
};

void BM_BackgroundRemoval1080p(benchmark::State& state) {
    BuildContext context;
    context.people = std::make_shared<HalfMask>();
    const raster::Picture picture =
        *raster::Picture::from_rgba_f32(std::vector<float>(1920 * 1080 * 4, 0.5f), 1920, 1080, 4);
    document::Clip clip = document::Clip::create(1, document::MediaSource{1}, at(0), at(10));
    document::Effect removal;
    removal.kind = "remove_bg";
    removal.params["strength"] = document::Param::number(100);
    clip.effects = document::share(std::vector{removal});
    document::MediaItem item;
    item.id = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(remove_background(context, clip, at(1), item, 1.0, picture));
}
BENCHMARK(BM_BackgroundRemoval1080p)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
