// Streamed time-stretch at a kept pitch: a tone keeps its pitch, the stream lines up with the
// one-shot stretch at a like level, a jump sounds as a fresh start there, the length and the end
// are exact; and a long pitch-kept clip plays from a stream on the playback path.

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "audio/effects/stretch_stream.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "audio/effects/stretcher.hpp"
#include "audio/engine/audio_engine.hpp"
#include "audio/mixdown/collect_sequence_sound.hpp"
#include "audio/mixdown/prerender.hpp"
#include "audio/session/build_audio_session.hpp"
#include "audio/session/clip_stream.hpp"
#include "audio_fixtures.hpp"
#include "base/testing/scratch_dir.hpp"
#include "media/cache/render_files.hpp"
#include "sequence_fixtures.hpp"
#include "spectrum.hpp"
#include "stream_reads.hpp"

namespace audio {
namespace {

using base::Time;

constexpr std::uint32_t rate = 48000;

// A 440 Hz tone whose level swells three times a second, so that envelopes line up without
// the tone's period making the lag ambiguous; the right side at half the level.
float swelling_tone(std::uint64_t frame) {
    const double t = double(frame) / rate;
    return float(0.3 * std::sin(2 * std::numbers::pi * 440 * t) *
                 (0.7 + 0.3 * std::sin(2 * std::numbers::pi * 3 * t)));
}

// The level in 10 ms windows every millisecond, less its mean.
std::vector<double> envelope(std::span<const float> x) {
    std::vector<double> out;
    for (std::size_t at = 0; at + 480 <= x.size(); at += 48) {
        double sum = 0;
        for (std::size_t i = at; i < at + 480; ++i) sum += double(x[i]) * x[i];
        out.push_back(std::sqrt(sum / 480));
    }
    double mean = 0;
    for (const double v : out) mean += v / double(out.size());
    for (double& v : out) v -= mean;
    return out;
}

// The lag in milliseconds (within ±40) at which b's envelope best matches a's.
int envelope_lag_ms(std::span<const float> a, std::span<const float> b) {
    const std::vector<double> ea = envelope(a), eb = envelope(b);
    const std::size_t n = std::min(ea.size(), eb.size());
    int best = 0;
    double best_score = -1e300;
    for (int lag = -40; lag <= 40; ++lag) {
        double score = 0;
        for (std::size_t i = 40; i + 40 < n; ++i)
            score += ea[i] * eb[std::size_t(std::ptrdiff_t(i) + lag)];
        if (score > best_score) best_score = score, best = lag;
    }
    return best;
}

double rms(std::span<const float> x) {
    double sum = 0;
    for (const float v : x) sum += double(v) * v;
    return x.empty() ? 0 : std::sqrt(sum / double(x.size()));
}

// A stretch of the swelling tone sounds as the one-shot stretch over the same frames (at least a
// second, so that a swell or more lines up): at `hz` (the tone's 440 Hz, or where a speed that
// does not keep the pitch moves it), within `lag_ms` and 1 dB of it.
void expect_like(std::span<const float> streamed, std::span<const float> whole,
                 const std::string& what, double hz = 440, int lag_ms = 3) {
    EXPECT_NEAR(testing::dominant_hz(streamed, rate, 200, 1000), hz, 3) << what;
    EXPECT_LE(std::abs(envelope_lag_ms(whole, streamed)), lag_ms) << what;
    EXPECT_NEAR(20 * std::log10(rms(streamed) / rms(whole)), 0, 1) << what;
}

struct Stretched {
    std::vector<float> left, right;
};

// Output frames [first, first + count) of a stream, rendered in pieces of `piece`.
Stretched render(StretchStream& stream, std::uint64_t first, std::size_t count,
                 std::size_t piece = 16384) {
    Stretched out{std::vector<float>(count), std::vector<float>(count)};
    for (std::size_t done = 0; done < count; done += piece) {
        const std::size_t n = std::min(piece, count - done);
        float* const channels[] = {out.left.data() + done, out.right.data() + done};
        stream.render(first + done, channels, n);
    }
    return out;
}

std::unique_ptr<StretchStream> tone_stream(std::uint64_t input_frames, std::uint64_t output_frames,
                                           StretchStream::MadeEngine engine = nullptr) {
    return StretchStream::create(
        2, rate, input_frames, output_frames,
        [](std::uint64_t first, std::span<float* const> channels, std::size_t count) {
            for (std::size_t i = 0; i < count; ++i) {
                channels[0][i] = swelling_tone(first + i);
                channels[1][i] = 0.5f * swelling_tone(first + i);
            }
        },
        std::move(engine));
}

TEST(StretchStream, KeepsThePitchAndLinesUpWithTheOneShotStretch) {
    struct Case {
        const char* name;
        double speed;
    };
    for (const Case c : {Case{"faster", 1.5}, Case{"slower", 0.5}}) {
        const std::uint64_t output_frames = 12 * rate;
        const auto input_frames = std::uint64_t(std::round(double(output_frames) * c.speed));
        std::vector<float> input(2 * input_frames);
        for (std::uint64_t j = 0; j < input_frames; ++j) {
            input[2 * j] = swelling_tone(j);
            input[2 * j + 1] = 0.5f * swelling_tone(j);
        }
        std::vector<float> interleaved(2 * output_frames);
        ASSERT_TRUE(Stretcher::create(2, rate)->exact(input.data(), input_frames,
                                                      interleaved.data(), output_frames));
        std::vector<float> whole(output_frames);
        for (std::uint64_t j = 0; j < output_frames; ++j) whole[j] = interleaved[2 * j];

        const auto stream = tone_stream(input_frames, output_frames);
        const Stretched from_start = render(*stream, 0, output_frames);
        const std::span<const float> all(whole);
        const std::string name = c.name;
        expect_like(std::span(from_start.left).subspan(0, 2 * rate), all.subspan(0, 2 * rate),
                    name + " from the start");
        expect_like(std::span(from_start.left).subspan(5 * rate, 2 * rate),
                    all.subspan(5 * rate, 2 * rate), name + " on");
        EXPECT_NEAR(rms(from_start.right) / rms(from_start.left), 0.5, 0.01) << c.name;
        // The stretch runs to the end, and then is silent.
        const std::size_t tail = rate + 2400;
        expect_like(std::span(from_start.left).subspan(output_frames - tail, rate),
                    all.subspan(output_frames - tail, rate), name + " at the end");
        const Stretched after = render(*stream, output_frames - 100, 1100);
        EXPECT_EQ(rms(std::span(after.left).subspan(100)), 0.0) << c.name;
        EXPECT_EQ(rms(std::span(after.right).subspan(100)), 0.0) << c.name;

        // A jump far ahead sounds as the one-shot stretch there and as a fresh stream started
        // there, to the bit.
        const std::uint64_t jump = 9 * rate + 123;
        const Stretched jumped = render(*stream, jump, rate);
        expect_like(jumped.left, all.subspan(jump, rate), name + " after a jump");
        const Stretched fresh = render(*tone_stream(input_frames, output_frames), jump, rate);
        EXPECT_EQ(jumped.left, fresh.left) << c.name;
        EXPECT_EQ(jumped.right, fresh.right) << c.name;
        // Back to where the stream went on from the start: as it sounded then.
        const Stretched again = render(*stream, 5 * rate, 2 * rate);
        expect_like(again.left, std::span(from_start.left).subspan(5 * rate, 2 * rate),
                    name + " back");
    }
}

// A stream started on a stretcher made ahead on another thread, as the feeder makes it, sounds
// as one that makes its own, to the bit, from the start, after a jump and back; one made for
// another ratio or channel count is not taken. At 1.25 times the library's output changes with
// how its input is split, and at 1.5 it does not.
TEST(StretchStream, AStreamOnAStretcherMadeAheadSoundsAsOneOnItsOwn) {
    struct Case {
        const char* name;
        std::size_t channels;
        double ratio_by;  // the engine's ratio over the stream's
    };
    const Case cases[] = {
        {"made for it", 2, 1.0}, {"for another ratio", 2, 1.0001}, {"for one channel", 1, 1.0}};
    for (const double speed : {1.25, 1.5}) {
        const std::uint64_t output_frames = 8 * rate;
        const auto input_frames = std::uint64_t(std::round(double(output_frames) * speed));
        const double ratio = StretchStream::ratio(input_frames, output_frames);
        const auto heard = [&](StretchStream& stream) {
            Stretched out = render(stream, 0, 2 * rate, 1024);
            const Stretched jumped = render(stream, 5 * rate + 7, rate / 2);
            const Stretched back = render(stream, 100, rate / 2, 4096);
            for (const Stretched* part : {&jumped, &back}) {
                out.left.insert(out.left.end(), part->left.begin(), part->left.end());
                out.right.insert(out.right.end(), part->right.begin(), part->right.end());
            }
            return out;
        };
        const Stretched alone = heard(*tone_stream(input_frames, output_frames));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(speed));
            StretchStream::MadeEngine engine;
            std::thread([&] {
                engine = StretchStream::make_engine(c.channels, rate, ratio * c.ratio_by);
            }).join();
            const Stretched ahead =
                heard(*tone_stream(input_frames, output_frames, std::move(engine)));
            EXPECT_TRUE(ahead.left == alone.left);
            EXPECT_TRUE(ahead.right == alone.right);
        }
    }
}

