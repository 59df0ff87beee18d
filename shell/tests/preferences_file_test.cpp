/*
 * Pins the JSON text written for preferences and what the reader makes of text it is given. Exact
 * strings fix the output for the twenty-key record and for the smaller record's six-key and
 * ten-key output, while jq and Python judge the same output from outside. Hand-written inputs show
 * what is accepted, lowered or refused, and 500 random records go through writer and reader. The
 * last test leaves text aside and covers comparing records and swapping in a new common part.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "shell/preferences.hpp"

namespace shell {
namespace {

constexpr std::string_view kTwentyKeys =
    "[\"appearance\",\"language\",\"on_launch\",\"recent_limit\",\"check_updates\","
    "\"recent_colors\",\"advanced\",\"welcomed\",\"reduce_motion\",\"show_guides\",\"snap\","
    "\"linked\",\"transition\",\"transition_seconds\",\"sequence_preset\",\"export_preset\","
    "\"ripple_speed\",\"backup_on_save\",\"speech_language\",\"speech_quality\"]";

// Compared byte for byte, with no newline after the closing brace. TenKeyForms cuts its six-key
// text from this one at the comma before "advanced", so moving that key changes both expectations.
constexpr std::string_view kDefaultsGolden = R"({
  "appearance": "system",
  "language": null,
  "on_launch": "start_screen",
  "recent_limit": 10,
  "check_updates": true,
  "recent_colors": [
    null,
    null,
    null,
    null,
    null,
    null
  ],
  "advanced": false,
  "welcomed": false,
  "reduce_motion": false,
  "show_guides": true,
  "snap": true,
  "linked": true,
  "transition": 0,
  "transition_seconds": 1.0,
  "sequence_preset": 0,
  "export_preset": 0,
  "ripple_speed": true,
  "backup_on_save": false,
  "speech_language": 0,
  "speech_quality": 0
})";

// Each value differs from the one in kDefaultsGolden, so a field the writer leaves at its default
// shows up here. The colour slots mix null with [0, 0, 0] to keep black apart from an empty slot.
constexpr std::string_view kChangedGolden = R"({
  "appearance": "dark",
  "language": "hu",
  "on_launch": "last_document",
  "recent_limit": 7,
  "check_updates": false,
  "recent_colors": [
    [
      255,
      0,
      17
    ],
    null,
    [
      0,
      0,
      0
    ],
    null,
    null,
    [
      1,
      2,
      3
    ]
  ],
  "advanced": true,
  "welcomed": true,
  "reduce_motion": true,
  "show_guides": false,
  "snap": false,
  "linked": false,
  "transition": 4,
  "transition_seconds": 1.5,
  "sequence_preset": 5,
  "export_preset": 3,
  "ripple_speed": false,
  "backup_on_save": true,
  "speech_language": 2,
  "speech_quality": 1
})";

constexpr std::string_view kTenKeyOnGolden = R"({
  "appearance": "light",
  "language": "de",
  "on_launch": "start_screen",
  "recent_limit": 10,
  "check_updates": true,
  "recent_colors": [
    null,
    null,
    null,
    null,
    null,
    null
  ],
  "mode": "advanced",
  "welcomed": true,
  "reduce_motion": true,
  "show_guides": false
})";

Preferences changed_preferences() {
    Preferences p;
    p.appearance = ui::Appearance::Dark;
    p.language = ui::UiLanguage::hu;
    p.on_launch = OnLaunch::LastDocument;
    p.recent_limit = 7;
    p.check_updates = false;
    p.recent_colors = {{std::array<std::uint8_t, 3>{255, 0, 17}, std::nullopt,
                        std::array<std::uint8_t, 3>{0, 0, 0}, std::nullopt, std::nullopt,
                        std::array<std::uint8_t, 3>{1, 2, 3}}};
    p.advanced = p.welcomed = p.reduce_motion = true;
    p.show_guides = p.snap = p.linked = false;
    p.transition = 4;
    p.transition_seconds = 1.5;
    p.sequence_preset = 5;
    p.export_preset = 3;
    p.ripple_speed = false;
    p.backup_on_save = true;
    p.speech_language = 2;
    p.speech_quality = 1;
    return p;
}

// Checks `text` with jq and Python: the keys in `keys` order, six colour slots, and the same
// text as Python's two-space layout.
void expect_outside_tools_agree(const std::string& text, std::string_view keys) {
    base::test::ScratchDir dir;
    const auto file = dir / "preferences.json";
    base::test::write_file(file, text);
    // With -e, jq's exit status follows the filter's result: true gives 0, false gives 1.
    // keys_unsorted keeps the order of the file, where keys would sort and hide a wrong order.
    const auto jq = base::test::run_command(fmt::format(
        "jq -e --argjson k '{}' '(keys_unsorted == $k) and (.recent_colors | length == 6)' '{}'",
        keys, file.string()));
    EXPECT_EQ(jq.status, 0) << jq.output << text;
    // Parsing and writing again covers indentation, separators, number spelling and the missing
    // final newline at once. The script must hold no braces of its own, because fmt would take
    // them for placeholders.
    const auto python = base::test::run_command(fmt::format(
        "{} -c 'import json,sys; t=open(sys.argv[1],encoding=\"utf-8\").read(); "
        "sys.exit(0 if json.dumps(json.loads(t), indent=2, ensure_ascii=False) == t else 1)' '{}'",
        LUMORA_PYTHON, file.string()));
    EXPECT_EQ(python.status, 0) << text;
}

TEST(PreferencesFile, TwentyKeyGoldens) {
    EXPECT_EQ(preferences_file_text(Preferences{}), kDefaultsGolden);
    EXPECT_EQ(preferences_file_text(changed_preferences()), kChangedGolden);
    // 0.1 has no exact binary form, yet it must be written in its short spelling. The comma in the
    // searched string ends the number, so 0.10000000000000001 would not match.
    const struct {
        double seconds;
        std::string_view text;
    } seconds[] = {{1.0, "1.0"}, {1.5, "1.5"}, {0.1, "0.1"}};
    for (const auto& row : seconds) {
        Preferences p;
        p.transition_seconds = row.seconds;
        EXPECT_NE(
            preferences_file_text(p).find(fmt::format("\"transition_seconds\": {},", row.text)),
            std::string::npos);
    }
    for (const auto& p : {Preferences{}, changed_preferences()}) {
        expect_outside_tools_agree(preferences_file_text(p), kTwentyKeys);
    }
}

TEST(PreferencesFile, TenKeyForms) {
    ShellPreferences off;
    const std::string off_text = preferences_file_text(off);
    // A default record stops after recent_colors, so the expected text is the start of
    // kDefaultsGolden with the closing brace put back. RandomRecordsReadBack checks that bases
    // with other settings lose nothing.
    EXPECT_EQ(
        off_text,
        std::string(kDefaultsGolden.substr(0, kDefaultsGolden.find(",\n  \"advanced\""))) + "\n}");
    expect_outside_tools_agree(off_text,
                               "[\"appearance\",\"language\",\"on_launch\",\"recent_limit\","
                               "\"check_updates\",\"recent_colors\"]");
    ShellPreferences on;
    on.appearance = ui::Appearance::Light;
    on.language = ui::UiLanguage::de;
    on.advanced = on.welcomed = on.reduce_motion = true;
    on.show_guides = false;
    EXPECT_EQ(preferences_file_text(on), kTenKeyOnGolden);
    expect_outside_tools_agree(preferences_file_text(on),
                               "[\"appearance\",\"language\",\"on_launch\",\"recent_limit\","
                               "\"check_updates\",\"recent_colors\",\"mode\",\"welcomed\","
                               "\"reduce_motion\",\"show_guides\"]");
    // Read back through the twenty-key reader: the common fields survive, advanced included.
    auto read = read_preferences_text(preferences_file_text(on));
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->base(), on);
}

TEST(PreferencesFile, ReadingRules) {
    const auto with = [](std::string_view entries) { return fmt::format("{{\n{}\n}}", entries); };
    Preferences ten_key_on;
    ten_key_on.appearance = ui::Appearance::Light;
    ten_key_on.language = ui::UiLanguage::de;
    ten_key_on.advanced = ten_key_on.welcomed = ten_key_on.reduce_motion = true;
    ten_key_on.show_guides = false;
    Preferences limit20;
    limit20.recent_limit = 20;
    Preferences limit0;
    limit0.recent_limit = 0;
    Preferences two_seconds;
    two_seconds.transition_seconds = 2.0;
    Preferences guides_off;
    guides_off.show_guides = false;
    // Stays at the defaults: its row gives "mode": "advanced" and then "advanced": false, and the
    // explicit false decides.
    Preferences mode_but_advanced_off;
    // A recent_limit of 50 is lowered to 20 and 0 is kept, but -1 and 5.0 are errors rather than
    // being adjusted. transition_seconds takes the whole number 2 as 2.0, while 1e400 is beyond a
    // double and fails. A colour with two parts or a part of 256 fails, as does a list of five
    // slots.
    const struct {
        std::string text;
        std::optional<Preferences> read;  // none: an error, every field at its default
    } rows[] = {
        {std::string(kTenKeyOnGolden), ten_key_on},
        {with("\"mode\": \"advanced\", \"advanced\": false"), mode_but_advanced_off},
        {with("\"recent_limit\": 50"), limit20},
        {with("\"recent_limit\": 0"), limit0},
        {with("\"language\": \"system\""), std::nullopt},
        {with("\"recent_colors\": [null, null, null, null, null]"), std::nullopt},
        {with("\"recent_colors\": [[255, 0], null, null, null, null, null]"), std::nullopt},
        {with("\"recent_colors\": [[256, 0, 0], null, null, null, null, null]"), std::nullopt},
        {with("\"transition\": 300"), std::nullopt},
        {with("\"recent_limit\": -1"), std::nullopt},
        {with("\"recent_limit\": 5.0"), std::nullopt},
        {with("\"snap\": true, \"snap\": false"), std::nullopt},
        {with("\"snap\": 1"), std::nullopt},
        {"", std::nullopt},
        {"\xEF\xBB\xBF{}", std::nullopt},
        {"{} x", std::nullopt},
        {"[]", std::nullopt},
        {with("\"transition_seconds\": 1e400"), std::nullopt},
        {with("\"theme\": {\"a\": [1, 2]}, \"show_guides\": false"), guides_off},
        {with("\"transition_seconds\": 2"), two_seconds},
        {" \n{}\t\n", Preferences{}},
    };
    // An unknown key such as "theme" is skipped with its nested value, and absent keys keep their
    // defaults. A repeated key, a byte order mark, text after the object or an array at the top is
    // an error.
    for (const auto& row : rows) {
        auto read = read_preferences_text(row.text);
        if (!row.read) {
            EXPECT_FALSE(read) << row.text;
            if (!read) {
                EXPECT_FALSE(read.error().empty());
            }
            continue;
        }
        ASSERT_TRUE(read) << row.text << ": " << read.error();
        EXPECT_EQ(*read, *row.read) << row.text;
    }
    // 300 does not fit in eight bits; a plain cast would have stored 44. The whole message is
    // pinned here, while the rows above ask just for a non-empty one.
    auto read = read_preferences_text(with("\"transition\": 300"));
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), "\"transition\" must be a whole number from 0 to 255");
}

TEST(PreferencesFile, RandomRecordsReadBack) {
    // The standard defines this engine's output, so the fixed seed gives the same records in each
    // run and a failure can be repeated.
    std::mt19937_64 random(54);
    const auto bit = [&] { return (random() & 1) != 0; };
    for (int round = 0; round < 500; ++round) {
        Preferences p;
        p.appearance = static_cast<ui::Appearance>(random() % 3);
        if (bit()) p.language = static_cast<ui::UiLanguage>(random() % 7);
        p.on_launch = static_cast<OnLaunch>(random() % 2);
        // Gives 0 to 20, which the reader keeps as it is. A larger limit would be lowered on
        // reading and fail the comparison.
        p.recent_limit = random() % 21;
        p.check_updates = bit();
        for (auto& slot : p.recent_colors) {
            if (bit())
                slot = std::array<std::uint8_t, 3>{std::uint8_t(random()), std::uint8_t(random()),
                                                   std::uint8_t(random())};
        }
        p.advanced = bit();
        p.welcomed = bit();
        p.reduce_motion = bit();
        p.show_guides = bit();
        p.snap = bit();
        p.linked = bit();
        p.transition = std::uint8_t(random());
        // Any finite double, from its bits.
        do {
            // Raw bits reach tiny, huge and negative values that a uniform range would hardly hit.
            // Infinity and NaN, about 1 draw in 2048, are drawn again: JSON has no number for
            // them, and NaN does not equal itself.
            const std::uint64_t bits = random();
            std::memcpy(&p.transition_seconds, &bits, sizeof bits);
        } while (!std::isfinite(p.transition_seconds));
        p.sequence_preset = random();
        p.export_preset = std::uint8_t(random());
        p.ripple_speed = bit();
        p.backup_on_save = bit();
        p.speech_language = std::uint8_t(random());
        p.speech_quality = std::uint8_t(random());

        auto read = read_preferences_text(preferences_file_text(p));
        ASSERT_TRUE(read) << preferences_file_text(p) << read.error();
        EXPECT_EQ(*read, p) << preferences_file_text(p);
        EXPECT_TRUE(read->same_as(p));

        // p.base() picks the smaller record's text, but the same reader takes it and returns a
        // full Preferences. The remaining fields were not in the text, so just the base is
        // compared.
        auto common = read_preferences_text(preferences_file_text(p.base()));
        ASSERT_TRUE(common) << common.error();
        EXPECT_EQ(common->base(), p.base());
    }
}

TEST(PreferencesRecord, SameAsAndBase) {
    const Preferences p = changed_preferences();
    ShellPreferences common = p.base();
    // A record and its own base differ in both directions although their common fields agree:
    // same_as also looks at the kind of record.
    EXPECT_FALSE(p.same_as(common));
    EXPECT_FALSE(common.same_as(p));
    common.appearance = ui::Appearance::Light;
    // with_base keeps the kind and the other fields of p and replaces the common part, so the
    // result is still a Preferences with transition 4, now with the Light appearance.
    auto next = p.with_base(common);
    const auto* as_preferences = next->as<Preferences>();
    ASSERT_NE(as_preferences, nullptr);
    EXPECT_EQ(as_preferences->appearance, ui::Appearance::Light);
    EXPECT_EQ(as_preferences->transition, p.transition);
    EXPECT_FALSE(next->same_as(p));
    EXPECT_EQ(common.with_base(p.base())->as<ShellPreferences>()->base(), p.base());
    Preferences zero_seconds;
    zero_seconds.transition_seconds = 0.0;
    Preferences negative_zero;
    negative_zero.transition_seconds = -0.0;
    // Seconds are compared as numbers, so 0.0 and -0.0 count as the same although their sign bits
    // differ.
    EXPECT_TRUE(zero_seconds.same_as(negative_zero));
}

}  // namespace
}  // namespace shell
