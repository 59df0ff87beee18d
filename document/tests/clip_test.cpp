/*
 * Checks how a clip is read from and written to JSON, how a timeline time is turned into a source
 * time, and how clips share and compare their data. The JSON tests pass text through read_clip,
 * write_clip and base::write_json and largely compare complete strings, so key order, number
 * format and error wording all count. They lean on default_rest, which some tests cut at a key to
 * splice in a changed field. The time tests first use hand-worked values on the clip from
 * timed_clip, then compare random clips with an outside python process through two temporary
 * files.
 */
#include "document/clip.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "test_json.hpp"

namespace document {
namespace {

using base::Time;

// Written form of the fields that follow "duration" when they all hold their defaults. It has no
// outer braces and no leading or trailing comma, so a test can put a head before it and "}" or
// more fields after it. Key order matters: tests cut it with find() at "transform", "enabled",
// "blend" and "audio", and a moved key would shift those pieces.
const std::string default_rest =
    R"("source_in":"0","speed":{"ratio":1.0,"reverse":false,"keep_pitch":true},"conform":"time","enabled":true,)"
    R"("transform":{"position":{"value":[0.0,0.0]},"scale":{"value":100.0},"rotation":{"value":0.0},)"
    R"("anchor":{"value":[0.0,0.0]},"opacity":{"value":100.0},"flip_h":false,"flip_v":false,"crop":[0.0,0.0,0.0,0.0]},)"
    R"("blend":"normal","audio":{"volume_db":{"value":0.0},"pan":{"value":0.0},"mute":false,"fade_in":"0","fade_out":"0"},)"
    R"("effects":[])";

// The reader's defaults must agree with those of Clip::create. The short text gives only the four
// required fields, yet must produce an equal clip and the same full output.
TEST(ClipJson, NewClipIsWrittenWithEveryDefault) {
    const Clip clip = Clip::create(7, MediaSource{12}, Time{2, 1}, Time{3, 1});
    const std::string expected =
        R"({"id":7,"name":"","source":{"kind":"media","media":12},"start":"2","duration":"3",)" +
        default_rest + "}";
    EXPECT_EQ(base::write_json(write_clip(clip)), expected);
    // Here "media" precedes "kind" inside the source, so the reader may not depend on the tag
    // coming first. The writer puts "kind" first again.
    const auto back = read_clip(
        json(R"({"id":7,"source":{"media":12,"kind":"media"},"start":"2","duration":"3"})"));
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(back->eq(clip));
    // Comparing text as well as eq catches differences that eq ignores, such as 0.0 against -0.0.
    EXPECT_EQ(base::write_json(write_clip(*back)), expected);
}

TEST(ClipJson, ReadsAndWritesBack) {
    const std::string head = R"("id":1,"source":{"kind":"adjustment"},"start":"0","duration":"1")";
    const std::string written_head =
        R"({"id":1,"name":"","source":{"kind":"adjustment"},"start":"0","duration":"1",)";
    // The first case fixes where optional fields go: "link" sits between "enabled" and
    // "transform", "time_remap" follows "effects", and the unknown key "note" is kept and written
    // last, with 2.50 becoming 2.5. The second shows that a null link or time_remap counts as
    // absent and is not written. The third fills in a partial speed, turns the ratio 2 into 2.0,
    // and accepts {"frames":null} as another spelling of "frames".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"id":1,"name":"n","note":[1,2.50],"source":{"kind":"adjustment"},"start":"0","duration":"1","link":9,"time_remap":{"value":4.5}})",
         R"({"id":1,"name":"n","source":{"kind":"adjustment"},"start":"0","duration":"1",)" +
             default_rest.substr(0, default_rest.find(R"("transform")")) + R"("link":9,)" +
             default_rest.substr(default_rest.find(R"("transform")")) +
             R"(,"time_remap":{"value":4.5},"note":[1,2.5]})"},
        {"{" + head + R"(,"link":null,"time_remap":null})", written_head + default_rest + "}"},
        {"{" + head + R"(,"speed":{"ratio":2},"conform":{"frames":null},"blend":"soft_light"})",
         written_head +
             R"("source_in":"0","speed":{"ratio":2.0,"reverse":false,"keep_pitch":true},"conform":"frames",)" +
             default_rest.substr(
                 default_rest.find(R"("enabled")"),
                 default_rest.find(R"("blend")") - default_rest.find(R"("enabled")")) +
             R"("blend":"soft_light",)" + default_rest.substr(default_rest.find(R"("audio")")) +
             "}"},
    };
    const auto write = [](const Clip& c) { return write_clip(c); };
    for (const auto& [in, out] : cases) EXPECT_EQ(round_trip(in, read_clip, write), out) << in;
}

