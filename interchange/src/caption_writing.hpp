#pragma once
// What both caption writers share.

#include <string>
#include <string_view>

#include "base/utf8.hpp"
#include "document/sequence.hpp"

namespace interchange {

// A speaker that is present and not empty.
inline bool has_speaker(const document::Caption& caption) {
    return caption.speaker && !caption.speaker->empty();
}

// The speaker with each control character (C0, DEL and C1, line breaks among them) as a
// space, so that it cannot end its line or its cue.
std::string speaker_text(std::string_view speaker);

// Appends the lines of `text` (split at "\n", a "\r" before it dropped) that are not blank,
// each through `form`, joined with "\n".
template <class Form>
void append_text_lines(std::string& out, std::string_view text, Form form) {
    bool first = true;
    while (true) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        if (!base::trim_white_space(line).empty()) {
            if (!first) out += '\n';
            first = false;
            out += form(line);
        }
        if (end == std::string_view::npos) return;
        text.remove_prefix(end + 1);
    }
}

}  // namespace interchange
