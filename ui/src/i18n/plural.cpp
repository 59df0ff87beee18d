/*
 * Chooses a plural form by language and count, then writes the count into its text through the
 * general placeholder code.
 */
#include "ui/i18n/plural.hpp"

namespace ui {

// Languages with only two forms use 0 and 2; form 1 is returned for Slovak and Romanian alone.
std::size_t plural_form(UiLanguage language, std::uint32_t n) {
    switch (language) {
        case UiLanguage::fr:
            return n <= 1 ? 0 : 2;
        case UiLanguage::sk:
            return n == 1 ? 0 : (n >= 2 && n <= 4) ? 1 : 2;
        case UiLanguage::ro:
            if (n == 1) return 0;
            // The last two digits decide: 119 gives form 1, while 20, 100 and 120 give form 2.
            return (n == 0 || (n % 100 >= 1 && n % 100 <= 19)) ? 1 : 2;
        case UiLanguage::en:
        case UiLanguage::de:
        case UiLanguage::es:
        case UiLanguage::hu:
            break;
    }
    return n == 1 ? 0 : 2;
}

std::string plural_text(const PluralForms& forms, std::uint32_t n, UiLanguage language) {
    const std::string digits = std::to_string(n);
    return fill_placeholders(forms[plural_form(language, n)], {{"n", digits}});
}

std::string fill_placeholders(std::string_view text, std::span<const Placeholder> pairs) {
    std::string result(text);
    for (const Placeholder& pair : pairs) {
        const std::string pattern = "{" + std::string(pair.name) + "}";
        std::string next;
        std::size_t from = 0;
        // The search runs on the old string while the output grows in another, so a value that
        // contains its own pattern is not replaced again and cannot loop.
        for (std::size_t at; (at = result.find(pattern, from)) != std::string::npos;
             from = at + pattern.size()) {
            next.append(result, from, at - from).append(pair.value);
        }
        next.append(result, from);
        result = std::move(next);
    }
    return result;
}

std::string fill_placeholders(std::string_view text, std::initializer_list<Placeholder> pairs) {
    return fill_placeholders(text, std::span<const Placeholder>(pairs.begin(), pairs.size()));
}

}  // namespace ui
