#pragma once
// Plural forms and named placeholders.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "ui/i18n/language.hpp"

namespace ui {

// The three forms of a message with a count, in one language.
using PluralForms = std::array<std::string_view, 3>;

// Which of the three forms (0, 1 or 2) a language uses for the count `n`.
std::size_t plural_form(UiLanguage language, std::uint32_t n);

// The form for `n` with every "{n}" replaced by the decimal digits of `n`.
std::string plural_text(const PluralForms& forms, std::uint32_t n, UiLanguage language);

struct Placeholder {
    std::string_view name;
    std::string_view value;
};

// `text` with each "{name}" replaced by its value, one pair after the other in the given order,
// each pair working on the result of the pairs before it. Braces that no pair names stay.
std::string fill_placeholders(std::string_view text, std::span<const Placeholder> pairs);
std::string fill_placeholders(std::string_view text, std::initializer_list<Placeholder> pairs);

}  // namespace ui
