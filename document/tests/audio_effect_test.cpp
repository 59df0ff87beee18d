/*
 * Checks how audio effects and chains of them are read from and written to JSON. The first tests
 * build every alternative of the effect variant, set its fields to extremes and send it through
 * writing and reading; others compare exact output, accepted input forms and error texts. The
 * chain tests store a list among a clip's neighbouring extras and compare the strict reading with
 * the one meant for editing. Small helpers build the inputs, and no state is shared between tests.
 */
#include "document/audio_effect.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "document/audio_effect_chain.hpp"
#include "test_json.hpp"

namespace document {
namespace {

// The largest finite float, where numbers beyond the single-precision range are expected to end
// up.
constexpr float top = std::numeric_limits<float>::max();

std::string written(const AudioEffect& e) {
    return base::write_json(write_audio_effect(e));
}

// Expands the variant's indices into one default-built effect each, so an alternative added to
// AudioEffect is covered without a change here. Each alternative must be default constructible.
std::vector<AudioEffect> every_variant() {
    return []<std::size_t... I>(std::index_sequence<I...>) {
        return std::vector<AudioEffect>{AudioEffect(std::in_place_index<I>)...};
    }
    (std::make_index_sequence<std::variant_size_v<AudioEffect>>{});
}

// Every field of the effect set by `set(field)`.
template <class Set>
AudioEffect with_fields(AudioEffect e, Set set) {
    std::visit(
        [&](auto& v) {
            // The effect's own static fields function calls back with each name and a reference to
            // the field, so set changes the copy held in e.
            std::decay_t<decltype(v)>::fields(v, [&](std::string_view, auto& f) { set(f); });
        },
        e);
    return e;
}

// One overload for each field type in use. The parameters are references to the exact type, so a
// field of a new type fails to compile until it gets an overload here.
struct Extreme {
    bool high;
    void operator()(float& f) const { f = high ? top : -top; }
    void operator()(uint32_t& n) const { n = high ? 4294967295u : 0; }
    void operator()(bool& b) const { b = high; }
    void operator()(FilterKind& k) const { k = high ? FilterKind::Notch : FilterKind::LowPass; }
    void operator()(ChannelMixerMode& m) const {
        m = high ? ChannelMixerMode::Width : ChannelMixerMode::MixToMono;
    }
};

TEST(AudioEffect, EveryVariantRoundTripsAtItsDefaultsAndLimits) {
    for (const AudioEffect& d : every_variant()) {
        // Each variant runs three times: at its defaults, with every field at its upper extreme
        // and with every field at its lower one.
        for (const AudioEffect& e :
             {d, with_fields(d, Extreme{true}), with_fields(d, Extreme{false})}) {
            const auto back = read_audio_effect(write_audio_effect(e));
            ASSERT_TRUE(back) << written(e) << ": " << back.error();
            EXPECT_EQ(*back, e) << written(e);
            // The text is compared as well, because == takes -0 and 0 as equal while their written
            // forms can differ.
            EXPECT_EQ(written(*back), written(e));
        }
        // An object holding nothing but the tag must give the defaults, which shows that no other
        // field is required.
        const std::string tag_only = R"({"effect":")" + std::string(audio_effect_tag(d)) + R"("})";
        EXPECT_EQ(read_audio_effect(json(tag_only)), d) << tag_only;
    }
}

TEST(AudioEffect, WritesTheTagFirstThenEveryFieldInOrder) {
    EXPECT_EQ(
        written(Compressor{}),
        R"({"effect":"compressor","threshold_db":-20.0,"ratio":3.0,"attack_ms":10.0,"release_ms":150.0,)"
        R"("knee_db":6.0,"makeup_db":0.0})");
    // Floats are written with the digits of their value widened to double, so 0.8f appears as
    // 0.800000011920929, while -20 and 0.5 are exact and stay short.
    EXPECT_EQ(
        written(Chorus{}),
        R"({"effect":"chorus","rate_hz":0.800000011920929,"depth":0.5,"voices":3,"mix":0.44999998807907104})");
    EXPECT_EQ(
        written(Filter{}),
        R"({"effect":"filter","kind":"HighPass","freq_hz":100.0,"q":0.7070000171661377,"steep":false})");
    EXPECT_EQ(
        written(GraphicEq{}),
        R"({"effect":"graphic_eq","b31":0.0,"b63":0.0,"b125":0.0,"b250":0.0,"b500":0.0,"b1k":0.0,"b2k":0.0,)"
        R"("b4k":0.0,"b8k":0.0,"b16k":0.0})");
    // Enum values are written by their capitalised names, unlike the lower-case tags.
    EXPECT_EQ(written(ChannelMixer{ChannelMixerMode::Width, 0.5f}),
              R"({"effect":"channel_mixer","mode":"Width","width":0.5})");
}

TEST(AudioEffect, ReadsTagsAndFieldsInAnyPosition) {
    struct Case {
        std::string in;
        AudioEffect want;
    };
    // Covers the tag in any position, unknown keys passed over, an enum as a string or as a map
    // with null, and the array form. There the fields follow the tag in order and the rest keep
    // their defaults: ["compressor",-10,2] sets only the threshold and the ratio. Numbers such as
    // 1e300 are held at the float limit.
    const std::vector<Case> cases = {
        {R"({"ratio":2.5,"effect":"compressor"})", Compressor{-20, 2.5f, 10, 150, 6, 0}},
        {R"({"db":3,"note":"x","effect":"gain","also":[1]})", Gain{3}},
        {R"({"effect":"filter","kind":"Notch"})", Filter{FilterKind::Notch, 100, 0.707f, false}},
        {R"({"kind":{"Notch":null},"effect":"filter"})",
         Filter{FilterKind::Notch, 100, 0.707f, false}},
        {R"({"effect":"chorus","voices":2})", Chorus{0.8f, 0.5f, 2, 0.45f}},
        {R"({"effect":"chorus","voices":4294967295})", Chorus{0.8f, 0.5f, 4294967295u, 0.45f}},
        {R"({"effect":"echo","ping_pong":true})", Echo{350, 0.4f, 0.35f, true}},
        {R"({"effect":"channel_mixer","mode":"Swap"})", ChannelMixer{ChannelMixerMode::Swap, 1}},
        {R"(["gain",-6])", Gain{-6}},
        {R"(["compressor",-10,2])", Compressor{-10, 2, 10, 150, 6, 0}},
        {R"(["gain"])", Gain{0}},
        {R"(["filter",{"BandPass":null},50])", Filter{FilterKind::BandPass, 50, 0.707f, false}},
        {R"({"effect":"gain","db":1e300})", Gain{top}},
        {R"(["gain",-1e300])", Gain{-top}},
    };
    for (const auto& c : cases) {
        const auto got = read_audio_effect(json(c.in));
        ASSERT_TRUE(got) << c.in << ": " << got.error();
        EXPECT_EQ(*got, c.want) << c.in;
    }
    // Checked apart from the table, so that a few defaults can be named without spelling out every
    // field.
    const auto eq = read_audio_effect(json(R"({"effect":"equalizer"})"));
    EXPECT_EQ(*eq, AudioEffect(Equalizer{}));
    const auto& e = std::get<Equalizer>(*eq);
    EXPECT_FALSE(e.high_pass || e.low_pass);
    EXPECT_EQ(e.band2_hz, 1500);
    EXPECT_EQ(e.low_pass_hz, 16000);
}

TEST(AudioEffect, RefusesWithTheReadingTexts) {
    // The tags in the order the error text lists them; a new effect must be added here in its
    // place.
    const std::string all_tags =
        "`gain`, `invert`, `remove_dc`, `equalizer`, `graphic_eq`, `filter`, `compressor`, "
        "`limiter`, `gate`, "
        "`de_esser`, `leveler`, `hum_removal`, `reverb`, `echo`, `chorus`, `flanger`, `phaser`, "
        "`distortion`, "
        "`channel_mixer`, `pitch_shift`";
    // Spellings are case-sensitive, and a count must be written as an integer, so 2.0 is refused.
    // 4294967296 is one past the largest 32-bit value. In ["gain",1,2] the tag counts too, hence
    // length 3.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"effect":"Gain"})", "unknown variant `Gain`, expected one of " + all_tags},
        {R"({"effect":"GAIN"})", "unknown variant `GAIN`, expected one of " + all_tags},
        {R"({"db":1,"effect":"fuzz"})", "unknown variant `fuzz`, expected one of " + all_tags},
        {R"(["fuzz",1])", "unknown variant `fuzz`, expected one of " + all_tags},
        {R"({"effect":5})", "invalid type: integer `5`, expected variant identifier"},
        {R"({"db":1})", "missing field `effect`"},
        {R"({"effect":"filter","kind":"notch"})",
         "unknown variant `notch`, expected one of `LowPass`, `HighPass`, `BandPass`, `Notch`"},
        {R"({"effect":"channel_mixer","mode":4})",
         "invalid type: integer `4`, expected string or map"},
        {R"({"effect":"chorus","voices":2.0})", "invalid type: floating point `2.0`, expected u32"},
        {R"({"effect":"chorus","voices":4294967296})",
         "invalid value: integer `4294967296`, expected u32"},
        {R"({"effect":"chorus","voices":-1})", "invalid value: integer `-1`, expected u32"},
        {R"({"effect":"echo","ping_pong":1})", "invalid type: integer `1`, expected a boolean"},
        {R"({"effect":"gain","db":null})", "invalid type: unit value, expected f32"},
        {R"(["gain",1,2])", "invalid length 3, expected fewer elements in array"},
        {R"([])", "invalid length 0, expected internally tagged enum Effect"},
        {R"("gain")", "invalid type: string \"gain\", expected internally tagged enum Effect"},
    };
    // The whole text is compared, so rewording a message breaks this test.
    for (const auto& [in, text] : cases) EXPECT_EQ(read_error(in, read_audio_effect), text) << in;
}

// Builds n elements, all invert except the last, which the caller can replace: chain_of(3) is
// invert, invert, gain. A bad last element can so be placed beyond the length limit.
std::string chain_of(int n, const std::string& last = R"({"effect":"gain","db":1})") {
    std::string s = "[";
    for (int i = 0; i < n; ++i)
        s += (i ? "," : "") + (i == n - 1 ? last : R"({"effect":"invert"})");
    return s + "]";
}

// The effects sit between two other keys, so a test can see whether writing keeps their place and
// leaves the neighbours alone.
base::JsonObject extras_with(const std::string& effects) {
    base::JsonObject o;
    o.insert("duck_db", base::JsonValue::number(6.0));
    o.insert("effects", json(effects));
    o.insert("last", base::JsonValue(true));
    return o;
}

TEST(AudioEffectChain, ReadsWholeOrEmptyAndTheEditFormDropsOnlyBadElements) {
    struct Case {
        std::string stored;
        std::size_t read, to_edit;
    };
    // The numbers are the lengths expected from the strict reading and from the one for editing.
    // Nine good effects are cut to 8 in both. With a bad ninth the strict reading gives 0, though
    // that element lies past the limit, while the other still gives 8. A stored value that is not
    // an array gives 0 in both.
    const std::vector<Case> cases = {
        {chain_of(3), 3, 3},
        {chain_of(9), 8, 8},
        {chain_of(9, R"({"effect":"fuzz"})"), 0, 8},
        {R"([{"effect":"gain"},{"effect":"fuzz"},{"effect":"reverb"}])", 0, 2},
        {R"([{"effect":"gain"},{"effect":"gain","db":null},["reverb"]])", 0, 2},
        {R"({"effect":"gain"})", 0, 0},
        {R"("gain")", 0, 0},
        {R"(null)", 0, 0},
    };
    for (const auto& c : cases) {
        const auto extras = extras_with(c.stored);
        EXPECT_EQ(read_audio_effect_chain(extras).size(), c.read) << c.stored;
        EXPECT_EQ(read_audio_effect_chain_to_edit(extras).size(), c.to_edit) << c.stored;
    }
    EXPECT_TRUE(read_audio_effect_chain(base::JsonObject{}).empty());
    // Lengths alone would not show which elements survive, so this checks that the good ones stay
    // in their order.
    const auto kept = read_audio_effect_chain_to_edit(
        extras_with(R"([{"effect":"gain"},{"effect":"fuzz"},["reverb"]])"));
    EXPECT_EQ(kept, (std::vector<AudioEffect>{Gain{}, Reverb{}}));
}

TEST(AudioEffectChain, WritesInPlaceAndAnEmptyChainRemovesTheKey) {
    auto extras = extras_with("[]");
    write_audio_effect_chain({Gain{-3}}, extras);
    EXPECT_EQ(base::write_json(base::JsonValue(extras)),
              R"({"duck_db":6.0,"effects":[{"effect":"gain","db":-3.0}],"last":true})");
    // An empty chain must take the key away rather than leave an empty array behind.
    write_audio_effect_chain({}, extras);
    EXPECT_EQ(base::write_json(base::JsonValue(extras)), R"({"duck_db":6.0,"last":true})");
}

// A gain beyond the single-precision range once turned into null on saving and took the whole
// chain with it on the next open.
TEST(AudioEffectChain, AHugeGainSurvivesSavingAndReading) {
    auto extras = extras_with(R"([{"effect":"gain","db":1e300},{"effect":"invert"}])");
    // The strict reading is used on purpose: one element it could not read would empty the chain
    // and fail the size check.
    const auto chain = read_audio_effect_chain(extras);
    ASSERT_EQ(chain.size(), 2u);
    write_audio_effect_chain(chain, extras);
    // Going through text matters here, since a number that cannot be written as JSON would show up
    // only after parsing again.
    const auto reread = base::parse_json_value(base::write_json(base::JsonValue(extras)));
    ASSERT_TRUE(reread);
    EXPECT_EQ(read_audio_effect_chain(*reread->as_object()), chain);
}

}  // namespace
}  // namespace document
