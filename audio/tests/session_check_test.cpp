// The description's check: one row per rule, in the order the rules run, each with one fault;
// acceptance at every bound; the role mapping and the parameter ids.

// Descriptions are written with designated initializers naming only the fields that matter.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "audio/session/session_check.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "audio/effects/effect_params.hpp"
#include "audio/session/audio_session.hpp"

namespace audio {
namespace {

using document::make_mut;
using Edit = std::function<void(AudioSession&)>;

// NaN compares false with any number, so a check written as "below the minimum or above the
// maximum" would let it pass. The rows that use it make sure it is refused.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// One stereo track with one clip of media 7, one bus (id 100), one media entry: all valid.
AudioSession valid_session() {
    // The rows below start from this session and change one thing, so it has to pass the check
    // itself. The bus, track, clip and media ids differ, which keeps an edit that uses the wrong
    // kind of id from passing by chance.
    AudioSession s = AudioSession::make(48000);
    s.add_media({.id = 7});
    s.add_bus({.id = 100, .name = "bus"});
    s.add_track({.id = 1, .name = "track", .channels = 2});
    // The first argument is the track's index, not its id: the track at index 0 has id 1.
    s.add_clip(0, {.id = 11, .media = 7, .start = 0, .length = 1000});
    return s;
}

// Two steps are needed because the list and the track are shared separately; each `make_mut` gives
// a version that this session may write. Use the reference at once: after the session is copied, a
// write through an old reference would show in the copy too.
SessionTrack& track0(AudioSession& s) {
    return make_mut(make_mut(s.tracks)[0]);
}
SessionBus& bus0(AudioSession& s) {
    return make_mut(make_mut(s.buses)[0]);
}
// Goes through `track0`, so the track list, the track, its clip list and the clip all become
// writable in turn. The session must have a track with a clip, as the indexing is unchecked.
SessionClip& clip0(AudioSession& s) {
    return make_mut(make_mut(track0(s).clips)[0]);
}

// The first setting of each kind past its range, or a switch-only kind made wrong another way.
std::vector<std::pair<std::string, document::AudioEffect>> out_of_range_effects() {
    using namespace document;
    // Fields that are not named keep their defaults, and the field order test below checks that
    // the defaults of each kind are in range. The named setting is therefore the only fault in its
    // effect.
    return {
        {"gain", Gain{.db = 24.5f}},
        {"remove_dc", RemoveDc{.cutoff_hz = 0.5f}},
        {"equalizer", Equalizer{.high_pass_hz = 5}},
        {"graphic_eq", GraphicEq{.b31 = -25}},
        {"filter", Filter{.freq_hz = 5}},
        {"compressor", Compressor{.threshold_db = -81}},
        {"limiter", Limiter{.ceiling_db = 0.5f}},
        {"gate", Gate{.threshold_db = -97}},
        {"de_esser", DeEsser{.freq_hz = 1999}},
        {"leveler", Leveler{.target_db = -41}},
        {"hum_removal", HumRemoval{.mains_hz = 49}},
        {"hum_removal harmonics", HumRemoval{.harmonics = 21}},
        {"reverb", Reverb{.room = 1.5f}},
        {"echo", Echo{.delay_ms = 0.5f}},
        {"chorus", Chorus{.rate_hz = 0.001f}},
        {"chorus voices", Chorus{.voices = 0}},
        {"flanger", Flanger{.rate_hz = 11}},
        {"phaser", Phaser{.rate_hz = 0}},
        {"phaser stages", Phaser{.stages = 13}},
        {"distortion", Distortion{.drive_db = -1}},
        {"channel_mixer", ChannelMixer{.width = 2.5f}},
        {"pitch_shift", PitchShift{.semitones = 25}},
        {"not a number", Gain{.db = kNaN}},
    };
}

// `text` is the complete message and is compared whole, so changing the wording of an error means
// changing its row here.
struct Row {
    std::string name;
    Edit edit;
    std::string text;
};

// The list is joined from three parts, the rules before the effects, one row for each bad effect
// and the rules after them, so that the rows follow the order of the check.
std::vector<Row> fault_rows() {
    std::vector<Row> rows = {
        {"rate", [](AudioSession& s) { s.sample_rate = 999; }, "over a limit: sample rate 999 Hz"},
        {"tracks",
         [](AudioSession& s) {
             // Adds 512 tracks to the one already there, 513 in all and one over the limit. The
             // ids start at 2 so that no id repeats and the count is the only fault.
             for (std::uint64_t i = 2; i <= 513; ++i) s.add_track({.id = i});
         },
         "over a limit: too many tracks"},
        {"buses",
         [](AudioSession& s) {
             // Ids 201 to 264 stay clear of bus 100, and with it make 65 buses.
             for (std::uint64_t i = 1; i <= 64; ++i) s.add_bus({.id = 200 + i});
         },
         "over a limit: too many buses"},
        {"media",
         [](AudioSession& s) {
             // The entry from `valid_session` counts too, so 20000 more make 20001.
             for (std::uint64_t i = 0; i < 20000; ++i) s.add_media({.id = 1000 + i});
         },
         "over a limit: too many media files"},
        {"markers",
         [](AudioSession& s) {
             // The session starts without markers, so the loop runs to 20000 inclusive to reach
             // 20001.
             for (int i = 0; i <= 20000; ++i) s.add_marker({});
         },
         "over a limit: too many markers"},
        {"bus ids", [](AudioSession& s) { s.add_bus({.id = 100}); },
         "damaged audio data: two buses share an id"},
        {"track ids", [](AudioSession& s) { s.add_track({.id = 1}); },
         "damaged audio data: two tracks share an id"},
        {"channels 3", [](AudioSession& s) { track0(s).channels = 3; },
         "damaged audio data: tracks are mono or stereo"},
        {"channels 0", [](AudioSession& s) { track0(s).channels = 0; },
         "damaged audio data: tracks are mono or stereo"},
        {"track name", [](AudioSession& s) { track0(s).name = std::string(1001, 'a'); },
         "over a limit: track name too long"},
        {"track output", [](AudioSession& s) { track0(s).output = 5; },
         "damaged audio data: a track goes to a missing bus"},
        {"effects",
         [](AudioSession& s) { track0(s).effects.resize(33, {.settings = document::Gain{}}); },
         "over a limit: too many effects in one rack"},
        {"sends", [](AudioSession& s) { track0(s).sends.resize(17, {.bus = 100}); },
         "over a limit: too many sends"},
        {"send bus", [](AudioSession& s) { track0(s).sends.push_back({.bus = 5}); },
         "damaged audio data: a send goes to a missing bus"},
        {"send level",
         [](AudioSession& s) { track0(s).sends.push_back({.bus = 100, .level_db = 25}); },
         "damaged audio data: send level out of range"},
        {"send lane",
         [](AudioSession& s) {
             // The fixed level keeps its default; the fault is in the one point of the lane, just
             // under the lowest level of -144 dB. Lanes have to be checked point by point as well
             // as the fixed value.
             track0(s).sends.push_back({.bus = 100, .level_lane = {{.value = -145}}});
         },
         "damaged audio data: send level out of range"},
    };
    // The lambda captures the effect by value, because the vector it comes from is gone when the
    // loop ends and the rows are run later.
    for (auto& [name, effect] : out_of_range_effects())
        rows.push_back(
            {"effect " + name,
             [effect](AudioSession& s) { track0(s).effects.push_back({.settings = effect}); },
             "damaged audio data: effect setting out of range"});
    const std::vector<Row> rest = {
        {"effect lane NaN",
         [](AudioSession& s) {
             // The gain itself is valid and only its automation holds the NaN. The 0 is the
             // parameter id, which is the field's position in the record, here the gain's first
             // field.
             track0(s).effects.push_back(
                 {.settings = document::Gain{}, .automation = {{0, {{.value = kNaN}}}}});
         },
         "damaged audio data: effect setting out of range"},
        {"volume", [](AudioSession& s) { track0(s).levels.volume_db = 25; },
         "damaged audio data: volume or pan out of range"},
        {"pan", [](AudioSession& s) { track0(s).levels.pan = 1.5f; },
         "damaged audio data: volume or pan out of range"},
        {"pan lane", [](AudioSession& s) { track0(s).levels.pan_lane = {{.value = -1.5f}}; },
         "damaged audio data: volume or pan out of range"},
        {"ducking", [](AudioSession& s) { track0(s).ducking = 61; },
         "damaged audio data: ducking out of range"},
        {"clips",
         [](AudioSession& s) {
             auto& clips = make_mut(track0(s).clips);
             // The list holds shared pointers, so the 200001 entries all refer to one clip and the
             // row stays cheap.
             clips.resize(200001, clips[0]);
         },
         "over a limit: too many clips"},
        {"clip media", [](AudioSession& s) { clip0(s).media = 8; },
         "damaged audio data: a clip uses a missing media entry"},
        {"stretch", [](AudioSession& s) { clip0(s).stretch = 10.5; },
         "damaged audio data: clip stretch or pitch out of range"},
        {"pitch", [](AudioSession& s) { clip0(s).pitch = 36.5f; },
         "damaged audio data: clip stretch or pitch out of range"},
        {"gain", [](AudioSession& s) { clip0(s).gain_db = -145; },
         "damaged audio data: clip gain out of range"},
        {"extent",
         [](AudioSession& s) { clip0(s).start = std::numeric_limits<std::uint64_t>::max(); },
         "damaged audio data: clip out of range"},
        {"clip name", [](AudioSession& s) { clip0(s).name = std::string(1001, 'a'); },
         "damaged audio data: clip out of range"},
        {"bus effect",
         [](AudioSession& s) { bus0(s).effects.push_back({.settings = document::Gain{.db = 30}}); },
         "damaged audio data: effect setting out of range"},
        {"bus volume", [](AudioSession& s) { bus0(s).levels.volume_db = -200; },
         "damaged audio data: volume or pan out of range"},
        {"bus output", [](AudioSession& s) { bus0(s).output = 5; },
         "damaged audio data: a bus goes to a missing bus"},
        {"master effect",
         [](AudioSession& s) {
             s.master_effects.push_back({.settings = document::Gain{.db = 30}});
         },
         "damaged audio data: effect setting out of range"},
        {"master pan", [](AudioSession& s) { s.master.levels.pan = -2; },
         "damaged audio data: volume or pan out of range"},
        {"loudness",
         [](AudioSession& s) {
             // The first number is the loudness and the second the true peak. This row breaks the
             // first and the next row the second, each with the other left valid.
             s.loudness_target = LoudnessTarget{-61, -1};
         },
         "damaged audio data: loudness target out of range"},
        {"true peak",
         [](AudioSession& s) {
             s.loudness_target = LoudnessTarget{-23, 0.5};
         },
         "damaged audio data: loudness target out of range"},
        {"automation points", [](AudioSession& s) { track0(s).levels.volume_lane.resize(1000001); },
         "over a limit: too many automation points"},
        {"bus loop",
         [](AudioSession& s) {
             // The loop runs over two kinds of connection: bus 101 feeds 100 by its output and 100
             // feeds 101 by a send. A check that followed only outputs or only sends would not see
             // it.
             s.add_bus({.id = 101, .output = 100});
             bus0(s).sends.push_back({.bus = 101});
         },
         "damaged audio data: buses feed each other in a loop"},
        {"bus to itself", [](AudioSession& s) { bus0(s).output = 100; },
         "damaged audio data: buses feed each other in a loop"},
    };
    rows.insert(rows.end(), rest.begin(), rest.end());
    return rows;
}

TEST(SessionCheck, EachRuleGivesItsText) {
    // If the starting session were refused, the rows would fail for a reason of their own making,
    // so the test stops here.
    ASSERT_TRUE(check_audio_session(valid_session()));
    for (const Row& row : fault_rows()) {
        // Each row edits a fresh session, so no fault carries over to the next row.
        AudioSession s = valid_session();
        row.edit(s);
        const auto r = check_audio_session(s);
        // Stops the test instead of going on, since reading `error()` makes sense only on a failed
        // result.
        ASSERT_FALSE(r) << row.name;
        EXPECT_EQ(r.error().text(), row.text) << row.name;
    }
}

// Each session has two faults, and the text shows which rule ran first. Changing the order of the
// rules changes what a user is told, even though the same sessions are refused.
TEST(SessionCheck, EarlierRulesWin) {
    // A track with three channels and a missing output reports the channels; a clip with a
    // missing media entry and a bad gain reports the media.
    AudioSession s = valid_session();
    track0(s).channels = 3;
    track0(s).output = 5;
    EXPECT_EQ(check_audio_session(s).error().text(),
              "damaged audio data: tracks are mono or stereo");
    // The session is built anew, or the three channels from the first half would be reported
    // again.
    s = valid_session();
    clip0(s).media = 8;
    clip0(s).gain_db = 99;
    EXPECT_EQ(check_audio_session(s).error().text(),
              "damaged audio data: a clip uses a missing media entry");
}

// These are the counterparts of the fault rows: the last value that is still accepted. Together
// the two tests fix a limit from both sides, such as 512 tracks here and 513 there.
TEST(SessionCheck, AcceptsEveryBound) {
    const std::vector<std::pair<std::string, Edit>> rows = {
        {"1000 Hz", [](AudioSession& s) { s.sample_rate = 1000; }},
        {"768000 Hz", [](AudioSession& s) { s.sample_rate = 768000; }},
        {"512 tracks",
         [](AudioSession& s) {
             // The tracks added here have one channel and the first has two, so both allowed
             // channel counts are covered.
             for (std::uint64_t i = 2; i <= 512; ++i) s.add_track({.id = i, .channels = 1});
         }},
        {"64 buses",
         [](AudioSession& s) {
             // Stops before 64, as bus 100 is already there: 63 more make 64.
             for (std::uint64_t i = 1; i < 64; ++i) s.add_bus({.id = 200 + i});
         }},
        {"200000 clips",
         [](AudioSession& s) {
             auto& clips = make_mut(track0(s).clips);
             // All the entries are the same clip with the same id. Clip ids, unlike those of
             // tracks and buses, are not checked for repeats.
             clips.resize(200000, clips[0]);
         }},
        {"pitch 36", [](AudioSession& s) { clip0(s).pitch = 36; }},
        {"pitch -36", [](AudioSession& s) { clip0(s).pitch = -36; }},
        {"stretch 0.1 and 10",
         [](AudioSession& s) {
             clip0(s).stretch = 0.1;
             // Takes a copy of the clip, so that setting 10 on it leaves the first clip at 0.1 and
             // one session holds both ends of the range.
             auto c = *track0(s).clips->at(0);
             c.stretch = 10;
             s.add_clip(0, c);
         }},
        {"gain -144", [](AudioSession& s) { clip0(s).gain_db = -144; }},
        {"end at the top",
         [](AudioSession& s) {
             // With a length of 1000 the clip ends exactly at the largest 64-bit number. One frame
             // later the sum would wrap: the fault row's start at the maximum would end at 999 and
             // look harmless to a check that simply adds.
             clip0(s).start = std::numeric_limits<std::uint64_t>::max() - 1000;
         }},
        {"names of 1000 characters",
         [](AudioSession& s) {
             std::string name;
             // The name has 1000 characters in 2000 bytes. The limit counts characters, so this
             // passes while 1001 plain letters, about half the bytes, do not.
             for (int i = 0; i < 1000; ++i) name += "\xC3\xA9";  // two bytes each
             track0(s).name = name;
             clip0(s).name = name;
         }},
        {"32 effects 16 sends",
         [](AudioSession& s) {
             track0(s).effects.resize(32, {.settings = document::Gain{.db = -96}});
             // Sixteen sends to the same bus also show that a track may send to one bus more than
             // once.
             track0(s).sends.resize(16, {.bus = 100, .level_db = 24});
         }},
        {"ducking 60", [](AudioSession& s) { track0(s).ducking = 60; }},
        {"repeated media", [](AudioSession& s) { s.add_media({.id = 7}); }},
        {"1000000 points", [](AudioSession& s) { track0(s).levels.volume_lane.resize(1000000); }},
        {"loudness bounds",
         [](AudioSession& s) {
             s.loudness_target = LoudnessTarget{-60, -12};
         }},
        {"switches any",
         [](AudioSession& s) {
             // The range check covers the numeric settings and does not look at this switch, so a
             // value cast from a plain integer is accepted.
             track0(s).effects.push_back(
                 {.settings = document::Filter{.kind = static_cast<document::FilterKind>(9)}});
         }},
    };
    for (const auto& [name, edit] : rows) {
        AudioSession s = valid_session();
        edit(s);
        const auto r = check_audio_session(s);
        // The error is read only when there is one; on success the message gets an empty text.
        EXPECT_TRUE(r) << name << ": " << (r ? "" : r.error().text());
    }
}

// Both ends of each range count as inside, and the second and third cases put stretch and pitch at
// their ends together. One value out of range, or NaN in either place, is enough to refuse the
// pair.
TEST(SessionCheck, StretchRangePredicate) {
    struct Case {
        double stretch;
        float pitch;
        bool in;
    };
    const Case cases[] = {{1, 0, true},       {0.1, 36, true},   {10, -36, true},
                          {0.0999, 0, false}, {10.01, 0, false}, {12, 0, false},
                          {1, 36.5f, false},  {1, -37, false},   {std::nan(""), 0, false},
                          {1, kNaN, false}};
    for (const Case& c : cases)
        EXPECT_EQ(clip_stretch_in_range(c.stretch, c.pitch), c.in) << c.stretch << " " << c.pitch;
}

TEST(SessionDescription, NewAndCopyOnWrite) {
    AudioSession s = AudioSession::make(44100);
    EXPECT_EQ(s.sample_rate, 44100u);
    EXPECT_EQ(s.next_id, 1u);
    EXPECT_TRUE(s.tracks->empty() && s.buses->empty() && s.media->empty() && s.markers->empty());
    EXPECT_FALSE(s.loudness_target);
    EXPECT_EQ(s.master.levels.volume_db, 0);
    EXPECT_TRUE(check_audio_session(s));

    s.add_media({.id = 1});
    s.add_track({.id = 1});
    s.add_clip(0, {.id = 1, .media = 1, .length = 10});
    // Copying the session shares its lists. The next `add_clip` has to make its own track list,
    // track and clip list before it appends, or the new clip would appear in `copy` as well.
    const AudioSession copy = s;
    s.add_clip(0, {.id = 2, .media = 1, .length = 10});
    EXPECT_EQ(copy.tracks->at(0)->clips->size(), 1u);
    EXPECT_EQ(s.tracks->at(0)->clips->size(), 2u);
    // The first clip was not edited, so both sessions still refer to it; only the path down to the
    // change was copied.
    EXPECT_EQ(copy.tracks->at(0)->clips->at(0), s.tracks->at(0)->clips->at(0));
}

// The numbers are written out so that reordering `SessionRole` fails here. No role comes last, as
// 4, not first as 0.
TEST(SessionDescription, RolesInTheEngineOrder) {
    const std::pair<document::TrackRole, std::uint8_t> rows[] = {
        {document::TrackRole::None, 4},     {document::TrackRole::Dialogue, 0},
        {document::TrackRole::Music, 1},    {document::TrackRole::Effects, 2},
        {document::TrackRole::Ambience, 3},
    };
    for (const auto& [role, code] : rows)
        EXPECT_EQ(static_cast<std::uint8_t>(session_role(role)), code);
}

// Each kind's parameter table names its record's fields in `fields()` order, so a parameter id
// is the field's position.
TEST(EffectParams, IdsFollowTheFieldOrder) {
    document::AudioEffect effect;
    for (std::size_t k = 0; k < std::variant_size_v<document::AudioEffect>; ++k) {
        // `emplace` needs its index at compile time while `k` is known only at run time. The fold
        // goes through each index of the variant and runs `emplace` for the one equal to `k`; the
        // trailing 0 gives both branches of the conditional the same type.
        effect = [k] {
            document::AudioEffect e;
            [&]<std::size_t... I>(std::index_sequence<I...>) {
                ((k == I ? (e.emplace<I>(), 0) : 0), ...);
            }
            (std::make_index_sequence<std::variant_size_v<document::AudioEffect>>{});
            return e;
        }();
        std::vector<std::string> names;
        // `fields` calls back once for each field with its key and value. Only the keys are kept,
        // in the order of the calls, which is the order that parameter ids count in.
        std::visit(
            [&](auto& s) {
                std::remove_cvref_t<decltype(s)>::fields(
                    s, [&](std::string_view key, auto&) { names.emplace_back(key); });
            },
            effect);
        const auto specs = effect_params(k);
        // Must hold before the names are compared, since the loop indexes `specs` by positions in
        // `names`. A field added to a record without a row in its table stops the test here.
        ASSERT_EQ(specs.size(), names.size()) << k;
        for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(specs[i].name, names[i]) << k;
        // The table of out-of-range effects relies on this: a default outside its range would add
        // a second fault to its rows.
        EXPECT_TRUE(effect_settings_in_range(effect)) << "defaults of kind " << k;
    }
    // An index with no effect kind gives an empty table, not an error.
    EXPECT_TRUE(effect_params(20).empty());
}

// The parameter's table entry decides both its range and whether it is rounded. The positions used
// here are the fields' places in their records, so inserting a field shifts them; the name check
// on entry 16 catches that for the equalizer.
TEST(EffectParams, ClampsAndRounds) {
    const auto eq = effect_params(document::AudioEffect{document::Equalizer{}});
    EXPECT_EQ(eq[16].name, "low_pass_hz");
    EXPECT_EQ(clamp_param(eq[16], 30000), 24000);
    EXPECT_EQ(clamp_param(eq[0], 7), 1);
    // NaN lies nearest to neither end of a range, so the result is no value instead of a guess.
    EXPECT_FALSE(clamp_param(eq[1], kNaN));
    const auto hum = effect_params(document::AudioEffect{document::HumRemoval{}});
    // Halves go up: 2.5 becomes 3, where rounding to the nearest even number would give 2. The top
    // of 20 agrees with the fault row that refuses 21 harmonics.
    EXPECT_EQ(clamp_param(hum[1], 2.5f), 3);
    EXPECT_EQ(clamp_param(hum[1], 99), 20);
    const auto mixer = effect_params(document::AudioEffect{document::ChannelMixer{}});
    EXPECT_EQ(clamp_param(mixer[0], -3), 0);
    EXPECT_EQ(clamp_param(mixer[0], 3.5f), 4);
}

}  // namespace
}  // namespace audio
