#pragma once
// The Unicode character properties layout reads (ICU's data). Values that are not characters
// have none of them.

namespace text {

bool is_lowercase(char32_t c);   // Lowercase
bool is_uppercase(char32_t c);   // Uppercase
bool is_cased(char32_t c);       // Cased
bool is_alphabetic(char32_t c);  // Alphabetic

// Line and paragraph separators, soft hyphens, zero width spaces and joiners and the byte
// order mark: characters laid out with no advance and drawn as nothing.
bool is_invisible_control(char32_t c);

// The simple (one for one) lowercase mapping; c itself when it has none.
char32_t simple_lowercase(char32_t c);

}  // namespace text
