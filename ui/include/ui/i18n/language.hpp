#pragma once
// The interface language: one process-wide value, read at every text lookup.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ui {

// The seven interface languages in catalog order.
enum class UiLanguage : std::uint8_t { en, de, fr, es, hu, sk, ro };

inline constexpr std::size_t language_count = 7;

// The two-letter code ("en", "de", "fr", "es", "hu", "sk", "ro").
std::string_view language_code(UiLanguage language);

// The current interface language; English until something sets it.
UiLanguage ui_language();

// Stores a language value: 0 to 6 in catalog order, anything larger as 6. Main thread only.
void set_ui_language(std::uint8_t value);
void set_ui_language(UiLanguage language);

// The first tag whose primary part (before "-", ".", "@" or "_", compared without ASCII case)
// is one of the seven codes; English when none is.
UiLanguage match_ui_language(std::span<const std::string> tags);

// The language of the system's preferred languages; English when none is supported.
UiLanguage detect_ui_language();

}  // namespace ui
