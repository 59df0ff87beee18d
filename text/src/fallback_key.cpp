/*
 * Reduces a script and a language tag to the key under which fallback family lists are cached, and
 * turns that key into the language fontconfig is asked about. fallback_key parses the tag and lets
 * key_locale decide whether the language deserves a list of its own; otherwise the key has just
 * the script. Many languages thus share one list: Cyrillic text tagged "ru", "bg" or not at all
 * gives the same key. fontconfig_language then uses the locale or falls back to a table by script.
 */
#include "fallback_key.hpp"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <vector>

#include "text/unicode_script.hpp"

namespace text {
namespace {

// The character tests are undefined for negative values, which a plain char may hold for bytes
// above 0x7F, hence the cast.
bool all_of(std::string_view text, int (*test)(int)) {
    return std::all_of(text.begin(), text.end(),
                       [&](char c) { return test(static_cast<unsigned char>(c)) != 0; });
}

// The first character follows one flag and the rest the other: "hANT" with true and false becomes
// "Hant".
std::string cased(std::string_view text, bool upper_first, bool upper_rest) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const bool upper = i == 0 ? upper_first : upper_rest;
        const auto c = static_cast<unsigned char>(out[i]);
        out[i] = static_cast<char>(upper ? std::toupper(c) : std::tolower(c));
    }
    return out;
}

