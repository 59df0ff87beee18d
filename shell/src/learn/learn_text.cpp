/*
 * Turns a guide's template into plain text plus the byte ranges of its labels and keystrokes. One
 * pass from left to right tries the three marks at each position and otherwise copies one
 * character. A mark that lacks its closing character is copied as ordinary text.
 */
#include "shell/learn/learn_text.hpp"

#include "base/utf8.hpp"
#include "shell/app.hpp"
#include "ui/components/keystroke.hpp"

namespace shell::learn {
namespace {

constexpr std::string_view kNarrowSpace = "\u202f";
constexpr std::string_view kKeyMark = "{key:";
constexpr std::string_view kAppMark = "{app}";

// The length of the UTF-8 character at `at`; 1 for a byte that does not begin one.
std::size_t character_length(std::string_view text, std::size_t at) {
    std::size_t next = at;
    if (!base::decode_utf8(text, next)) return 1;
    return next - at;
}

}  // namespace

LearnText expand_learn_template(std::string_view source) {
    LearnText out;
    std::size_t at = 0;
    while (at < source.size()) {
        const std::string_view rest = source.substr(at);
        if (rest.front() == '[') {
            if (const std::size_t close = rest.find(']'); close != std::string_view::npos) {
                const std::size_t start = out.text.size();
                // For "[Save] now", `close` is 5, so "Save" goes out without its brackets and the
                // span is {0, 4}. Marks inside a label are copied as they stand.
                out.text += rest.substr(1, close - 1);
                out.spans.push_back({start, out.text.size(), LearnSpan::Kind::Label});
                at += close + 1;
                continue;
            }
        } else if (rest.starts_with(kKeyMark)) {
            if (const std::size_t close = rest.find('}', kKeyMark.size());
                close != std::string_view::npos) {
                const std::size_t start = out.text.size();
                out.text += kNarrowSpace;
                out.text +=
                    ui::keystroke_text(rest.substr(kKeyMark.size(), close - kKeyMark.size()));
                out.text += kNarrowSpace;
                // Both narrow spaces belong to the span, so its range is wider than the
                // keystroke's text.
                out.spans.push_back({start, out.text.size(), LearnSpan::Kind::Key});
                at += close + 1;
                continue;
            }
        } else if (rest.starts_with(kAppMark)) {
            out.text += app_identity().display_name;
            at += kAppMark.size();
            continue;
        }
        // Advancing by whole characters keeps `at` off the middle of a multi-byte one.
        const std::size_t length = character_length(source, at);
        out.text += source.substr(at, length);
        at += length;
    }
    return out;
}

}  // namespace shell::learn
