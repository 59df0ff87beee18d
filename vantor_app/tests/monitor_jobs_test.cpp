// The monitor's two background jobs called directly: the picture's size and bytes, stills at any
// time, sound files and missing items, and the source monitor's one-clip sound.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "audio/decode/file_sound_decoder.hpp"
#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "document/project.hpp"
#include "results_fixture.hpp"
#include "vantor_app/editor/state/monitor/frame_job.hpp"
#include "vantor_app/editor/state/monitor/sound_build.hpp"

namespace vantor_app::editor::monitor {
namespace {

using base::Time;

// A sequence of the size whose V1 shows pure red for two seconds.
std::shared_ptr<const document::Project> red_sequence(std::uint32_t width, std::uint32_t height) {
    document::Project project =
        document::Project::with_sequence("Red", document::VideoFormat{width, height, {30, 1}});
    // Sequence list, sequence, track list and track are each shared, so each level goes through
    // make_mut before the clip is inserted.
    auto& sequence = document::make_mut(document::make_mut(project.timeline.sequences)[0]);
    auto& track = document::make_mut(document::make_mut(sequence.video_tracks)[0]);
    // The next id is raised before use, so the clip gets one the project has not given out. The
    // clip starts at 0 and lasts 2 s, which covers the 1 s at which program asks.
    track.clips.insert(
        0, document::share(document::Clip::create(
               ++project.timeline.next_id, document::ColorSource{{1, 0, 0, 1}}, {}, Time{2, 1})));
    return std::make_shared<const document::Project>(std::move(project));
}

std::shared_ptr<media::MediaCache> new_cache() {
    // The decoder is made once for all caches, while the cache itself is new on each call, so one
    // case cannot be answered from pictures another case left behind.
    static const auto decoder = std::make_shared<const audio::FileSoundDecoder>();
    return media::MediaCache::create(
        media::CacheBudgets{}, media::CacheServices(media::MemoryCeiling::process(), decoder));
}

// Leaves kind at its default, which asks for the sequence. The source test below starts from the
// same request and overrides the kind, media, position and cache.
MonitorFrameRequest program(std::shared_ptr<const document::Project> project, std::uint32_t width) {
    MonitorFrameRequest request;
    request.project = std::move(project);
    request.time = Time{1, 1};
    request.cache = new_cache();
    request.width = width;
    return request;
}

// The sequence is drawn at the monitor's width over its own, never above its own size, in
// B, G, R, A bytes.
TEST(MonitorJobs, TheProgramFrameIsDrawnAtTheMonitorsScale) {
    struct Case {
        std::uint32_t sequence_width, sequence_height, monitor_width;
        std::uint32_t width, height;
    };
    // 960 over 3840 is a quarter, so 2160 becomes 540. 960 over 640 would be 1.5, which is held at
    // 1 and leaves 640 x 360. The last case is exactly 1.
    const Case cases[] = {
        {3840, 2160, 960, 960, 540},
        {640, 360, 960, 640, 360},
        {640, 360, 640, 640, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sequence_width) + " on " + std::to_string(c.monitor_width));
        const auto frame = render_monitor_frame_job(
            program(red_sequence(c.sequence_width, c.sequence_height), c.monitor_width));
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->width, c.width);
        EXPECT_EQ(frame->height, c.height);
        ASSERT_EQ(frame->bgra->size(), std::size_t(c.width) * c.height * 4);
        const std::uint8_t* centre =
            frame->bgra->data() + (std::size_t(c.height / 2) * c.width + c.width / 2) * 4;
        // Red in B, G, R, A order is 0, 0, 255, 255; with red and blue swapped it would read 255,
        // 0, 0, 255. The values are compared as integers so that a failure prints numbers and not
        // characters.
        EXPECT_EQ((std::vector<int>{centre[0], centre[1], centre[2], centre[3]}),
                  (std::vector<int>{0, 0, 255, 255}));
    }
    // A monitor of no width still gives a picture, the renderer's smallest.
    const auto tiny = render_monitor_frame_job(program(red_sequence(640, 360), 0));
    ASSERT_TRUE(tiny);
    EXPECT_LE(tiny->width, 16u);
}

TEST(MonitorJobs, WithoutTheSequenceThereIsNoFrame) {
    // Dereferencing the shared project copies it, so the active id can be changed. No sequence has
    // the id 999.
    document::Project project = *red_sequence(640, 360);
    project.active = 999;
    EXPECT_FALSE(render_monitor_frame_job(
        program(std::make_shared<const document::Project>(std::move(project)), 640)));
}