bool one_of(std::string_view value, std::initializer_list<std::string_view> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// The key locale of a language for a script, when the language selects a list of its own.
std::optional<std::string> key_locale(std::uint32_t script, const LanguageTag& tag) {
    const std::string& lang = tag.language;
    const std::string& region = tag.region;
    const bool no_region = region.empty();
    const auto plain =
        [&](std::initializer_list<std::string_view> languages) -> std::optional<std::string> {
        // Matches only when the tag has no region: for Arabic script "fa" gives "fa", but "fa-AF"
        // gives no locale.
        if (no_region && one_of(lang, languages)) return lang;
        return std::nullopt;
    };
    const auto with_region =
        [&](std::string_view language,
            std::initializer_list<std::string_view> regions) -> std::optional<std::string> {
        // The reverse case, where the region is required: "ku-IQ" matches, while bare "ku" does
        // not.
        if (lang == language && one_of(region, regions)) return lang + "-" + region;
        return std::nullopt;
    };
    switch (script) {
        case make_tag('A', 'r', 'a', 'b'):
            // Needs its own line because plain turns away a tag with a region.
            if (lang == "ar" && region == "IR") return "ar-IR";
            if (auto l = plain({"ar", "fa", "ks", "la", "ota", "sd", "ug", "ur"})) return l;
            if (auto l = with_region("ku", {"IQ", "IR"})) return l;
            if (auto l = with_region("pa", {"PK"})) return l;
            return with_region("ps", {"AF", "PK"});
        case make_tag('B', 'e', 'n', 'g'):
            return plain({"bn", "as", "mni"});
        case make_tag('D', 'e', 'v', 'a'):
            return plain(
                {"hi", "bh", "mr", "sa", "bho", "bne", "brx", "doi", "hne", "kok", "mai", "sat"});
        case make_tag('E', 't', 'h', 'i'):
            if (auto l = plain({"gez", "am", "byn", "sid", "tig", "wal"})) return l;
            return with_region("ti", {"ER", "ET"});
        case make_tag('H', 'a', 'n', 'i'):
            // Japanese and Korean count whatever their region, so "ja-JP" also gives "ja".
            if (lang == "ja" || lang == "ko") return lang;
            if (lang == "zh") {
                // A listed region wins over the script subtag: "zh-Hant-HK" gives "zh-HK". Without
                // one, "zh-Hant" gives "zh-TW", and both "zh" and "zh-US" give "zh-CN".
                if (one_of(region, {"HK", "MO", "SG", "TW"})) return "zh-" + region;
                return tag.script == "Hant" ? "zh-TW" : "zh-CN";
            }
            return std::nullopt;
        case make_tag('H', 'e', 'b', 'r'):
            return plain({"he", "yi"});
        case make_tag('T', 'i', 'b', 't'):
            return plain({"bo", "dz"});
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<LanguageTag> parse_language_tag(std::string_view tag) {
    std::vector<std::string_view> subtags;
    // Each pass adds one subtag, possibly empty, so even an empty tag yields an element and
    // subtags[0] exists.
    while (true) {
        const std::size_t end = tag.find_first_of("-_");
        subtags.push_back(tag.substr(0, end));
        if (end == std::string_view::npos) break;
        tag.remove_prefix(end + 1);
    }
    const std::string_view language = subtags[0];
    // Rejects an empty tag and one-letter starts such as "x-", as well as a first subtag holding
    // digits.
    if (language.size() < 2 || language.size() > 8 || !all_of(language, std::isalpha))
        return std::nullopt;
    LanguageTag parsed{cased(language, false, false), {}, {}};
    std::size_t next = 1;
    // The position moves on only when a script was taken, so "zh-TW" and "zh_hant_tw" both find
    // their region next.
    if (next < subtags.size() && subtags[next].size() == 4 && all_of(subtags[next], std::isalpha))
        parsed.script = cased(subtags[next++], true, false);
    if (next < subtags.size()) {
        const std::string_view region = subtags[next];
        // Two letters or three digits, as in "TW" or "419". Anything else leaves the region empty
        // without failing the parse: "zh-yue-HK" ends up with no region, since only this one
        // position is looked at.
        if ((region.size() == 2 && all_of(region, std::isalpha)) ||
            (region.size() == 3 && all_of(region, std::isdigit)))
            parsed.region = cased(region, true, true);
    }
    return parsed;
}

void hash_append(KeyedHasher& hasher, const FallbackKey& key) {
    hasher.write_u64(key.script);
    // Without a locale only the script is hashed; the equality operator still tells such a key
    // from one with a locale.
    if (key.locale) hash_append(hasher, *key.locale);
}

FallbackKey fallback_key(std::uint32_t script, const std::optional<std::string>& language) {
    FallbackKey key{script, std::nullopt};
    if (!language) return key;
    const auto tag = parse_language_tag(*language);
    // An unparsable tag is treated like an absent one, and the key keeps only its script.
    if (tag) key.locale = key_locale(script, *tag);
    return key;
}

std::optional<std::string> fontconfig_language(const FallbackKey& key) {
    if (key.locale) return key.locale;
    static const std::pair<std::uint32_t, const char*> representatives[] = {
        {make_tag('A', 'r', 'a', 'b'), "ar"},  {make_tag('A', 'r', 'm', 'n'), "hy"},
        {make_tag('B', 'e', 'n', 'g'), "bn"},  {make_tag('C', 'a', 'n', 's'), "iu"},
        {make_tag('C', 'h', 'e', 'r'), "chr"}, {make_tag('C', 'y', 'r', 'l'), "ru"},
        {make_tag('D', 'e', 'v', 'a'), "hi"},  {make_tag('E', 't', 'h', 'i'), "am"},
        {make_tag('G', 'e', 'o', 'r'), "ka"},  {make_tag('G', 'r', 'e', 'k'), "el"},
        {make_tag('G', 'u', 'j', 'r'), "gu"},  {make_tag('G', 'u', 'r', 'u'), "pa"},
        {make_tag('H', 'a', 'n', 'g'), "ko"},  {make_tag('H', 'a', 'n', 'i'), "zh-cn"},
        {make_tag('H', 'e', 'b', 'r'), "he"},  {make_tag('H', 'i', 'r', 'a'), "ja"},
        {make_tag('K', 'a', 'n', 'a'), "ja"},  {make_tag('K', 'h', 'm', 'r'), "km"},
        {make_tag('K', 'n', 'd', 'a'), "kn"},  {make_tag('L', 'a', 'o', 'o'), "lo"},
        {make_tag('M', 'l', 'y', 'm'), "ml"},  {make_tag('M', 'o', 'n', 'g'), "mn-cn"},
        {make_tag('M', 'y', 'm', 'r'), "my"},  {make_tag('O', 'r', 'y', 'a'), "or"},
        {make_tag('S', 'i', 'n', 'h'), "si"},  {make_tag('S', 'y', 'r', 'c'), "syr"},
        {make_tag('T', 'a', 'm', 'l'), "ta"},  {make_tag('T', 'e', 'l', 'u'), "te"},
        {make_tag('T', 'h', 'a', 'a'), "dv"},  {make_tag('T', 'h', 'a', 'i'), "th"},
        {make_tag('T', 'i', 'b', 't'), "bo"},  {make_tag('Y', 'i', 'i', 'i'), "ii"},
    };
    for (const auto& [script, language] : representatives) {
        if (script == key.script) return language;
    }
    // Latin, for one, has no row, so its list is requested without a language.
    return std::nullopt;
}

}  // namespace text
