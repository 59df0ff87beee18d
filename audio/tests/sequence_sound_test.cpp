// Collecting a sequence's sound into a description: track settings, ducking, chains, nested
// sequences, transitions as fades and the clips that are pre-rendered.

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <gtest/gtest.h>

#include "audio/mixdown/collect_sequence_sound.hpp"
#include "base/json_write.hpp"
#include "document/audio_effect.hpp"
#include "sequence_fixtures.hpp"

namespace audio {
namespace {

using base::Time;
using document::Clip;
using document::Track;
using testing::ProjectBuilder;

// Out-of-range track settings are pulled into range, not refused, and the session numbers its
// tracks and clips itself instead of taking the document's ids.
TEST(SequenceSound, TrackSettingsAndIdentifiers) {
    ProjectBuilder b;
    b.media(7, "a.wav");
    Track t = b.track(10);
    t.volume_db = 30;
    t.pan = -3;
    // Muting a track of the top level only sets the flag: its two clips are still collected. A
    // muted track inside a nested sequence is left out instead.
    t.muted = true;
    t.role = document::TrackRole::Music;
    b.place(t, b.media_clip(100, 7, Time{1}, Time{2}));
    b.place(t, b.media_clip(101, 7, Time{5}, Time{1}));
    const auto sound = collect_sequence_sound(b.project, b.tracks({t}), 48000);
    ASSERT_EQ(sound.session.tracks->size(), 1u);
    const SessionTrack& s = *sound.session.tracks->at(0);
    // The track takes id 2 and its clips 3 and 4, which leaves 5 as the next free id. The
    // document's track id, 10, survives in `track_ids`, the way back from a session track to its
    // document track.
    EXPECT_EQ(s.id, 2u);
    EXPECT_EQ(s.levels.volume_db, 12.0f);
    EXPECT_EQ(s.levels.pan, -1.0f);
    EXPECT_TRUE(s.muted);
    EXPECT_EQ(s.role, SessionRole::Music);
    ASSERT_EQ(s.clips->size(), 2u);
    EXPECT_EQ(s.clips->at(0)->id, 3u);
    EXPECT_EQ(s.clips->at(0)->start, 48000u);
    EXPECT_EQ(s.clips->at(0)->length, 96000u);
    EXPECT_EQ(s.clips->at(1)->id, 4u);
    EXPECT_EQ(sound.session.next_id, 5u);
    // Two clips play media 7, but it is listed once, here and in the session's media.
    EXPECT_EQ(sound.sources, std::vector<std::uint64_t>{7});
    EXPECT_EQ(sound.track_ids, std::vector<std::uint64_t>{10});
    ASSERT_EQ(sound.session.media->size(), 1u);
    EXPECT_EQ(sound.session.media->at(0)->id, 7u);
}

// Only a number above zero ducks, and the depth is held to 40 dB, so 55 gives 40. Zero, negative
// numbers, strings and booleans count as no ducking, the same as a track without the entry.
TEST(SequenceSound, DuckingDepth) {
    struct Case {
        base::JsonValue value;
        std::optional<float> depth;
    };
    const Case cases[] = {
        {base::JsonValue::number(55), 40.0f},   {base::JsonValue::integer(-3), std::nullopt},
        {base::JsonValue("6"), std::nullopt},   {base::JsonValue::integer(0), std::nullopt},
        {base::JsonValue::number(12.5), 12.5f}, {base::JsonValue::integer(40), 40.0f},
        {base::JsonValue(true), std::nullopt},
    };
    for (const Case& c : cases) {
        Track t = Track::create(1, document::TrackKind::Audio, "A");
        t.extras.insert("duck_db", c.value);
        EXPECT_EQ(track_duck_db(t), c.depth) << base::write_json(c.value);
    }
    EXPECT_EQ(track_duck_db(Track::create(1, document::TrackKind::Audio, "A")), std::nullopt);
}

TEST(SequenceSound, TheFirstEightEffectsOfTheChain) {
    ProjectBuilder b;
    Track t = b.track(1);
    base::JsonArray chain;
    // The gains are 0 to 9 dB, each equal to its place in the chain. The eighth effect kept must
    // therefore read 7 dB, which shows that the cut drops the end and keeps the order.
    for (int i = 0; i < 10; ++i)
        chain.push_back(document::write_audio_effect(document::Gain{.db = float(i)}));
    t.extras.insert("effects", chain);
    auto sound = collect_sequence_sound(b.project, b.tracks({t}), 48000);
    const auto& effects = sound.session.tracks->at(0)->effects;
    ASSERT_EQ(effects.size(), 8u);
    EXPECT_EQ(std::get<document::Gain>(effects[7].settings).db, 7.0f);
    // The bad entry lands at index 10, beyond the eight effects that are kept, and still empties
    // the chain. The whole list has to be read before it is cut, or this fault would go unseen.
    chain.push_back(base::JsonValue("not an effect"));
    t.extras.insert("effects", chain);
    sound = collect_sequence_sound(b.project, b.tracks({t}), 48000);
    EXPECT_TRUE(sound.session.tracks->at(0)->effects.empty());
}

// A clip stays with the session when stretch, pitch and gain can express its settings; otherwise
// it is pre-rendered. Stretch is one over the ratio, so ratio 2 gives 0.5. Without keep pitch the
// shift is 12 * log2(ratio) semitones: 12 for ratio 2, 36 for ratio 8 and about 38 for ratio 9,
// which is past the limit of 36.
TEST(SequenceSound, SpeedVolumeAndPanDecideThePreRender) {
    // The fields up to `keyed` set up the clip, and those from `prerendered` on are the expected
    // result. Pre-rendered rows expect stretch 1, pitch 0 and gain 0 even where the clip has a
    // speed or -6 dB: the session must not apply on top what belongs to the render.
    struct Case {
        const char* what;
        double ratio;
        bool reverse, keep_pitch;
        double volume_db, pan;
        bool keyed;
        bool prerendered;
        double stretch;
        float pitch, gain_db;
    };
    // With keep pitch only the stretch decides. Ratio 12 gives 0.083, below the lowest stretch of
    // 0.1, and ratio 0.05 gives 20, above the highest of 10.
    const Case cases[] = {
        {"ratio 2", 2, false, false, -6, 0, false, false, 0.5, 12, -6},
        {"ratio 2 keeping pitch", 2, false, true, 0, 0, false, false, 0.5, 0, 0},
        {"reversed", 1, true, true, -6, 0, false, true, 1, 0, 0},
        {"keyed volume", 1, false, true, 0, 0, true, true, 1, 0, 0},
        // Beyond the graph's stretch range, and beyond 36 semitones without keep pitch.
        {"ratio 12", 12, false, true, 0, 0, false, true, 1, 0, 0},
        {"ratio 0.05", 0.05, false, true, 0, 0, false, true, 1, 0, 0},
        {"ratio 9 without keep pitch", 9, false, false, 0, 0, false, true, 1, 0, 0},
        {"ratio 8 without keep pitch", 8, false, false, 0, 0, false, false, 0.125, 36, 0},
        // A constant pan that is not centred.
        {"pan -0.5", 1, false, true, 0, -0.5, false, true, 1, 0, 0},
        // The volume is held to the range edits and the inspector use.
        {"-80 dB", 1, false, true, -80, 0, false, false, 1, 0, -60},
        {"30 dB", 1, false, true, 30, 0, false, false, 1, 0, 24},
    };
    for (const Case& c : cases) {
        // A new builder for each row keeps the rows apart, so a pre-rendered clip takes the first
        // id, `prerender_id_base`, each time.
        ProjectBuilder b;
        b.media(7, "a.wav");
        Track t = b.track(1);
        Clip clip = b.media_clip(50, 7, Time{0}, Time{1});
        clip.speed = {.ratio = c.ratio, .reverse = c.reverse, .keep_pitch = c.keep_pitch};
        auto& audio = document::make_mut(clip.audio);
        audio.volume_db = document::Param::number(c.volume_db);
        audio.pan = document::Param::number(c.pan);
        // The key is added after the constant is set, since assigning a new `Param` later would
        // drop it.
        if (c.keyed) audio.volume_db.set_key({.time = Time{1}, .value = -3.0});
        b.place(t, clip);
        const auto sound = collect_sequence_sound(b.project, b.tracks({t}), 48000);
        const SessionClip& s = *sound.session.tracks->at(0)->clips->at(0);
        EXPECT_EQ(sound.prerender.size(), c.prerendered ? 1u : 0u) << c.what;
        EXPECT_EQ(s.media, c.prerendered ? prerender_id_base : 7u) << c.what;
        EXPECT_DOUBLE_EQ(s.stretch, c.stretch) << c.what;
        EXPECT_FLOAT_EQ(s.pitch, c.pitch) << c.what;
        EXPECT_FLOAT_EQ(s.gain_db, c.gain_db) << c.what;
    }
}

// A transition of one second covers half a second, 24000 frames, on each side of the cut. Both
// clips grow into the other's side where their media allows it, and fade over the 48000 frames
// they share.
TEST(SequenceSound, CrossDissolveOverlapsTheClips) {
    // Clip 1 ends at 2 s; clip 2 starts there with an in point of 3 s (enough for half the
    // dissolve), clip 3 ends at 6 s and clip 4 starts there with an in point of 0.
    ProjectBuilder b;
    b.media(7, "a.wav");
    Track t = b.track(1);
    b.place(t, b.media_clip(1, 7, Time{0}, Time{2}));
    Clip second = b.media_clip(2, 7, Time{2}, Time{2});
    // The incoming clip can begin early only as far as its in point reaches. Three seconds leave
    // room for the half second needed, so its source offset becomes 144000 - 24000 = 120000.
    second.source_in = Time{3};
    b.place(t, second);
    b.place(t, b.media_clip(3, 7, Time{4}, Time{2}));
    b.place(t, b.media_clip(4, 7, Time{6}, Time{2}));
    b.transition(t, Time{2}, Time{1}, document::TransitionType::CrossDissolve);
    b.transition(t, Time{6}, Time{1}, document::TransitionType::CrossFade);
    // The wipe is added last although it lies between the other two, so the transitions are not in
    // time order either.
    b.transition(t, Time{4}, Time{1}, document::TransitionType::Wipe);
    const auto sound = collect_sequence_sound(b.project, b.tracks({t}), 48000);
    const auto& clips = *sound.session.tracks->at(0)->clips;
    ASSERT_EQ(clips.size(), 4u);
    EXPECT_EQ(clips[0]->length, 96000u + 24000u);
    EXPECT_EQ(clips[0]->fade_out.frames, 48000u);
    EXPECT_EQ(clips[1]->start, 96000u - 24000u);
    EXPECT_EQ(clips[1]->source_offset, 3 * 48000u - 24000u);
    // The clip grows at its head only. The wipe at its end adds neither length nor fade.
    EXPECT_EQ(clips[1]->length, 96000u + 24000u);
    EXPECT_EQ(clips[1]->fade_in.frames, 48000u);
    EXPECT_EQ(clips[1]->fade_out.frames, 0u);  // a wipe leaves the sound alone
    EXPECT_EQ(clips[2]->fade_out.frames, 48000u);
    // An in point of 0 leaves no sound before the cut. The clip keeps its start at 6 s and fades
    // in over the 24000 frames after it, while the outgoing clip still fades over the full 48000.
    EXPECT_EQ(clips[3]->start, 6 * 48000u);
    EXPECT_EQ(clips[3]->fade_in.frames, 24000u);
    EXPECT_EQ(clips[3]->fade_in.curve, FadeCurve::Sine);
}

TEST(SequenceSound, NestedSequencesUnfold) {
    // Inner: a clip of media 7 from 1 s for 4 s. Outer placement at 10 s with an in point of
    // 2 s for 2 s: the inner clip sounds from 10 s for 2 s, from its own second 1.
    ProjectBuilder b;
    b.media(7, "a.wav");
    Track inner = b.track(20);
    b.place(inner, b.media_clip(21, 7, Time{1}, Time{4}));
    Track muted_inner = b.track(22);
    // Unmuted, this track would add a second clip, as its nine seconds cover the whole part that
    // the placement plays.
    muted_inner.muted = true;
    b.place(muted_inner, b.media_clip(23, 7, Time{0}, Time{9}));
    b.sequence(30, {inner, muted_inner});
    Track outer = b.track(1);
    Clip nest = b.sequence_clip(2, 30, Time{10}, Time{2});
    nest.source_in = Time{2};
    b.place(outer, nest);
    // At 1000 frames a second the expected numbers read as milliseconds.
    const auto sound = collect_sequence_sound(b.project, b.tracks({outer}), 1000);
    // The inner clips land directly on the outer track's session track; nesting adds no track of
    // its own.
    const auto& clips = *sound.session.tracks->at(0)->clips;
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0]->start, 10000u);
    EXPECT_EQ(clips[0]->length, 2000u);
    // The placement shows the inner seconds 2 to 4, and the inner clip begins at 1. One second of
    // its head is cut off, which moves the source offset to 1000 frames.
    EXPECT_EQ(clips[0]->source_offset, 1000u);
}

