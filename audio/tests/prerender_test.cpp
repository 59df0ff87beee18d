// Clip pre-render: the key and its hash, the nearest-sample reader, stretched and varispeed
// renders, volume and pan, silence without sound, and the rendered-clip store.

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "audio/mixdown/prerender.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "audio_fixtures.hpp"
#include "sequence_fixtures.hpp"
#include "spectrum.hpp"

namespace audio {
namespace {

using base::Time;
using testing::ffmpeg_fixture;
using testing::sound_cache;

// Builds a render request for one clip placed at time zero, with the media id set both on the clip
// and on the job. The id is prerender_id_base on each call, so a test that puts two of these jobs
// into one collection must give the second an id of its own, because the sound table is keyed by
// it.
PrerenderJob job(std::uint64_t media, Time in, Time duration, document::Speed speed = {}) {
    document::Clip clip = document::Clip::create(1, document::MediaSource{media}, Time{}, duration);
    clip.source_in = in;
    clip.speed = speed;
    return {.id = prerender_id_base, .clip = clip, .media = media};
}

TEST(Prerender, KeyTextAndItsHash) {
    const PrerenderJob example =
        job(12, Time{1, 2}, Time{3}, {.ratio = 1, .reverse = true, .keep_pitch = false});
    const std::string text = prerender_key_text(example, 48000);
    // Times are written as quoted fractions, so Time{1, 2} reads "1/2" and a whole Time{3} reads
    // "3", while the ratio 1 is written 1.0. The prefix stops at the comma after the speed; of the
    // rest only the closing bracket is checked.
    EXPECT_TRUE(
        text.starts_with(R"([12,48000,"1/2","3",{"ratio":1.0,"reverse":true,"keep_pitch":false},)"))
        << text;
    EXPECT_TRUE(text.ends_with("]"));

    // Python 3.11 hashes bytes with SipHash-1-3 under zero keys when PYTHONHASHSEED is 0.
    std::mt19937_64 random(7);
    std::vector<std::string> texts = {text, ""};
    for (int i = 0; i < 6; ++i) {
        // Lengths run from 0 to 199 and each character takes the low byte of a random number, so
        // the texts hold zero bytes and bytes above 127. The fixed seed gives the same texts on
        // each run.
        std::string t(random() % 200, '\0');
        for (char& c : t) c = char(random());
        texts.push_back(t);
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::vector<std::uint8_t> bytes;
        // The key covers the text's length before the text itself, as eight bytes with the lowest
        // first: a text of 150 bytes starts with 150 and seven zeros. Python has to be fed the
        // same prefix or the hashes differ.
        for (int k = 0; k < 8; ++k) bytes.push_back(std::uint8_t(texts[i].size() >> (8 * k)));
        bytes.insert(bytes.end(), texts[i].begin(), texts[i].end());
        const auto file = testing::write_fixture("key" + std::to_string(i) + ".bin", bytes);
        // The bytes go in through a file because a command line could not carry zero bytes.
        // Python's hash is signed, so the remainder by 2**64 turns it into the unsigned value that
        // prerender_key returns.
        const std::string python =
            testing::run(std::string("PYTHONHASHSEED=0 ") + LUMORA_PYTHON +
                         " -c 'import sys;print(hash(sys.stdin.buffer.read())%2**64)' < " +
                         testing::quoted(file));
        EXPECT_EQ(std::to_string(prerender_key(texts[i])) + "\n", python) << i;
    }
}

TEST(Prerender, NearestSampleReader) {
    const media::AudioBuffer mono{{{0, 1, 2, 3, 4, 5, 6, 7}}, 48000};
    // Positions count source samples. Read backwards at ratio 1, the first one is in point plus
    // duration, 1 + 4 = 5, and the next five step down to 0.
    const media::AudioBuffer back = varispeed_read(mono, 6, true, 1, 4, 1);
    EXPECT_EQ(back.channels[0], (std::vector<float>{5, 4, 3, 2, 1, 0}));
    // A mono source fills both output sides.
    EXPECT_EQ(back.channels[1], back.channels[0]);
    // From 0.5 in steps of 2.5 the positions are 0.5, 3, 5.5, 8 and 10.5. A position halfway
    // between two samples takes the lower one, giving 0, 3 and 5; the last two lie past the final
    // sample, number 7, and read as silence.
    const media::AudioBuffer fast = varispeed_read(mono, 5, false, 0.5, 0, 2.5);
    EXPECT_EQ(fast.channels[0], (std::vector<float>{0, 3, 5, 0, 0}));
    const media::AudioBuffer stereo{{{1, 2}, {3, 4}}, 48000};
    EXPECT_EQ(varispeed_read(stereo, 2, false, 0, 0, 1).channels[1], (std::vector<float>{3, 4}));
    // A buffer without channels still gives the requested number of frames, as zeros.
    EXPECT_EQ(varispeed_read(media::AudioBuffer{}, 3, false, 0, 0, 1).channels[0],
              (std::vector<float>{0, 0, 0}));
}

TEST(Prerender, StretchedAndVarispeedRenders) {
    testing::ProjectBuilder b;
    b.media(1, ffmpeg_fixture("tone440.wav",
                              "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=8 "
                              "-af volume=0.5 -c:a pcm_f32le"));
    const auto cache = sound_cache(b);
    // Keep pitch at ratio 2: two seconds of source in one second, at 440 Hz.
    const auto kept =
        *render_clip(job(1, Time{1}, Time{1}, {.ratio = 2, .keep_pitch = true}), *cache, 48000);
    ASSERT_EQ(kept.frames(), 48000u);
    // The first and last 8000 frames are left out, so the edges of the stretched sound do not
    // enter the measurement. The search range includes 880 Hz, where a varispeed render at ratio 2
    // would put the tone, so the check tells the two apart.
    EXPECT_NEAR(
        testing::dominant_hz(std::span(kept.channels[0]).subspan(8000, 32000), 48000, 100, 2000),
        440, 2);
    // Ratio 15 keeping pitch is beyond the stretcher: it plays varispeed, 15 times higher.
    const auto fast =
        *render_clip(job(1, Time{0}, Time{1, 4}, {.ratio = 15, .keep_pitch = true}), *cache, 48000);
    // A quarter of a second at 48000 Hz is 12000 frames; they consume 3.75 of the source's eight
    // seconds. The expected pitch is 440 * 15 = 6600 Hz.
    ASSERT_EQ(fast.frames(), 12000u);
    EXPECT_NEAR(testing::dominant_hz(fast.channels[1], 48000, 1000, 20000), 6600, 10);
    // Without keep pitch at ratio 0.5 the pitch falls an octave.
    const auto slow =
        *render_clip(job(1, Time{0}, Time{1}, {.ratio = 0.5, .keep_pitch = false}), *cache, 48000);
    EXPECT_NEAR(testing::dominant_hz(slow.channels[0], 48000, 50, 2000), 220, 1);
    // A zero duration gives two empty channels.
    const auto none = *render_clip(job(1, Time{0}, Time{0}), *cache, 48000);
    ASSERT_EQ(none.channels.size(), 2u);
    EXPECT_EQ(none.frames(), 0u);
}

TEST(Prerender, ReversedFromTheOutPointWithVolume) {
    testing::ProjectBuilder b;
    // Sample n of the ramp has the value n/48000, so a rendered value tells which source frame it
    // was read from.
    b.media(1,
            ffmpeg_fixture("ramp.wav", "-f lavfi -i aevalsrc=n/48000:s=48000:d=2 -c:a pcm_f32le"));
    const auto cache = sound_cache(b);
    // The span runs from 0.5 to 1 second, so the render starts at source frame 48000 and walks
    // back: output frame 23999 reads frame 48000 - 23999 = 24001.
    PrerenderJob reversed = job(1, Time{1, 2}, Time{1, 2}, {.ratio = 1, .reverse = true});
    document::make_mut(reversed.clip.audio).volume_db = document::Param::number(-6);
    const auto out = *render_clip(reversed, *cache, 48000);
    ASSERT_EQ(out.frames(), 24000u);
    const double g = std::pow(10.0, -6.0 / 20);
    // The first sample is the one at the end of the span, in point plus duration.
    EXPECT_NEAR(out.channels[0][0], 48000 / 48000.0 * g, 1e-5);
    EXPECT_NEAR(out.channels[0][1], 47999 / 48000.0 * g, 1e-5);
    EXPECT_NEAR(out.channels[1][23999], 24001 / 48000.0 * g, 1e-5);
    // -80 dB is held at -60 dB, as for clips played directly.
    document::make_mut(reversed.clip.audio).volume_db = document::Param::number(-80);
    const auto quiet = *render_clip(reversed, *cache, 48000);
    // Source frame 48000 has the value 1, so the output is the gain itself: 10^(-60/20) = 0.001.
    // An unclamped -80 dB would give 0.0001.
    EXPECT_NEAR(quiet.channels[0][0], 1e-3, 1e-7);
}

TEST(Prerender, KeyedPanMovesAcross) {
    testing::ProjectBuilder b;
    b.media(1, ffmpeg_fixture("dc.wav", "-f lavfi -i aevalsrc=0.25:s=48000:d=3 -c:a pcm_f32le"));
    const auto cache = sound_cache(b);
    PrerenderJob panned = job(1, Time{0}, Time{2});
    auto& audio = document::make_mut(panned.clip.audio);
    audio.pan.set_key({.time = Time{0}, .value = -1.0});
    audio.pan.set_key({.time = Time{2}, .value = 1.0});
    const auto out = *render_clip(panned, *cache, 48000);
    ASSERT_EQ(out.frames(), 96000u);
    // Full pan raises one side by the square root of two and silences the other, while the centre
    // leaves both at 0.25. The summed power stays the same: 0.354 squared is 0.125, and so is
    // twice 0.25 squared.
    const float loud = 0.25f * std::sqrt(2.0f);
    EXPECT_NEAR(out.channels[0][0], loud, 1e-5);
    EXPECT_NEAR(out.channels[1][0], 0, 1e-5);
    // Frame 48000 is one second in, halfway between the keys at -1 and 1, so the pan there is 0.
    EXPECT_NEAR(out.channels[0][48000], 0.25, 1e-5);
    EXPECT_NEAR(out.channels[1][48000], 0.25, 1e-5);
    // The last frame falls one short of the key at two seconds, so the pan is a hair below 1 and
    // the tolerance is wider.
    EXPECT_NEAR(out.channels[1][95999], loud, 1e-4);
}

TEST(Prerender, SilenceWithoutSoundAndTheStore) {
    testing::ProjectBuilder b;
    b.media(1, ffmpeg_fixture("dc.wav", "-f lavfi -i aevalsrc=0.25:s=48000:d=3 -c:a pcm_f32le"));
    // The budget is one second of stereo float samples, 384000 bytes. The half-second render needs
    // 192000 and fits; the two-second one needs 768000.
    const auto cache = sound_cache(b, 48000 * 2 * 4);
    CollectedSound collected;
    collected.session = AudioSession::make(48000);
    // The project has no media 5 and no media 9. A missing source is left out of the table, a job
    // on missing media renders as silence of the clip's length, and the load succeeds in both
    // cases.
    collected.sources = {1, 5};
    collected.prerender = {job(9, Time{0}, Time{1, 2}), job(1, Time{0}, Time{2})};
    // Without its own id this job would share a table entry with the first.
    collected.prerender[1].id = prerender_id_base + 1;
    collected.prerender[0].clip.speed.reverse = true;
    collected.prerender[1].clip.speed.reverse = true;
    SourceTable table;
    ASSERT_TRUE(mix_sequence_audio(collected, *cache, table));
    EXPECT_TRUE(table.sounds.contains(1));
    EXPECT_FALSE(table.sounds.contains(5));
    const auto silent = table.sounds.at(prerender_id_base);
    ASSERT_EQ(silent->frames(), 24000u);
    EXPECT_EQ(silent->channels[0], std::vector<float>(24000, 0.0f));
    auto& store = cache->rendered_clips();
    // Silence is kept like any other render, under the hash of its key text.
    EXPECT_TRUE(store.get(prerender_key(prerender_key_text(collected.prerender[0], 48000))));
    // Two seconds of stereo is beyond this store's budget: played, not kept.
    EXPECT_EQ(table.sounds.at(prerender_id_base + 1)->frames(), 96000u);
    EXPECT_FALSE(store.get(prerender_key(prerender_key_text(collected.prerender[1], 48000))));
    // The second time the kept render is the same buffer.
    SourceTable again;
    ASSERT_TRUE(mix_sequence_audio(collected, *cache, again));
    EXPECT_EQ(again.sounds.at(prerender_id_base), silent);
}

// A clip loaded again finds its render in the store, also from a new record of the same volume
// and pan; an edit to anything its key names renders it anew, as the edited clip sounds.
TEST(Prerender, AnEditToWhatTheKeyNamesRendersTheClipAnew) {
    testing::ProjectBuilder b;
    b.media(1, ffmpeg_fixture("music3.wav", testing::test_sound(48000, 2, 3) + " -c:a pcm_f32le"));
    b.media(2, ffmpeg_fixture("dc.wav", "-f lavfi -i aevalsrc=0.25:s=48000:d=3 -c:a pcm_f32le"));
    const auto cache = sound_cache(b);
    // Each call starts with an empty table, so two calls can return the same buffer only through
    // the store in the cache. The job id is the same throughout and cannot tell the renders apart;
    // only the key does.
    const auto loaded = [&](const PrerenderJob& j) {
        CollectedSound collected;
        collected.session = AudioSession::make(48000);
        collected.prerender = {j};
        SourceTable table;
        EXPECT_TRUE(mix_sequence_audio(collected, *cache, table));
        return table.sounds.at(j.id);
    };
    PrerenderJob keyed = job(1, Time{0}, Time{2});
    document::make_mut(keyed.clip.audio).volume_db.set_key({.time = Time{1}, .value = -6.0});
    const media::SharedAudio first = loaded(keyed);
    EXPECT_EQ(loaded(keyed), first);
    PrerenderJob same = keyed;
    // Copies the volume and pan into a separate record with equal contents, so the key has to come
    // from the values and not from which record holds them.
    same.clip.audio = document::share(document::ClipAudio(*keyed.clip.audio));
    EXPECT_EQ(loaded(same), first);

    struct Edit {
        const char* name;
        std::function<void(PrerenderJob&)> edit;
    };
    // Each edit changes one thing the key must cover. The media edit sets only the job's own field
    // and leaves the clip's source at 1, so the key has to follow the job.
    const Edit edits[] = {
        {"volume",
         [](PrerenderJob& j) {
             document::make_mut(j.clip.audio).volume_db.set_key({.time = Time{1}, .value = -12.0});
         }},
        {"pan",
         [](PrerenderJob& j) {
             document::make_mut(j.clip.audio).pan = document::Param::number(0.5);
         }},
        {"speed",
         [](PrerenderJob& j) {
             j.clip.speed = {.ratio = 0.5, .reverse = false, .keep_pitch = false};
         }},
        {"reverse", [](PrerenderJob& j) { j.clip.speed.reverse = true; }},
        {"in point",
         [](PrerenderJob& j) {
             j.clip.source_in = Time{1, 2};
         }},
        {"duration", [](PrerenderJob& j) { j.clip.duration = Time{1}; }},
        {"media", [](PrerenderJob& j) { j.media = 2; }},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        // Starts from the unedited job each time, so the edits do not add up.
        PrerenderJob edited = keyed;
        e.edit(edited);
        const media::SharedAudio sound = loaded(edited);
        EXPECT_NE(sound, first);
        const auto whole = render_clip(edited, *cache, 48000);
        ASSERT_TRUE(whole);
        // A different buffer alone would not prove the right sound, so the samples are compared
        // with a direct render of the edited job.
        EXPECT_EQ(sound->channels, whole->channels);
    }
    // The edits have neither changed the original job's audio record through the copies nor
    // displaced its render from the store.
    EXPECT_EQ(loaded(keyed), first);
}

TEST(Prerender, HugeClipsFailWithTheMixdownsLimit) {
    // Each render would hold more than a mixdown may; before, its buffer was sized without
    // bound and the allocation ended the program.
    testing::ProjectBuilder b;
    b.media(1, ffmpeg_fixture("dc.wav", "-f lavfi -i aevalsrc=0.25:s=48000:d=3 -c:a pcm_f32le"));
    const auto cache = sound_cache(b);
    // Sixty thousand million seconds, about 2.9e15 frames at 48000 Hz. The source lasts three
    // seconds, so the limit has to follow from the requested duration and not from the sound
    // available.
    const Time minutes_1e9{60'000'000'000};
    struct Case {
        const char* name;
        Time duration;
        document::Speed speed;
        bool keyed;
    };
    // INT64_MAX seconds times 48000 does not fit a 64-bit frame count, so the size must be checked
    // before it is converted to an integer. The last case asks for 115.2 million frames of output
    // but ten times as many of source, 1.152 thousand million.
    const Case cases[] = {
        {"reversed", minutes_1e9, {.ratio = 1, .reverse = true}, false},
        {"keyed volume", minutes_1e9, {}, true},
        {"beyond every double", Time{INT64_MAX}, {.ratio = 1, .reverse = true}, false},
        // 40 minutes at ten times, keeping pitch: the read before the stretch passes the limit.
        {"pitch-kept read", Time{2400}, {.ratio = 10, .keep_pitch = true}, false},
    };
    for (const Case& c : cases) {
        PrerenderJob huge = job(1, Time{0}, c.duration, c.speed);
        if (c.keyed) {
            auto& audio = document::make_mut(huge.clip.audio);
            audio.volume_db.set_key({.time = Time{0}, .value = 0.0});
            audio.volume_db.set_key({.time = Time{1}, .value = -6.0});
        }
        const auto out = render_clip(huge, *cache, 48000);
        ASSERT_FALSE(out) << c.name;
        EXPECT_EQ(out.error().text(), "over a limit: too much audio to hold in memory") << c.name;

        CollectedSound collected;
        collected.session = AudioSession::make(48000);
        collected.prerender = {huge};
        SourceTable table;
        // The same failure must come through the whole load as a limit error, unlike missing
        // media, which turns into silence.
        const auto mixed = mix_sequence_audio(collected, *cache, table);
        ASSERT_FALSE(mixed) << c.name;
        EXPECT_EQ(mixed.error().kind(), base::AudioErrorKind::Limit) << c.name;
    }
}

TEST(Prerender, RenderIdsStayApartFromMediaIds) {
    // Media at the first pre-render ids, played directly, beside a reversed clip of other media.
    testing::ProjectBuilder b;
    const std::uint64_t base_id = prerender_id_base;
    b.media(base_id,
            ffmpeg_fixture("dc.wav", "-f lavfi -i aevalsrc=0.25:s=48000:d=3 -c:a pcm_f32le"));
    b.media(base_id + 1, ffmpeg_fixture("dc.wav", ""));
    b.media(5,
            ffmpeg_fixture("ramp.wav", "-f lavfi -i aevalsrc=n/48000:s=48000:d=2 -c:a pcm_f32le"));
    document::Track direct = b.track(10);
    b.place(direct, b.media_clip(100, base_id, Time{0}, Time{1}));
    document::Track reversed = b.track(11);
    document::Clip back = b.media_clip(101, 5, Time{0}, Time{1});
    back.speed.reverse = true;
    b.place(reversed, std::move(back));
    const CollectedSound collected =
        collect_sequence_sound(b.project, b.tracks({direct, reversed}), 48000);
    ASSERT_EQ(collected.prerender.size(), 1u);
    // The two media occupy the first two pre-render ids, so the reversed clip gets the next free
    // one.
    EXPECT_EQ(collected.prerender[0].id, base_id + 2);
    const auto cache = sound_cache(b);
    SourceTable table;
    ASSERT_TRUE(mix_sequence_audio(collected, *cache, table));
    // The constant 0.25 shows that the direct media kept its entry. The reversed ramp starts at
    // source frame 48000, whose value is 1, so the two sounds cannot be mistaken for each other.
    EXPECT_EQ(table.sounds.at(base_id)->channels[0][100], 0.25f);
    EXPECT_NEAR(table.sounds.at(base_id + 2)->channels[0][0], 1.0, 1e-5);
}

}  // namespace
}  // namespace audio