// Frames [from, from + count) of a stream's left side, read as the render thread reads them
// with the ring filled between claims; empty when a claim found frames not rendered.
std::vector<float> read_stream(ClipStream& stream, std::uint64_t from, std::uint64_t count) {
    return testing::read_alone(stream, from, count).left;
}

// A 30-second clip of `media` at `ratio` keeping its pitch, with a volume keyframe, played.
void expect_streams_as_exported(testing::ProjectBuilder& b, std::uint64_t media, double ratio) {
    document::Track track = b.track(10);
    document::Clip clip = b.media_clip(100, media, Time{0}, Time{30});
    clip.speed = {.ratio = ratio, .reverse = false, .keep_pitch = true};
    auto& audio = document::make_mut(clip.audio);
    audio.volume_db.set_key({.time = Time{0}, .value = 0.0});
    audio.volume_db.set_key({.time = Time{30}, .value = -6.0});
    b.place(track, std::move(clip));
    const auto cache = testing::sound_cache(b);
    const CollectedSound collected = collect_sequence_sound(b.project, b.tracks({track}), rate);
    ASSERT_EQ(collected.prerender.size(), 1u);
    const auto whole = render_clip(collected.prerender[0], *cache, rate);
    ASSERT_TRUE(whole);
    const std::span<const float> exported(whole->channels[0]);

    // Two pieces rendered before playback.
    constexpr std::uint64_t lead = 2 * stretched_piece_frames;
    SourceTable table;
    ASSERT_TRUE(load_playback_sound(collected, *cache, table, 0, lead));
    ASSERT_EQ(table.streams.size(), 1u);
    EXPECT_FALSE(table.sounds.contains(collected.prerender[0].id));
    ASSERT_TRUE(table.feeder);
    const std::shared_ptr<ClipStream> stream = table.streams.begin()->second;
    ASSERT_EQ(stream->frames(), whole->frames());
    auto graph = build_audio_session(collected.session, table, rate, 1024);
    ASSERT_TRUE(graph);
    auto [engine, core] = AudioEngine::create(rate, 1024);
    ASSERT_TRUE(engine.send(EngineCommand::set_graph(std::make_unique<MixGraph>(std::move(*graph))),
                            false));
    ASSERT_TRUE(engine.send(EngineCommand::play(), false));
    std::vector<float> played;
    std::vector<float> out(2 * 1024);
    for (std::uint64_t done = 0; done < lead; done += 1024) {
        audio_render_callback(core, out, 2);
        for (std::size_t f = 0; f < 1024; ++f) played.push_back(out[2 * f]);
    }
    EXPECT_EQ(stream->underruns(), 0u);
    EXPECT_NEAR(testing::dominant_hz(played, rate, 200, 1000), 440, 3);
    EXPECT_NEAR(20 * std::log10(rms(played) / rms(exported.subspan(0, played.size()))), 0, 1);

    // A load of its own, whose stream the test reads alone.
    SourceTable alone;
    ASSERT_TRUE(load_playback_sound(collected, *cache, alone, 0, 1024));
    ASSERT_EQ(alone.streams.size(), 1u);
    alone.feeder.reset();
    ClipStream& read = *alone.streams.begin()->second;
    const std::uint64_t frames = read.frames();
    const std::vector<float> start = read_stream(read, 0, 2 * rate);
    ASSERT_EQ(start.size(), 2u * rate);
    expect_like(start, exported.subspan(0, 2 * rate), "from the start");
    const std::vector<float> jumped = read_stream(read, 20 * rate, rate);
    ASSERT_EQ(jumped.size(), rate);
    expect_like(jumped, exported.subspan(20 * rate, rate), "after a jump");
    const std::uint64_t tail = rate + 2400;
    const std::vector<float> end = read_stream(read, frames - tail, tail);
    ASSERT_EQ(end.size(), tail);
    expect_like(std::span(end).subspan(0, rate), exported.subspan(frames - tail, rate),
                "at the end");
    // Past the clip's end the stream gives no frames and the session plays silence.
    EXPECT_EQ(read.claim(frames, frames + 1024).second, frames);
}