// A transform or sound read equal to the default shares the one default record, unless a -0 in
// it would be written back as 0.
TEST(ClipJson, DefaultTransformAndSoundAreSharedWhenWrittenTheSame) {
    const std::string head =
        R"({"id":1,"source":{"kind":"adjustment"},"start":"0","duration":"1","transform":)";
    // Leaves out flip_h and flip_v, and each case's audio leaves out mute and the fades, so
    // sharing must also work when omitted fields are filled in by the reader.
    const std::string rest =
        R"(,"scale":{"value":100},"rotation":{"value":0},"anchor":{"value":[0,0]},"opacity":{"value":100},"crop":[0,0,0,0]})";
    struct Case {
        std::string transform;
        std::string audio;
        bool shared;
    };
    // Each case puts one value into both the position and the volume, and the flag is the expected
    // answer for both records. 0 and -0.0 are equal as numbers, so a plain numeric comparison with
    // the default would wrongly share the second case and lose its sign.
    const std::vector<Case> cases = {
        {R"({"position":{"value":[0,0]})" + rest, R"({"volume_db":{"value":0},"pan":{"value":0}})",
         true},
        {R"({"position":{"value":[-0.0,0]})" + rest,
         R"({"volume_db":{"value":-0.0},"pan":{"value":0}})", false},
    };
    for (const Case& c : cases) {
        const std::string text = head + c.transform + R"(,"audio":)" + c.audio + "}";
        const auto clip = read_clip(json(text));
        ASSERT_TRUE(clip) << text;
        EXPECT_EQ(clip->transform == default_transform(), c.shared) << text;
        EXPECT_EQ(clip->audio == default_clip_audio(), c.shared) << text;
        const std::string written = base::write_json(write_clip(*clip));
        // The sign must survive to the output exactly when the records are not shared; for the
        // shared case no "-0.0" may appear anywhere in the text.
        EXPECT_EQ(written.find("-0.0") != std::string::npos, !c.shared) << written;
    }
}

TEST(ClipJson, SourcesInEveryForm) {
    // Each pair is the source as read and as written. Unlike a clip, a source drops unknown keys:
    // "extra" is gone from the output. Array forms carry the tag first and then the values, so
    // ["media",4] becomes the keyed form with media 4. A title without fields gets an empty map,
    // and given fields keep their order, "z" before "a".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"media":12,"kind":"media","extra":1})", R"({"kind":"media","media":12})"},
        {R"({"kind":"sequence","sequence":3})", R"({"kind":"sequence","sequence":3})"},
        {R"({"kind":"color","color":[1,0.5,0,1]})",
         R"({"kind":"color","color":[1.0,0.5,0.0,1.0]})"},
        // Beyond the single-precision range a component is held at its largest finite value.
        {R"({"kind":"color","color":[1e40,-1e40,1.7976931348623157e308,-0.0]})",
         R"({"kind":"color","color":[3.4028234663852886e38,-3.4028234663852886e38,)"
         R"(3.4028234663852886e38,-0.0]})"},
        {R"({"kind":"title"})", R"({"kind":"title","fields":{}})"},
        {R"({"kind":"title","fields":{"z":1,"a":2.50}})",
         R"({"kind":"title","fields":{"z":1,"a":2.5}})"},
        {R"(["media",4])", R"({"kind":"media","media":4})"},
        {R"(["adjustment"])", R"({"kind":"adjustment"})"},
    };
    for (const auto& [in, out] : cases) {
        const auto clip =
            read_clip(json(R"({"id":1,"start":"0","duration":"1","source":)" + in + "}"));
        ASSERT_TRUE(clip.has_value()) << in << ": " << clip.error();
        // The value returned by write_clip is a temporary that lasts until the end of this full
        // expression, so the member found in it has to be written out here and not kept in a
        // pointer for a later statement.
        EXPECT_EQ(base::write_json(*write_clip(*clip).as_object()->find("source")), out) << in;
    }
}

