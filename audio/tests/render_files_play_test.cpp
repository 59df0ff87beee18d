// A Play of a pitch-kept clip whose stretch the render files hold: the load that ends in its
// first block changes nothing on disk, and the feeder's first read marks the render used.

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>

#include "audio/mixdown/collect_sequence_sound.hpp"
#include "audio/mixdown/prerender.hpp"
#include "audio/session/clip_stream.hpp"
#include "audio_fixtures.hpp"
#include "base/testing/scratch_dir.hpp"
#include "media/cache/render_files.hpp"
#include "sequence_fixtures.hpp"
#include "stream_reads.hpp"

namespace audio {
namespace {

using base::Time;

constexpr std::uint32_t rate = 48000;

TEST(RenderFilesPlay, ThePlayChangesNothingOnDiskAndTheFeederMarksTheRenderUsed) {
    testing::ProjectBuilder b;
    b.media(1, testing::ffmpeg_fixture("music40.wav",
                                       testing::test_sound(48000, 2, 40) + " -c:a pcm_f32le"));
    base::test::ScratchDir dir;
    const auto files = std::make_shared<media::RenderFiles>(dir.path(), std::uint64_t(1) << 30);
    const auto cache = testing::sound_cache(b, 536870912, files);
    const CollectedSound collected =
        testing::collect_keyed_clip(b, {.seconds = 25, .ratio = 1.5, .db = -3.0}, rate);
    const auto feeder = StreamFeeder::start();
    {
        SourceTable written;
        ASSERT_TRUE(load_playback_sound(collected, *cache, written, 0, 1024, feeder));
    }
    files->wait();
    std::filesystem::path render;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path().extension() == ".render") render = entry.path();
    ASSERT_FALSE(render.empty());
    const auto long_ago = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1);
    std::filesystem::last_write_time(render, long_ago);

    // The feeder is held in a fill of a stream of its own until the load has returned.
    std::promise<void> go;
    std::shared_future<void> released = go.get_future().share();
    const auto holding = std::make_shared<ClipStream>(
        ClipStream::kRingFrames * 2, rate,
        [released](std::uint64_t, std::span<float>, std::span<float>) { released.wait(); });
    const auto held = feeder->feed({holding});
    SourceTable played;
    ASSERT_TRUE(load_playback_sound(collected, *cache, played, 0, 1024, feeder));
    ASSERT_EQ(played.streams.size(), 1u);
    EXPECT_GE(played.streams.begin()->second->rendered_to(), 1024u);
    EXPECT_EQ(std::filesystem::last_write_time(render), long_ago);
    go.set_value();
    EXPECT_TRUE(
        testing::eventually([&] { return std::filesystem::last_write_time(render) > long_ago; }));
}

}  // namespace
}  // namespace audio