// Fifty seconds of the swelling tone at `sample_rate` as a file, its right side at half the level.
std::filesystem::path swelling_tone_file(const std::string& name, int sample_rate) {
    const std::string tone = "0.3*sin(2*PI*440*t)*(0.7+0.3*sin(2*PI*3*t))";
    return testing::ffmpeg_fixture(name, "-f lavfi -i aevalsrc='" + tone + "|0.5*" + tone + "':s=" +
                                             std::to_string(sample_rate) + ":d=50 -c:a pcm_f32le");
}

// Media 1 and 2: the swelling tone at 48 kHz and at 44.1 kHz.
void add_swelling_tones(testing::ProjectBuilder& b) {
    b.media(1, swelling_tone_file("swelling_tone50.wav", 48000));
    b.media(2, swelling_tone_file("swelling_tone50_44k.wav", 44100));
}

// A long clip faster or slower keeping its pitch plays from a stream, not rendered whole, its
// source at the session's rate or converted as it goes: its first callbacks come from what was
// rendered before Play, and it sounds as the export's whole render from the start, after a jump
// and up to its end, then silent.
TEST(StretchStream, ALongPitchKeptClipPlaysFromAStream) {
    testing::ProjectBuilder b;
    add_swelling_tones(b);
    struct Case {
        const char* name;
        std::uint64_t media;
        double ratio;
    };
    for (const Case c : {Case{"faster", 1, 1.5}, Case{"slower, from 44.1 kHz", 2, 0.5}}) {
        SCOPED_TRACE(c.name);
        expect_streams_as_exported(b, c.media, c.ratio);
    }
}