// Messages are compared in full, so their wording is part of what the reader must keep, including
// the order in which the allowed variants are listed.
TEST(ClipJson, RefusesWithTheReadingTexts) {
    // The four required fields, all valid. Whatever is added through with() is then the sole
    // reason for the refusal.
    const std::string ok = R"("id":1,"source":{"kind":"adjustment"},"start":"0","duration":"1")";
    const auto with = [&](const std::string& more) { return "{" + ok + "," + more + "}"; };
    // Speed, Transform, ClipAudio and Effect may also be given as arrays, so a wrong array there
    // fails on its length, while the clip itself refuses any sequence. The stated counts include
    // fields that the keyed form may omit: Speed has 3 although only ratio is required. Too few
    // elements report the number found, and too many report "fewer elements". For a source array
    // the tag is not counted, so ["media"] has length 0 but [] fails earlier, as there is no tag
    // to choose a variant.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"source":{"kind":"adjustment"},"start":"0","duration":"1"})", "missing field `id`"},
        {R"({"id":1,"start":"0","duration":"1"})", "missing field `source`"},
        {R"({"id":1,"source":{"kind":"adjustment"},"duration":"1"})", "missing field `start`"},
        {R"({"id":1,"source":{"kind":"adjustment"},"start":"0"})", "missing field `duration`"},
        {R"([1])", "invalid type: sequence, expected struct Clip"},
        {with(R"("name":5)"), "invalid type: integer `5`, expected a string"},
        {with(R"("enabled":"yes")"), "invalid type: string \"yes\", expected a boolean"},
        {with(R"("link":-2)"), "invalid value: integer `-2`, expected u64"},
        {with(R"("link":1.5)"), "invalid type: floating point `1.5`, expected u64"},
        {with(R"("source_in":"1/0")"), "could not parse: \"1/0\" is not a time"},
        {with(R"("speed":{"reverse":true})"), "missing field `ratio`"},
        {with(R"("speed":{"ratio":null})"), "invalid type: unit value, expected f64"},
        {with(R"("speed":[])"), "invalid length 0, expected struct Speed with 3 elements"},
        {with(R"("speed":[1,false,true,4])"), "invalid length 4, expected fewer elements in array"},
        {with(R"("speed":true)"), "invalid type: boolean `true`, expected struct Speed"},
        {with(R"("conform":"fast")"),
         "unknown variant `fast`, expected one of `time`, `frames`, `blend`"},
        {with(R"("blend":"Normal")"),
         "unknown variant `Normal`, expected one of `normal`, `multiply`, `screen`, `overlay`, "
         "`add`, `lighten`, "
         "`darken`, `difference`, `soft_light`, `hard_light`, `color`, `luminosity`"},
        {with(R"("transform":{"position":{"value":[0,0]}})"), "missing field `scale`"},
        {with(R"("transform":[{"value":1}])"),
         "invalid length 1, expected struct Transform with 8 elements"},
        {with(
             R"("transform":{"position":{"value":1},"scale":{"value":1},"rotation":{"value":1},"anchor":{"value":1},"opacity":{"value":1},"crop":[1,2,3]})"),
         "invalid length 3, expected an array of length 4"},
        {with(
             R"("transform":{"position":{"value":1},"scale":{"value":1},"rotation":{"value":1},"anchor":{"value":1},"opacity":{"value":1},"crop":[1,2,3,4,5]})"),
         "invalid length 5, expected fewer elements in array"},
        {with(
             R"("transform":{"position":{"value":1},"scale":{"value":1},"rotation":{"value":1},"anchor":{"value":1},"opacity":{"value":1},"crop":[1,2,null,4]})"),
         "invalid type: unit value, expected f64"},
        {with(
             R"("transform":{"position":{"value":1},"scale":{"value":1},"rotation":{"value":1},"anchor":{"value":1},"opacity":{"value":1},"crop":0})"),
         "invalid type: integer `0`, expected an array of length 4"},
        {with(R"("audio":{"pan":{"value":0}})"), "missing field `volume_db`"},
        {with(R"("audio":{"volume_db":{"value":0}})"), "missing field `pan`"},
        {with(R"("audio":[{"value":0}])"),
         "invalid length 1, expected struct ClipAudio with 5 elements"},
        {with(R"("effects":{})"), "invalid type: map, expected a sequence"},
        {with(R"("effects":[{"kind":"blur.gaussian"}])"), "missing field `id`"},
        {with(R"("effects":[{"id":1}])"), "missing field `kind`"},
        {with(R"("effects":[[1]])"), "invalid length 1, expected struct Effect with 4 elements"},
        {with(R"("effects":[{"id":1,"kind":"k","params":[]}])"),
         "invalid type: sequence, expected a map"},
        {with(R"("time_remap":{"keys":[]})"), "missing field `value`"},
        {R"({"id":1,"start":"0","duration":"1","source":{"media":1}})", "missing field `kind`"},
        {R"({"id":1,"start":"0","duration":"1","source":{"kind":"media"}})",
         "missing field `media`"},
        {R"({"id":1,"start":"0","duration":"1","source":{"kind":"sequence"}})",
         "missing field `sequence`"},
        {R"({"id":1,"start":"0","duration":"1","source":{"kind":"color"}})",
         "missing field `color`"},
        {R"({"id":1,"start":"0","duration":"1","source":{"kind":"color","color":[1,1,1]}})",
         "invalid length 3, expected an array of length 4"},
        {R"({"id":1,"start":"0","duration":"1","source":{"kind":"title","fields":[]}})",
         "invalid type: sequence, expected a map"},
        {R"({"id":1,"start":"0","duration":"1","source":{"kind":"clip"}})",
         "unknown variant `clip`, expected one of `media`, `sequence`, `color`, `title`, "
         "`adjustment`"},
        {R"({"id":1,"start":"0","duration":"1","source":"media"})",
         "invalid type: string \"media\", expected internally tagged enum ClipSource"},
        {R"({"id":1,"start":"0","duration":"1","source":["media"]})",
         "invalid length 0, expected struct variant ClipSource::Media with 1 element"},
        {R"({"id":1,"start":"0","duration":"1","source":[]})",
         "invalid length 0, expected internally tagged enum ClipSource"},
    };
    for (const auto& [in, error] : cases) EXPECT_EQ(read_error(in, read_clip), error) << in;
}

