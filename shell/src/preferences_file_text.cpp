/*
 * Turns preference records into JSON text and back. There are two written forms: Preferences
 * writes all its keys, while ShellPreferences writes six common keys and then only the settings
 * that depart from a fixed value. One reader takes both forms, starting from a default Preferences
 * and letting each known key overwrite its field. The first bad value ends the reading with a
 * message that names the key, so a caller gets a whole record or an error.
 */
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "base/json_parse.hpp"
#include "base/json_value.hpp"
#include "base/json_write.hpp"
#include "shell/preferences.hpp"
#include "shell/recent_files.hpp"

namespace shell {
namespace {

using base::JsonArray;
using base::JsonObject;
using base::JsonValue;

// The position of a name is the enum's value: the writer indexes with it and read_name casts the
// position back. Reordering these names or the enum alone would change the meaning of saved files.
constexpr std::array<std::string_view, 3> kAppearanceNames{"system", "light", "dark"};
constexpr std::array<std::string_view, 2> kOnLaunchNames{"start_screen", "last_document"};

// Appearance values above 2 are not meant to occur; they are written as "system".
JsonValue appearance_json(ui::Appearance appearance) {
    const auto index = static_cast<std::size_t>(appearance);
    return JsonValue(kAppearanceNames[index < kAppearanceNames.size() ? index : 0]);
}

// No chosen language is written as null, which read_language turns back into an empty optional.
JsonValue language_json(std::optional<ui::UiLanguage> language) {
    if (!language) return nullptr;
    // Values above 6 are held at 6, so an out-of-range 9 is written with the code of language 6.
    const auto index = std::min<std::size_t>(static_cast<std::size_t>(*language), 6);
    return JsonValue(ui::language_code(static_cast<ui::UiLanguage>(index)));
}

JsonValue on_launch_json(OnLaunch on_launch) {
    return JsonValue(kOnLaunchNames[on_launch == OnLaunch::LastDocument ? 1 : 0]);
}

JsonValue colours_json(const RecentColours& colours) {
    JsonArray slots;
    for (const auto& slot : colours) {
        if (!slot) {
            // An empty slot keeps its place as null. Dropping it would shift the later colours,
            // and read_colours refuses a list of another length.
            slots.emplace_back(nullptr);
            continue;
        }
        JsonArray rgb;
        for (std::uint8_t c : *slot) rgb.push_back(JsonValue::unsigned_integer(c));
        slots.emplace_back(std::move(rgb));
    }
    return JsonValue(std::move(slots));
}

// Writes the keys that both forms share. A key added here also needs a branch in read_entry, or it
// is skipped on reading.
void insert_common_head(JsonObject& out, const ShellPreferences& p) {
    out.insert("appearance", appearance_json(p.appearance));
    out.insert("language", language_json(p.language));
    out.insert("on_launch", on_launch_json(p.on_launch));
    out.insert("recent_limit", JsonValue::unsigned_integer(p.recent_limit));
    out.insert("check_updates", p.check_updates);
    out.insert("recent_colors", colours_json(p.recent_colors));
}

// The reader's state: the record so far and whether "advanced" or "mode" named the mode.
struct Reading {
    Preferences record;
    // Set when the "advanced" key is seen, whatever its value, so that an explicit false still
    // wins over "mode".
    bool has_advanced = false;
    bool mode_advanced = false;
};

std::unexpected<std::string> wrong(std::string_view key, std::string_view expected) {
    return std::unexpected(fmt::format("\"{}\" must be {}", key, expected));
}

using Step = std::expected<void, std::string>;

Step read_bool(std::string_view key, const JsonValue& v, bool& out) {
    const bool* b = v.as_bool();
    if (!b) return wrong(key, "true or false");
    out = *b;
    return {};
}

// Reads into an unsigned field of any width, with the field's own maximum as the upper bound and
// in the message.
template <typename T>
Step read_unsigned(std::string_view key, const JsonValue& v, T& out) {
    const std::uint64_t* n = v.as_uint();
    // Compared at 64 bits before the cast. For an 8-bit field 300 is refused with "a whole number
    // from 0 to 255"; the cast alone would store 44.
    if (!n || *n > std::numeric_limits<T>::max()) {
        return wrong(key, fmt::format("a whole number from 0 to {}",
                                      static_cast<std::uint64_t>(std::numeric_limits<T>::max())));
    }
    out = static_cast<T>(*n);
    return {};
}

// A match stores its position in names as the enum value. A value that is not a string and an
// unknown name end in the same message, for example: "on_launch" must be one of "start_screen",
// "last_document".
template <typename E, std::size_t N>
Step read_name(std::string_view key, const JsonValue& v,
               const std::array<std::string_view, N>& names, E& out) {
    if (const std::string* s = v.as_string()) {
        for (std::size_t i = 0; i < N; ++i) {
            if (*s == names[i]) {
                out = static_cast<E>(i);
                return {};
            }
        }
    }
    std::string list;
    for (std::string_view name : names)
        list += fmt::format("{}\"{}\"", list.empty() ? "" : ", ", name);
    return wrong(key, "one of " + list);
}

Step read_language(const JsonValue& v, std::optional<ui::UiLanguage>& out) {
    if (v.is_null()) {
        out.reset();
        return {};
    }
    if (const std::string* s = v.as_string()) {
        // Each language's code is compared with the text exactly, so "EN" does not match "en". The
        // message below lists the codes by hand and must follow any change to the languages.
        for (std::size_t i = 0; i < ui::language_count; ++i) {
            const auto language = static_cast<ui::UiLanguage>(i);
            if (*s == ui::language_code(language)) {
                out = language;
                return {};
            }
        }
    }
    return wrong("language",
                 "null or one of \"en\", \"de\", \"fr\", \"es\", \"hu\", \"sk\", \"ro\"");
}

// The list must have exactly as many slots as the record. Slots are stored as they are read, so a
// fault in the third leaves the first two changed; this does no harm because read_preferences_text
// then drops the whole record.
Step read_colours(const JsonValue& v, RecentColours& out) {
    const auto fault = [] {
        return wrong("recent_colors", "six slots, each null or [r, g, b] from 0 to 255");
    };
    const JsonArray* slots = v.as_array();
    if (!slots || slots->size() != out.size()) return fault();
    for (std::size_t i = 0; i < out.size(); ++i) {
        const JsonValue& slot = (*slots)[i];
        if (slot.is_null()) {
            out[i].reset();
            continue;
        }
        const JsonArray* rgb = slot.as_array();
        if (!rgb || rgb->size() != 3) return fault();
        // Filled completely before it is stored, so a slot never holds a colour with only some of
        // its channels read.
        std::array<std::uint8_t, 3> colour{};
        for (std::size_t c = 0; c < 3; ++c) {
            const std::uint64_t* n = (*rgb)[c].as_uint();
            if (!n || *n > 255) return fault();
            colour[c] = static_cast<std::uint8_t>(*n);
        }
        out[i] = colour;
    }
    return {};
}

// Handles one key of the file. Keys may come in any order, so what depends on two of them,
// "advanced" and "mode", is only noted here and settled by read_preferences_text after the last
// entry.
Step read_entry(std::string_view key, const JsonValue& v, Reading& r) {
    Preferences& p = r.record;
    if (key == "appearance") return read_name(key, v, kAppearanceNames, p.appearance);
    if (key == "language") return read_language(v, p.language);
    if (key == "on_launch") return read_name(key, v, kOnLaunchNames, p.on_launch);
    if (key == "recent_limit") return read_unsigned(key, v, p.recent_limit);
    if (key == "check_updates") return read_bool(key, v, p.check_updates);
    if (key == "recent_colors") return read_colours(v, p.recent_colors);
    if (key == "advanced") {
        r.has_advanced = true;
        return read_bool(key, v, p.advanced);
    }
    if (key == "welcomed") return read_bool(key, v, p.welcomed);
    if (key == "reduce_motion") return read_bool(key, v, p.reduce_motion);
    if (key == "show_guides") return read_bool(key, v, p.show_guides);
    if (key == "snap") return read_bool(key, v, p.snap);
    if (key == "linked") return read_bool(key, v, p.linked);
    if (key == "transition") return read_unsigned(key, v, p.transition);
    if (key == "transition_seconds") {
        const auto seconds = v.as_double();
        if (!seconds) return wrong(key, "a number");
        p.transition_seconds = *seconds;
        return {};
    }
    if (key == "sequence_preset") return read_unsigned(key, v, p.sequence_preset);
    if (key == "export_preset") return read_unsigned(key, v, p.export_preset);
    if (key == "ripple_speed") return read_bool(key, v, p.ripple_speed);
    if (key == "backup_on_save") return read_bool(key, v, p.backup_on_save);
    if (key == "speech_language") return read_unsigned(key, v, p.speech_language);
    if (key == "speech_quality") return read_unsigned(key, v, p.speech_quality);
    // The ten-key form's mode; other unknown keys are skipped whatever they hold.
    if (key == "mode") {
        const std::string* s = v.as_string();
        // Any other value, even one that is not a string, means not advanced and is no error.
        r.mode_advanced = s && *s == "advanced";
    }
    return {};
}

}  // namespace

std::string preferences_file_text(const Preferences& p) {
    JsonObject out;
    // base() copies out the common fields, so both forms write them through the same code.
    insert_common_head(out, p.base());
    out.insert("advanced", p.advanced);
    out.insert("welcomed", p.welcomed);
    out.insert("reduce_motion", p.reduce_motion);
    out.insert("show_guides", p.show_guides);
    out.insert("snap", p.snap);
    out.insert("linked", p.linked);
    out.insert("transition", JsonValue::unsigned_integer(p.transition));
    out.insert("transition_seconds", JsonValue::number(p.transition_seconds));
    out.insert("sequence_preset", JsonValue::unsigned_integer(p.sequence_preset));
    out.insert("export_preset", JsonValue::unsigned_integer(p.export_preset));
    out.insert("ripple_speed", p.ripple_speed);
    out.insert("backup_on_save", p.backup_on_save);
    out.insert("speech_language", JsonValue::unsigned_integer(p.speech_language));
    out.insert("speech_quality", JsonValue::unsigned_integer(p.speech_quality));
    return base::write_json(JsonValue(std::move(out)), base::JsonStyle::Pretty);
}

// A key left out makes the reader keep the default Preferences value, so these conditions have to
// agree with those defaults: false for the first three settings, true for show_guides.
std::string preferences_file_text(const ShellPreferences& p) {
    JsonObject out;
    insert_common_head(out, p);
    // This form names the mode with "mode" where the full form has "advanced"; the reader accepts
    // either.
    if (p.advanced) out.insert("mode", "advanced");
    if (p.welcomed) out.insert("welcomed", true);
    if (p.reduce_motion) out.insert("reduce_motion", true);
    if (!p.show_guides) out.insert("show_guides", false);
    return base::write_json(JsonValue(std::move(out)), base::JsonStyle::Pretty);
}

std::expected<Preferences, std::string> read_preferences_text(std::string_view text) {
    // A repeated key makes the whole text fail, so no value silently replaces an earlier one.
    auto parsed = base::parse_json_value(text, base::DuplicateKeys::Refuse);
    if (!parsed) return std::unexpected(parsed.error().text());
    const JsonObject* object = parsed->as_object();
    if (!object) return std::unexpected(std::string("the file holds no JSON object"));
    // Starts with the defaults, which remain for each key the file does not have.
    Reading reading;
    for (const auto& entry : *object) {
        if (auto step = read_entry(entry.key, entry.value, reading); !step) {
            return std::unexpected(std::move(step).error());
        }
    }
    // Runs after all entries because key order is free. {"mode": "advanced"} gives true; with
    // "advanced": false beside it, in either order, the result is false.
    if (!reading.has_advanced && reading.mode_advanced) reading.record.advanced = true;
    // A limit above the cap is lowered, not refused. The minimum is taken at 64 bits, and the
    // result is never larger than the value read, so it fits the field again.
    reading.record.recent_limit =
        std::min<std::uint64_t>(reading.record.recent_limit, kRecentFilesCap);
    return reading.record;
}

}  // namespace shell