// A long clip without keyframes at another speed, its pitch kept or moved with the speed, its
// source at the session's rate or not, plays from a stream at Play, converted and stretched as it
// goes, where the export stretches its window whole in one shot: second by second the Play
// sounds as the export, from the start, after a jump and up to the clip's end (at 0.8 times the
// streaming stretch runs about 5 ms off the one-shot, at 1.25 and 1.5 times within 3). Each case
// is a Play of the clip just edited, into the table of the Play before.
TEST(StretchStream, ALongSpeedClipWithoutKeyframesStreamsAtPlay) {
    testing::ProjectBuilder b;
    add_swelling_tones(b);
    struct Case {
        const char* name;
        std::uint64_t media;
        double ratio;
        bool keep_pitch;
        double hz;
        int lag_ms;
    };
    const Case cases[] = {
        {"faster keeping its pitch", 1, 1.5, true, 440, 3},
        {"slower keeping its pitch, from 44.1 kHz", 2, 0.8, true, 440, 6},
        {"faster, its pitch up with it", 1, 1.25, false, 550, 3},
        {"slower, its pitch down with it, from 44.1 kHz", 2, 0.8, false, 352, 6},
    };
    const auto cache = testing::sound_cache(b);
    SourceTable table;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document::Track track = b.track(10);
        document::Clip clip = b.media_clip(100, c.media, Time{0}, Time{24});
        clip.source_in = Time{1};
        clip.speed = {.ratio = c.ratio, .reverse = false, .keep_pitch = c.keep_pitch};
        b.place(track, std::move(clip));
        const CollectedSound collected = collect_sequence_sound(b.project, b.tracks({track}), rate);
        ASSERT_TRUE(collected.prerender.empty());

        SourceTable exported;
        ASSERT_TRUE(mix_sequence_audio(collected, *cache, exported));
        const auto whole_graph = build_audio_session(collected.session, exported, rate, 1024);
        ASSERT_TRUE(whole_graph);
        const GraphClip& whole = whole_graph->tracks[0].clips[0];
        ASSERT_TRUE(whole.sound);

        ASSERT_TRUE(load_playback_sound(collected, *cache, table, 0, 1024));
        table.feeder.reset();  // the test reads the stream alone
        ASSERT_EQ(table.prepared_streams.size(), 1u);
        const auto graph = build_audio_session(collected.session, table, rate, 1024);
        ASSERT_TRUE(graph);
        const GraphClip& played = graph->tracks[0].clips[0];
        ASSERT_TRUE(played.stream);
        EXPECT_FALSE(played.sound);
        EXPECT_TRUE(table.prepared.empty());
        ASSERT_EQ(played.stream->frames(), whole.sound->frames());
        ASSERT_EQ(played.source_offset, whole.source_offset);

        const std::span<const float> all(whole.sound->channels[0]);
        const auto expect_seconds_like = [&](std::uint64_t from, std::uint64_t seconds,
                                             const std::string& where) {
            const std::uint64_t first = whole.source_offset + from;
            const std::vector<float> heard = read_stream(*played.stream, first, seconds * rate);
            ASSERT_EQ(heard.size(), seconds * rate) << where;
            for (std::uint64_t s = 0; s < seconds; ++s)
                expect_like(std::span(heard).subspan(s * rate, rate),
                            all.subspan(first + s * rate, rate),
                            where + ", second " + std::to_string(s), c.hz, c.lag_ms);
        };
        expect_seconds_like(0, 3, "from the start");
        expect_seconds_like(15 * rate + 123, 2, "after a jump");
        expect_seconds_like(22 * rate, 2, "up to the end");
    }
}

