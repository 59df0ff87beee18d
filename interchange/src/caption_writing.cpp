/*
 * Makes a speaker's name fit on one line by turning control characters into spaces, working on
 * decoded characters so that the C1 range is caught too.
 */
#include "caption_writing.hpp"

namespace interchange {

std::string speaker_text(std::string_view speaker) {
    std::string out;
    out.reserve(speaker.size());
    std::size_t pos = 0;
    while (pos < speaker.size()) {
        const std::size_t start = pos;
        const auto c = base::decode_utf8(speaker, pos);
        if (!c) {
            // A byte that does not decode is copied as it is, and stepping over it keeps the loop
            // moving.
            out += speaker[pos++];
            continue;
        }
        if (*c < 0x20 || (*c >= 0x7F && *c < 0xA0)) {
            out += ' ';
        } else {
            out.append(speaker.substr(start, pos - start));
        }
    }
    return out;
}

}  // namespace interchange