// A still gives its picture at any time; a sound file and a missing item give none.
TEST(MonitorJobs, TheSourceFrameOfAStillASoundFileAndAMissingItem) {
    base::test::ScratchDir dir;
    // The still is smaller than the 640 asked for below, so getting 64 x 48 back shows that a
    // source picture is not enlarged.
    testing::make(testing::kFfmpeg + "-f lavfi -i color=red:size=64x48 -frames:v 1 '" +
                  (dir / "still.png").string() + "'");
    testing::make(testing::kFfmpeg + "-f lavfi -i sine=duration=1 '" + (dir / "tone.wav").string() +
                  "'");
    document::Project project = *red_sequence(640, 360);
    for (const auto& [id, file, kind] :
         {std::tuple{1000u, "still.png", document::MediaKind::Image},
          std::tuple{1001u, "tone.wav", document::MediaKind::Audio}}) {
        document::MediaItem item;
        item.id = id;
        item.name = file;
        item.path = dir / file;
        item.kind = kind;
        item.duration = Time{1, 1};
        // The item is shared into the project's list, but the job also needs the cache to know the
        // files, so both ids are given to set_sources below.
        document::make_mut(project.timeline.media).push_back(document::share(item));
    }
    auto shared = std::make_shared<const document::Project>(std::move(project));
    auto cache = new_cache();
    cache->set_sources({{1000, dir / "still.png"}, {1001, dir / "tone.wav"}});
    const auto source = [&](std::uint64_t media, Time at) {
        MonitorFrameRequest request = program(shared, 640);
        request.kind = FrameKind::Source;
        request.media = media;
        request.source_position = at;
        // Replaces the fresh cache made by program, which has no sources, with the one that knows
        // both files.
        request.cache = cache;
        return render_monitor_frame_job(request);
    };
    // The item is given a length of 1 s, yet one hour in must still show the picture: a still does
    // not end.
    for (const Time at : {Time{}, Time{1, 2}, Time{3600, 1}}) {
        const auto still = source(1000, at);
        ASSERT_TRUE(still) << at.seconds();
        EXPECT_EQ(still->width, 64u);
        EXPECT_EQ(still->height, 48u);
    }
    // The two refusals differ. Item 1001 exists but has no picture, and 4242 is not in the project
    // at all.
    EXPECT_FALSE(source(1001, Time{}));
    EXPECT_FALSE(source(4242, Time{}));
}

// The source monitor plays its item as one clip over the item's length, at least one sample.
TEST(MonitorJobs, TheSourceSoundIsOneClipOfTheItemsLength) {
    // Samples are length times rate: 2 s at 48000 gives 96000, and a third of a second at 44100
    // gives exactly 14700. A length of zero would give 0 and is raised to 1, so the clip is never
    // empty.
    struct Case {
        Time duration;
        std::uint32_t rate;
        std::int64_t samples;
    };
    const Case cases[] = {
        {Time{2, 1}, 48000, 96000}, {Time{}, 48000, 1}, {Time{1, 3}, 44100, 14700}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.samples);
        SoundRequest request;
        request.project = *red_sequence(640, 360);
        document::MediaItem item;
        item.id = 1000;
        item.kind = document::MediaKind::Audio;
        item.duration = c.duration;
        document::make_mut(request.project.timeline.media).push_back(document::share(item));
        request.source = SourceView{.media = 1000, .in = {}, .out = {}, .position = {}};
        request.rate = c.rate;
        const auto tracks = source_monitor_tracks(request);
        ASSERT_TRUE(tracks);
        // One track holding one clip is the whole result. The sequence's own red clip must not
        // appear, although the request carries the full project.
        ASSERT_EQ((*tracks)->size(), 1u);
        const auto& clips = (**tracks)[0]->clips;
        ASSERT_EQ(clips.size(), 1u);
        EXPECT_EQ(clips[0].start(), Time{});
        // The rate is passed as a fraction over 1, so the frames counted here are audio samples.
        EXPECT_EQ(base::time_to_frames(c.rate, 1, clips[0]->duration, true), c.samples);
    }
    SoundRequest missing;
    missing.project = *red_sequence(640, 360);
    missing.source = SourceView{.media = 4242, .in = {}, .out = {}, .position = {}};
    // An item that is not in the project gives no tracks at all, as opposed to a list with an
    // empty track.
    EXPECT_FALSE(source_monitor_tracks(missing));
}

}  // namespace
}  // namespace vantor_app::editor::monitor