// Both placements unfold the same inner clip 21, but the first plays its second 0 to 1 and the
// second plays 2 to 3. Pre-renders kept by clip id alone would give both placements the same
// sound.
TEST(SequenceSound, OneNestedSequenceTwiceKeepsTwoPreRenders) {
    ProjectBuilder b;
    b.media(7, "a.wav");
    Track inner = b.track(20);
    Clip reversed = b.media_clip(21, 7, Time{0}, Time{4});
    // Reversing is what forces the pre-render; a plain clip would use media 7 directly.
    reversed.speed.reverse = true;
    b.place(inner, reversed);
    b.sequence(30, {inner});
    Track outer = b.track(1);
    b.place(outer, b.sequence_clip(2, 30, Time{0}, Time{1}));
    Clip later = b.sequence_clip(3, 30, Time{5}, Time{1});
    later.source_in = Time{2};
    b.place(outer, later);
    const auto sound = collect_sequence_sound(b.project, b.tracks({outer}), 1000);
    ASSERT_EQ(sound.prerender.size(), 2u);
    EXPECT_EQ(sound.prerender[0].id, prerender_id_base);
    EXPECT_EQ(sound.prerender[1].id, prerender_id_base + 1);
    EXPECT_EQ(sound.prerender[0].clip.source_in, Time{0});
    EXPECT_EQ(sound.prerender[1].clip.source_in, Time{2});
    const auto& clips = *sound.session.tracks->at(0)->clips;
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_NE(clips[0]->media, clips[1]->media);
    // The two entries are the pre-renders. Media 7 is reached only through them and needs no entry
    // of its own.
    EXPECT_EQ(sound.session.media->size(), 2u);
}

