// The editor's Play build of a long clip without keyframes that plays its source converted (a
// file at 44.1 kHz in a 48 kHz mix) or stretched (1.5 times, its pitch kept): its graph plays
// the clip from a stream made as it plays, not from a whole converted part, and sounds as the
// export's mixdown of the same range; an edit between two Plays is heard in the second.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/decode/file_sound_decoder.hpp"
#include "audio/mixdown/mixdown_sequence.hpp"
#include "audio/session/mix_render.hpp"
#include "base/testing/scratch_dir.hpp"
#include "project_builder.hpp"
#include "results_fixture.hpp"
#include "stereo_sound.hpp"
#include "vantor_app/editor/state/monitor/sound_build.hpp"

namespace vantor_app::editor::monitor {
namespace {

using base::Time;

constexpr std::uint32_t rate = 48000;
constexpr std::uint64_t block = 1024;
constexpr std::uint64_t audio_track = 3;
constexpr std::uint64_t clip_id = 500;
constexpr std::int64_t clip_start = 2;    // seconds
constexpr std::int64_t clip_length = 30;  // seconds, longer than a stream's ring

// A minute-long stereo tone of 997 Hz swelling twice a second, left and right apart, at
// `sample_rate`, made once per process.
std::filesystem::path swelling_tone(std::uint32_t sample_rate) {
    static const base::test::ScratchDir dir;
    const std::filesystem::path file = dir.path() / ("tone" + std::to_string(sample_rate) + ".wav");
    if (!std::filesystem::exists(file))
        testing::make(testing::kFfmpeg + "-f lavfi -i \"aevalsrc=0.4*sin(2*PI*997*t)*" +
                      "(0.6+0.4*sin(2*PI*2*t))|0.3*sin(2*PI*997*t)*(0.6+0.4*cos(2*PI*2*t)):s=" +
                      std::to_string(sample_rate) + ":d=60\" -c:a pcm_f32le '" + file.string() +
                      "'");
    return file;
}

struct Case {
    const char* name;
    std::uint32_t source_rate;
    double speed;
};

// A project whose A1 holds one clip of the case's tone from 2 s for 30 s, `in` into its source.
document::Project one_long_clip(const Case& c, Time in) {
    ai::testing::ProjectBuilder builder({30, 1}, 1, 1);
    document::ClipBody& clip =
        builder.clip(audio_track, clip_id, Time{clip_start}, Time{clip_length});
    clip.source = document::MediaSource{1000};
    clip.source_in = in;
    clip.speed = {.ratio = c.speed, .reverse = false, .keep_pitch = true};
    document::Project project = builder.build();
    document::MediaItem item;
    item.id = 1000;
    item.name = "tone.wav";
    item.path = swelling_tone(c.source_rate);
    item.kind = document::MediaKind::Audio;
    item.duration = Time{60};
    item.audio_channels = 2;
    document::make_mut(project.timeline.media).push_back(document::share(std::move(item)));
    return project;
}

std::shared_ptr<media::MediaCache> cache_of(const document::Project& project) {
    static const auto decoder = std::make_shared<const audio::FileSoundDecoder>();
    auto cache = media::MediaCache::create(
        media::CacheBudgets{}, media::CacheServices(media::MemoryCeiling::process(), decoder));
    media::SourceMap sources;
    for (const auto& item : *project.timeline.media)
        if (!item->path.empty()) sources.emplace(item->id, item->path);
    cache->set_sources(std::move(sources));
    return cache;
}

using audio::testing::largest_difference;
using audio::testing::Stereo;

// What the editor's Play from session frame `from` builds and its first `count` frames, mixed a
// block at a time as the device asks for them. The build's feed is let go so that the test's
// thread renders the clip's stream ahead before each block, as the feeder would, and every
// block reads rendered frames. Fails the test unless the clip plays from a stream.
Stereo played(const document::Project& project, const std::shared_ptr<media::MediaCache>& cache,
              const std::shared_ptr<audio::StreamFeeder>& feeder, std::uint64_t from,
              std::uint64_t count) {
    SoundResult build = build_playback_sound_job({.project = project,
                                                  .cache = cache,
                                                  .rate = rate,
                                                  .block_frames = block,
                                                  .feeder = feeder,
                                                  .from = Time::normalize(from, rate)});
    EXPECT_TRUE(build) << (build ? "" : build.error().debug());
    if (!build) return {};
    audio::MixGraph& graph = *build->graph;
    if (graph.tracks.size() != 1 || graph.tracks[0].clips.size() != 1) {
        ADD_FAILURE() << "the graph does not hold the one clip";
        return {};
    }
    const audio::GraphClip& clip = graph.tracks[0].clips[0];
    EXPECT_FALSE(clip.sound) << "the clip was converted whole";
    EXPECT_TRUE(clip.stream) << "the clip does not stream";
    EXPECT_TRUE(graph.feeder) << "nothing feeds the clip's stream";
    if (!clip.stream) return {};
    graph.feeder.reset();

    Stereo out;
    std::vector<float> left(block), right(block);
    for (std::uint64_t at = from; at < from + count; at += block) {
        while (clip.stream->fill()) {
        }
        std::ranges::fill(left, 0.0f);
        std::ranges::fill(right, 0.0f);
        float* const channels[] = {left.data(), right.data()};
        audio::mix_render(graph, at, block, channels, 0);
        out.left.insert(out.left.end(), left.begin(), left.end());
        out.right.insert(out.right.end(), right.begin(), right.end());
    }
    return out;
}

// The export's mixdown of session frames [from, from + count).
Stereo exported(const document::Project& project, media::MediaCache& cache, std::uint64_t from,
                std::uint64_t count) {
    const document::Sequence& sequence = *(*project.timeline.sequences)[0];
    auto mixed = audio::mixdown_sequence(
        project, sequence.video_tracks, sequence.audio_tracks, cache, rate,
        std::pair{Time::normalize(from, rate), Time::normalize(from + count, rate)},
        [](float) { return true; });
    EXPECT_TRUE(mixed) << (mixed ? "" : mixed.error().debug());
    if (!mixed) return {};
    EXPECT_EQ(mixed->frames(), count);
    return {mixed->channels[0], mixed->channels[1]};
}

double rms(const std::vector<float>& samples) {
    double sum = 0;
    for (const float s : samples) sum += double(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

// The tone's frequency by its rising zero crossings, from the first to the last.
double crossings_hz(const std::vector<float>& samples) {
    std::size_t first = 0, last = 0, rising = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (rising++ == 0) first = i;
            last = i;
        }
    return rising > 1 ? double(rising - 1) * rate / double(last - first) : 0;
}

// Heard as the export: converted alone, to the bit from the clip's start (`from_its_start`),
// else within the rounding of a converter started elsewhere; stretched, at the tone's pitch and
// level per channel.
void expect_sounds_as(const Stereo& heard, const Stereo& whole, const Case& c, bool from_its_start,
                      const std::string& where) {
    SCOPED_TRACE(where);
    ASSERT_FALSE(heard.left.empty());
    EXPECT_GT(rms(heard.left), 0.1);
    if (c.speed == 1) {
        EXPECT_LE(largest_difference(heard, whole), from_its_start ? 0.0 : 1e-6);
        return;
    }
    for (const auto channel : {&Stereo::left, &Stereo::right}) {
        EXPECT_NEAR(crossings_hz(heard.*channel), 997, 5);
        EXPECT_NEAR(20 * std::log10(rms(heard.*channel) / rms(whole.*channel)), 0, 1);
    }
}

const Case cases[] = {
    {"from 44.1 kHz into the 48 kHz mix", 44100, 1.0},
    {"1.5 times, its pitch kept", 48000, 1.5},
};

// From just before the clip's start, and from its middle, Play's graph streams the clip and
// sounds as the export's mixdown of the same frames.
TEST(MonitorSoundStreams, PlayStreamsALongConvertedClipAndSoundsAsTheExport) {
    const auto feeder = audio::StreamFeeder::start();
    const std::uint64_t count = 4 * audio::ClipStream::kPieceFrames;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const document::Project project = one_long_clip(c, Time{1, 3});
        const auto cache = cache_of(project);
        const std::uint64_t start = clip_start * rate - block;
        expect_sounds_as(played(project, cache, feeder, start, count),
                         exported(project, *cache, start, count), c, true, "from the start");
        const std::uint64_t middle = (clip_start + 15) * rate + 123;
        expect_sounds_as(played(project, cache, feeder, middle, count),
                         exported(project, *cache, middle, count), c, false, "from the middle");
    }
}

// A Play after the clip's in point moved streams the clip as it now is: it sounds as the export
// of the edited project, no longer as the first Play.
TEST(MonitorSoundStreams, AnEditBetweenTwoPlaysIsHeardInTheSecond) {
    const auto feeder = audio::StreamFeeder::start();
    const std::uint64_t count = 3 * audio::ClipStream::kPieceFrames;
    const std::uint64_t start = clip_start * rate;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const document::Project before = one_long_clip(c, Time{1, 3});
        const document::Project after = one_long_clip(c, Time{5, 4});
        const auto cache = cache_of(before);
        const Stereo first = played(before, cache, feeder, start, count);
        const Stereo second = played(after, cache, feeder, start, count);
        expect_sounds_as(second, exported(after, *cache, start, count), c, true, "edited");
        EXPECT_GT(largest_difference(first, second), 0.1);
    }
}

}  // namespace
}  // namespace vantor_app::editor::monitor
