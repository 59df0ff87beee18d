/*
 * Keeps the interface language in one atomic byte and matches system language tags to the
 * supported codes. Detection only returns a language; it takes effect when a caller passes it to
 * set_ui_language.
 */
#include "ui/i18n/language.hpp"

#include <algorithm>
#include <array>
#include <atomic>

#include "platform/sys/languages.hpp"

namespace ui {
namespace {

// Must stay in the order of UiLanguage: a position here is converted to the enumeration and back.
constexpr std::array<std::string_view, language_count> codes{"en", "de", "fr", "es",
                                                             "hu", "sk", "ro"};

// Written on the main thread only, read anywhere; every value selects a language.
std::atomic<std::uint8_t> current_language{0};

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string_view language_code(UiLanguage language) {
    return codes[static_cast<std::size_t>(language) % language_count];
}

// Relaxed order is enough, since no other data is published together with this byte.
UiLanguage ui_language() {
    return static_cast<UiLanguage>(current_language.load(std::memory_order_relaxed) %
                                   language_count);
}

// Clamps where language_code wraps: 9 is stored as 6 (ro), but language_code would read 9 as 2
// (fr).
void set_ui_language(std::uint8_t value) {
    current_language.store(std::min<std::uint8_t>(value, language_count - 1),
                           std::memory_order_relaxed);
}

void set_ui_language(UiLanguage language) {
    set_ui_language(static_cast<std::uint8_t>(language));
}

UiLanguage match_ui_language(std::span<const std::string> tags) {
    for (const std::string& tag : tags) {
        // "de_DE.UTF-8" gives "de"; a tag without a separator is kept whole.
        const std::string_view primary = std::string_view(tag).substr(0, tag.find_first_of("-.@_"));
        // Also makes the two index reads below valid, as an empty or one-letter tag never reaches
        // them.
        if (primary.size() != 2) continue;
        const std::string lower{ascii_lower(primary[0]), ascii_lower(primary[1])};
        const auto match = std::find(codes.begin(), codes.end(), lower);
        if (match != codes.end()) return static_cast<UiLanguage>(match - codes.begin());
    }
    return UiLanguage::en;
}

UiLanguage detect_ui_language() {
    return match_ui_language(platform::sys::preferred_languages());
}

}  // namespace ui