// Transitions must be matched to clips of their own track, at their own level. A search by frame
// alone over the unfolded clips would find three clips that touch frame 2000.
TEST(SequenceSound, InnerTransitionsLeaveOuterClipsAlone) {
    // The outer track has a clip ending at 2 s; the nested sequence placed at 2 s has a cross
    // dissolve at its own 0 s, which maps to the same frame, and a sibling track whose clip
    // begins there too.
    ProjectBuilder b;
    b.media(7, "a.wav");
    Track inner = b.track(20);
    b.place(inner, b.media_clip(21, 7, Time{0}, Time{2}));
    // At the start of the sequence there is no outgoing clip, so only the incoming one can fade.
    b.transition(inner, Time{0}, Time{1}, document::TransitionType::CrossDissolve);
    Track sibling = b.track(22);
    b.place(sibling, b.media_clip(23, 7, Time{0}, Time{2}));
    b.sequence(30, {inner, sibling});
    Track outer = b.track(1);
    b.place(outer, b.media_clip(2, 7, Time{0}, Time{2}));
    b.place(outer, b.sequence_clip(3, 30, Time{2}, Time{2}));
    const auto sound = collect_sequence_sound(b.project, b.tracks({outer}), 1000);
    const auto& clips = *sound.session.tracks->at(0)->clips;
    ASSERT_EQ(clips.size(), 3u);
    EXPECT_EQ(clips[0]->length, 2000u);  // the outer clip
    EXPECT_EQ(clips[0]->fade_out.frames, 0u);
    // Half of the second's dissolve, 500 frames, lies after the cut. The in point of 0 leaves
    // nothing to play before it.
    EXPECT_EQ(clips[1]->fade_in.frames, 500u);  // the inner clip, at its media's start
    EXPECT_EQ(clips[2]->fade_in.frames, 0u);    // the sibling's
}