// A pitch-kept clip's stretch is written to the render files behind its first Play, and a Play
// after that reads it: from the start the same frames as the stretch gave as it played, after a
// jump still the export's sound; a new volume reads the same file, a new speed writes another.
TEST(StretchStream, APitchKeptClipsStretchIsKeptOnDiskForTheNextPlay) {
    testing::ProjectBuilder b;
    b.media(1, swelling_tone_file("swelling_tone50.wav", 48000));
    base::test::ScratchDir dir;
    const auto files = std::make_shared<media::RenderFiles>(dir.path(), std::uint64_t(1) << 30);
    const auto cache = testing::sound_cache(b, 536870912, files);
    const auto played = [&](double ratio, double db) {
        return testing::collect_keyed_clip(b, {.ratio = ratio, .db = db}, rate);
    };
    const auto stream_of = [&](const CollectedSound& collected, SourceTable& table) {
        EXPECT_TRUE(load_playback_sound(collected, *cache, table, 0, 1024));
        EXPECT_EQ(table.streams.size(), 1u);
        table.feeder.reset();  // the test reads the stream alone
        return table.streams.begin()->second;
    };
    const auto renders = [&] {
        std::size_t n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            n += entry.path().extension() == ".render";
        return n;
    };

    const CollectedSound first = played(1.5, 0);
    SourceTable live;
    const std::vector<float> as_it_played = read_stream(*stream_of(first, live), 0, 2 * rate);
    ASSERT_EQ(as_it_played.size(), 2u * rate);
    files->wait();
    ASSERT_EQ(renders(), 1u);

    SourceTable again;
    const auto from_disk = stream_of(first, again);
    EXPECT_EQ(read_stream(*from_disk, 0, 2 * rate), as_it_played);
    const auto whole = render_clip(first.prerender[0], *cache, rate);
    ASSERT_TRUE(whole);
    const std::vector<float> jumped = read_stream(*from_disk, 20 * rate, rate);
    ASSERT_EQ(jumped.size(), rate);
    expect_like(jumped, std::span<const float>(whole->channels[0]).subspan(20 * rate, rate),
                "after a jump");

    // 6 dB down: the same stretch at half the amplitude.
    SourceTable quieter;
    const std::vector<float> down = read_stream(*stream_of(played(1.5, -6), quieter), 0, rate);
    ASSERT_EQ(down.size(), rate);
    for (std::size_t f = 0; f < down.size(); f += 997)
        EXPECT_NEAR(down[f], as_it_played[f] * 0.501187f, 1e-6) << f;
    files->wait();
    EXPECT_EQ(renders(), 1u);
    SourceTable slower;
    (void)stream_of(played(1.25, 0), slower);
    files->wait();
    EXPECT_EQ(renders(), 2u);
}