TEST(ClipJson, RepeatedKeyInTheTextReadsTheLaterValue) {
    // "start" appears twice with another key in between. The result must be 4, not 1, and the
    // repetition must not be an error.
    const auto clip = read_clip(
        json(R"({"id":1,"start":"1","source":{"kind":"adjustment"},"start":"4","duration":"1"})"));
    ASSERT_TRUE(clip.has_value());
    EXPECT_EQ(clip->start, (Time{4, 1}));
}

TEST(ClipJson, EffectParametersAreWrittenByName) {
    // The parameters arrive as radius, amount and must leave as amount, radius, so the output does
    // not depend on input order. This differs from title fields, which keep theirs. The missing
    // "enabled" is read as true.
    const auto clip = read_clip(json(
        R"({"id":1,"source":{"kind":"adjustment"},"start":"0","duration":"1","effects":[{"id":3,"kind":"blur.gaussian","params":{"radius":{"value":2},"amount":{"value":1}}}]})"));
    ASSERT_TRUE(clip.has_value());
    EXPECT_EQ(
        base::write_json(*write_clip(*clip).as_object()->find("effects")),
        R"([{"id":3,"kind":"blur.gaussian","enabled":true,"params":{"amount":{"value":1.0},"radius":{"value":2.0}}}])");
}