TEST(SequenceSound, SelfNestingStopsAtEightLevels) {
    // Sequence 30 plays a clip at 0 s and itself from 1 s on: each level sounds one second
    // later, down to the eighth; the ninth is silent.
    ProjectBuilder b;
    b.media(7, "a.wav");
    Track self = b.track(20);
    b.place(self, b.media_clip(21, 7, Time{0}, Time{1}));
    // Twenty seconds are far more than eight levels use. A ninth level would start at 8 s, still
    // inside the clip, so it is the depth limit that ends the nesting and not a lack of time.
    b.place(self, b.sequence_clip(22, 30, Time{1}, Time{20}));
    b.sequence(30, {self});
    Track top = b.track(1);
    b.place(top, b.sequence_clip(2, 30, Time{0}, Time{20}));
    const auto sound = collect_sequence_sound(b.project, b.tracks({top}), 1000);
    const auto& clips = *sound.session.tracks->at(0)->clips;
    ASSERT_EQ(clips.size(), 8u);
    // Each level adds its one second offset to that of the level above: 0, 1000, 2000 and on to
    // 7000.
    for (std::uint64_t i = 0; i < 8; ++i) EXPECT_EQ(clips[i]->start, 1000 * i);
}

// Each clip is silent for a different reason: unknown media, an image, an unknown sequence, a
// disabled clip and a colour. None of them is an error; the track stays in the session with no
// clips.
TEST(SequenceSound, SkipsWhatTheProjectDoesNotHold) {
    ProjectBuilder b;
    b.media(7, "a.wav");
    b.media(8, "b.png", document::MediaKind::Image);
    Track t = b.track(1);
    b.place(t, b.media_clip(1, 99, Time{0}, Time{1}));
    b.place(t, b.media_clip(2, 8, Time{1}, Time{1}));
    b.place(t, b.sequence_clip(3, 77, Time{2}, Time{1}));
    Clip off = b.media_clip(4, 7, Time{3}, Time{1});
    off.enabled = false;
    b.place(t, off);
    Clip colour = Clip::create(5, document::ColorSource{}, Time{4}, Time{1});
    b.place(t, colour);
    const auto sound = collect_sequence_sound(b.project, b.tracks({t}), 48000);
    EXPECT_TRUE(sound.session.tracks->at(0)->clips->empty());
    // Media 7 exists and has sound, but its one clip is disabled, so it must not be listed as
    // needed.
    EXPECT_TRUE(sound.sources.empty());
}

}  // namespace
}  // namespace audio