// A Play while a pitch-kept clip's stretch is written behind an earlier Play reads the pieces
// written from the file: from a frame within them it plays the stretch from the clip's start,
// as the earlier Play gave it there, not the stretch started again at that frame.
TEST(StretchStream, APlayWhileTheStretchIsWrittenReadsThePiecesWritten) {
    testing::ProjectBuilder b;
    b.media(1, swelling_tone_file("swelling_tone50.wav", 48000));
    base::test::ScratchDir dir;
    const auto files = std::make_shared<media::RenderFiles>(dir.path(), std::uint64_t(1) << 30);
    const auto cache = testing::sound_cache(b, 536870912, files);
    const CollectedSound collected =
        testing::collect_keyed_clip(b, {.ratio = 1.5, .db = -3.0}, rate);
    const auto stream_from = [&](media::MediaCache& from, SourceTable& table, std::uint64_t at) {
        EXPECT_TRUE(load_playback_sound(collected, from, table, at, 1024));
        EXPECT_EQ(table.streams.size(), 1u);
        table.feeder.reset();  // the test reads the stream alone
        return table.streams.begin()->second;
    };
    const std::uint64_t at = rate / 2, count = 16384;
    SourceTable first;
    const std::vector<float> from_start =
        read_stream(*stream_from(*cache, first, 0), 0, at + count);
    ASSERT_EQ(from_start.size(), at + count);

    // Once the file being written reaches into its second piece (or is whole), its first piece
    // is written.
    const std::uint64_t frames = 30 * rate;
    const auto first_piece_written = [&] {
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            std::error_code gone;  // a temporary file renamed meanwhile
            const std::uintmax_t size = entry.file_size(gone);
            if (entry.path().extension() == ".render" ||
                (!gone && size >= 32 + 4 * (frames + 2 * media::RenderFiles::kPieceFrames)))
                return true;
        }
        return false;
    };
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!first_piece_written() && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(first_piece_written());
    SourceTable during;
    const std::vector<float> played = read_stream(*stream_from(*cache, during, at), at, count);
    EXPECT_TRUE(played ==
                std::vector<float>(from_start.begin() + std::ptrdiff_t(at), from_start.end()));
    SourceTable without_files;
    const auto no_files = testing::sound_cache(b);
    EXPECT_FALSE(read_stream(*stream_from(*no_files, without_files, at), at, count) == played)
        << "the stretch started again there sounds otherwise";
}

// An edit to a pitch-kept clip's speed stops the write of its stretch from before the edit as
// its sound is loaded again, so that only the edited clip's stretch reaches the render files;
// another clip's write goes on.
TEST(StretchStream, AnEditedClipsStretchFromBeforeTheEditIsNotWritten) {
    testing::ProjectBuilder b;
    b.media(1, testing::ffmpeg_fixture("music40.wav",
                                       testing::test_sound(48000, 2, 40) + " -c:a pcm_f32le"));
    base::test::ScratchDir dir;
    const auto files = std::make_shared<media::RenderFiles>(dir.path(), std::uint64_t(1) << 30);
    const auto cache = testing::sound_cache(b, 536870912, files);
    const auto load = [&](std::uint64_t clip_id, double ratio) {
        document::Track track = b.track(10);
        document::Clip clip = b.media_clip(clip_id, 1, Time{0}, Time{30});
        clip.speed = {.ratio = ratio, .reverse = false, .keep_pitch = true};
        document::make_mut(clip.audio).volume_db.set_key({.time = Time{0}, .value = -3.0});
        b.place(track, std::move(clip));
        SourceTable table;
        EXPECT_TRUE(load_playback_sound(collect_sequence_sound(b.project, b.tracks({track}), rate),
                                        *cache, table, 0, 1024));
    };
    const auto renders = [&] {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().extension() == ".render") found.push_back(entry.path());
        return found;
    };
    load(101, 0.8);
    load(100, 1.5);
    load(100, 1.25);
    files->wait();
    const auto written = renders();
    ASSERT_EQ(written.size(), 2u);
    // Each holds 30 seconds: the edited clip's and the other clip's.
    for (const auto& path : written)
        EXPECT_EQ(std::filesystem::file_size(path), 32u + 2u * 4u * 30u * rate) << path;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().extension(), ".render") << "a temporary file was left";
}

}  // namespace
}  // namespace audio