// Clip used by the time tests: it occupies the timeline from 2 to 5 and its source begins at 10.
// The expected values in those tests are worked out from these numbers, so changing one here means
// recomputing them.
Clip timed_clip(double ratio, bool reverse) {
    Clip c = Clip::create(1, MediaSource{1}, Time{2, 1}, Time{3, 1});
    c.source_in = Time{10, 1};
    c.speed.ratio = ratio;
    c.speed.reverse = reverse;
    return c;
}

TEST(ClipTime, SourceTimeAtAndScaledDuration) {
    struct Case {
        double ratio;
        bool reverse;
        Time t, expected;
    };
    // The time is first held within the clip, 2 to 5, then its offset from the start is scaled by
    // the ratio and added to 10. With ratio 2, t = 3 gives 10 + 1 * 2 = 12, and t = 9 at ratio 1
    // is held at 5 and gives 13. In reverse the offset is counted from the end, so t = 3 gives 10
    // + (3 - 1) = 12. A NaN ratio adds nothing and leaves 10.
    const std::vector<Case> cases = {
        {1.0, false, {1, 1}, {10, 1}},          {1.0, false, {3, 1}, {11, 1}},
        {1.0, false, {5, 1}, {13, 1}},          {1.0, false, {9, 1}, {13, 1}},
        {2.0, false, {3, 1}, {12, 1}},          {1.0, true, {2, 1}, {13, 1}},
        {1.0, true, {3, 1}, {12, 1}},           {1.0, true, {5, 1}, {10, 1}},
        {std::nan(""), false, {3, 1}, {10, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(timed_clip(c.ratio, c.reverse).source_time_at(c.t), c.expected) << c.t.num;
    // Duration times ratio, 3 * 2 = 6. Results that no Time can hold are pinned: positive infinity
    // to the largest int64_t, and negative infinity and NaN to zero.
    EXPECT_EQ(timed_clip(2.0, false).scaled_duration(), (Time{6, 1}));
    EXPECT_EQ(timed_clip(std::numeric_limits<double>::infinity(), false).scaled_duration(),
              (Time{std::numeric_limits<int64_t>::max(), 1}));
    EXPECT_EQ(timed_clip(-std::numeric_limits<double>::infinity(), false).scaled_duration(),
              (Time{0, 1}));
    EXPECT_EQ(timed_clip(std::nan(""), false).scaled_duration(), (Time{0, 1}));

    // At ratio 1 the fraction passes through exactly, so 1/3 stays 1/3. Any detour through a
    // double would show here as 333333/1000000. At ratio 0.5 the result 1/6 is rounded to the
    // nearest microsecond, 166667/1000000.
    Clip exact = Clip::create(1, MediaSource{1}, Time{0, 1}, Time{1, 1});
    EXPECT_EQ(exact.source_time_at(Time{1, 3}), (Time{1, 3}));
    exact.speed.ratio = 0.5;
    EXPECT_EQ(exact.source_time_at(Time{1, 3}), (Time{166667, 1000000}));

    // A time_remap replaces the whole speed calculation: ratio 3, reverse and source_in have no
    // effect, and a constant 4.5 gives 9/2 even for times far outside the clip. A point has no
    // single number to use and gives 0, while the boolean true counts as 1.
    Clip remapped = timed_clip(3.0, true);
    remapped.time_remap = Param::number(4.5);
    EXPECT_EQ(remapped.source_time_at(Time{-7, 1}), (Time{9, 2}));
    EXPECT_EQ(remapped.source_time_at(Time{70, 1}), (Time{9, 2}));
    remapped.time_remap = Param::point(1, 2);
    EXPECT_EQ(remapped.source_time_at(Time{3, 1}), (Time{0, 1}));
    remapped.time_remap = Param{Value(true), {}};
    EXPECT_EQ(remapped.source_time_at(Time{3, 1}), (Time{1, 1}));
}

// Seconds are rounded to whole microseconds and the fraction is then reduced, so 0.04 becomes
// 40000/1000000 and then 1/25. A half rounds away from zero, taking -0.5 microseconds to -1. A
// value too large for the numerator stops at the int64_t maximum over 1000000 instead of
// overflowing.
TEST(ClipTime, MicrosecondRule) {
    EXPECT_EQ(microsecond_time(1.5), (Time{3, 2}));
    EXPECT_EQ(microsecond_time(0.04), (Time{1, 25}));
    EXPECT_EQ(microsecond_time(1.0 / 3.0), (Time{333333, 1000000}));
    EXPECT_EQ(microsecond_time(-0.0000005), (Time{-1, 1000000}));
    EXPECT_EQ(microsecond_time(1e300), (Time{std::numeric_limits<int64_t>::max(), 1000000}));
}

// source_time_at against an independent evaluation with exact fractions in python3.
TEST(ClipTime, AgreesWithAFractionReference) {
    std::mt19937_64 random(11);
    std::uniform_int_distribution<int64_t> num(-5000, 5000), den(1, 1200);
    std::uniform_int_distribution<int> flip(0, 3);
    // Covers the exact ratio 1, negative and zero ratios, and values such as 3.7 and 1/3 that a
    // double cannot hold exactly. The i % 9 below has to match the number of entries.
    const double ratios[] = {1.0, 0.5, 2.0, 0.25, 1.5, -1.0, 0.0, 3.7, 1.0 / 3.0};
    std::vector<std::pair<Clip, Time>> cases;
    std::ostringstream input;
    // Seventeen significant digits are enough for any double to survive being printed and parsed,
    // so the reference works with the same ratio bit for bit.
    input.precision(17);
    for (int i = 0; i < 2000; ++i) {
        // Start and t may be negative and are drawn independently, so times before, inside and
        // after the clip all can occur. The + 1 keeps the duration above zero.
        Clip c = Clip::create(1, MediaSource{1}, Time::normalize(num(random), den(random)),
                              Time::normalize(std::abs(num(random)) + 1, den(random)));
        c.source_in = Time::normalize(std::abs(num(random)), den(random));
        c.speed.ratio = ratios[i % 9];
        c.speed.reverse = flip(random) == 0;
        const Time t = Time::normalize(num(random), den(random));
        // One line per case, ten values in a fixed order: start, duration and source_in as
        // numerator and denominator, then ratio, reverse as 0 or 1, and t. The reference script
        // reads this layout, so both sides have to change together.
        input << c.start.num << " " << c.start.den << " " << c.duration.num << " " << c.duration.den
              << " " << c.source_in.num << " " << c.source_in.den << " " << c.speed.ratio << " "
              << c.speed.reverse << " " << t.num << " " << t.den << "\n";
        cases.push_back({c, t});
    }
    const std::string in_path = ::testing::TempDir() + "clip_cases.txt";
    const std::string out_path = ::testing::TempDir() + "clip_times.txt";
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before the command below reads it.
    std::ofstream(in_path) << input.str();
    const std::string command = LUMORA_PYTHON " " LUMORA_TEST_DATA "/clip_time_reference.py < " +
                                in_path + " > " + out_path;
    // Fatal, because without a successful run there are no reference results to compare.
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream results(out_path);
    // Results are matched to cases by position alone, one numerator and denominator per case in
    // the order written. If the output runs short, the ASSERT stops the test instead of comparing
    // against the placeholder 0/1.
    for (const auto& [clip, t] : cases) {
        int64_t n = 0, d = 1;
        ASSERT_TRUE(results >> n >> d);
        const Time got = clip.source_time_at(t);
        EXPECT_EQ(got, (Time{n, d}))
            << got.num << "/" << got.den << " for " << t.num << "/" << t.den;
    }
}

TEST(Clip, CopySharesTheTransformSoundAndEffectListOnly) {
    Clip a = Clip::create(1, TitleSource{}, Time{0, 1}, Time{1, 1});
    make_mut(a.effects).push_back(Effect{5, "blur.gaussian", true, {}});
    make_mut(a.transform).opacity = Param::number(50);
    make_mut(a.audio).mute = true;
    a.extras.insert("x", base::JsonValue::integer(1));
    // After the clone the three records are the same objects in both clips, while name and extras
    // are separate copies. The pointer checks have to come before the make_mut calls on b, which
    // end the sharing.
    Clip b = clone_clip(a);
    EXPECT_EQ(b.effects.get(), a.effects.get());
    EXPECT_EQ(b.transform.get(), a.transform.get());
    EXPECT_EQ(b.audio.get(), a.audio.get());
    EXPECT_TRUE(a.eq(b));
    b.name = "changed";
    b.extras.insert("x", base::JsonValue::integer(2));
    EXPECT_EQ(a.name, "");
    EXPECT_EQ(*a.extras.find("x")->as_uint(), 1u);
    // make_mut gives b its own record before the change, since a still holds the old one. Writing
    // through without that step would empty a's effect list and alter its opacity and mute as
    // well.
    make_mut(b.effects).clear();
    make_mut(b.transform).opacity = Param::number(60);
    make_mut(b.audio).mute = false;
    EXPECT_EQ(a.effects->size(), 1u);
    EXPECT_EQ(a.transform->opacity, Param::number(50));
    EXPECT_TRUE(a.audio->mute);
    EXPECT_FALSE(a.eq(b));
}

// The transforms are separate records by the time eq runs, so it has to compare contents. It
// follows floating-point rules: 0.0 equals -0.0 although they are written differently, and NaN
// differs from NaN, so two clips with a NaN ratio are never equal.
TEST(Clip, EqualityComparesNumbersAsNumbers) {
    Clip a = Clip::create(1, MediaSource{1}, Time{0, 1}, Time{1, 1});
    Clip b = a;
    make_mut(a.transform).crop[0] = 0.0;
    make_mut(b.transform).crop[0] = -0.0;
    EXPECT_TRUE(a.eq(b));
    a.speed.ratio = std::nan("");
    b.speed.ratio = std::nan("");
    EXPECT_FALSE(a.eq(b));
}

}  // namespace
}  // namespace document

namespace document {
namespace {

// JSON has no form for NaN or infinity, so writing gives null in their place and such a clip
// cannot be read back.
TEST(ClipJson, NonFiniteNumbersAreWrittenAsNullAndRefusedOnReading) {
    Clip c = Clip::create(1, ColorSource{Rgba{std::nanf(""), 0, 0, 1}}, base::Time{0, 1},
                          base::Time{1, 1});
    c.speed.ratio = std::numeric_limits<double>::infinity();
    make_mut(c.transform).crop[2] = std::nan("");
    const std::string text = base::write_json(write_clip(c));
    EXPECT_NE(text.find(R"("ratio":null)"), std::string::npos);
    EXPECT_NE(text.find(R"("crop":[0.0,0.0,null,0.0])"), std::string::npos);
    EXPECT_NE(text.find(R"("color":[null,0.0,0.0,1.0])"), std::string::npos);
    // The text holds three nulls, but the message names f32, which is the colour component; the
    // ratio and crop would say f64. The source is written ahead of speed and transform, and its
    // error is the one reported.
    EXPECT_EQ(read_error(text, read_clip), "invalid type: unit value, expected f32");
}

}  // namespace
}  // namespace document
