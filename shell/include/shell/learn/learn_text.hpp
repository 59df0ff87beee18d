#pragma once
// The marks of the learn guides' stored texts: "[Import]" names a control, "{key:secondary-i}"
// a keystroke, "{app}" the application. Expanding a text gives what is shown and the spans
// the article draws as control names or key caps; the guide search matches the same text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace shell::learn {

struct LearnSpan {
    enum class Kind : std::uint8_t { Label, Key };
    std::size_t start = 0;  // byte offsets into the expanded text, end exclusive
    std::size_t end = 0;
    Kind kind = Kind::Label;

    friend bool operator==(const LearnSpan&, const LearnSpan&) = default;
};

struct LearnText {
    std::string text;
    std::vector<LearnSpan> spans;  // in the order of their marks
};

// Walks the source and at each position takes the first rule that holds: "[" with a later
// "]" gives its contents as a label span (no nesting, "[]" an empty span); "{key:" with a
// later "}" gives U+202F, the keystroke's display text and U+202F as one key span; "{app}"
// gives the published display name; anything else is copied one UTF-8 character at a time.
LearnText expand_learn_template(std::string_view source);

}  // namespace shell::learn
