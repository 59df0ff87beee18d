/*
 * Builds captions from millisecond times for the tests to compare, and prints captions and media
 * errors as readable text when a GoogleTest assertion fails.
 */
#pragma once
// Captions in test tables and failure messages.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/media_error.hpp"
#include "base/time.hpp"
#include "base/utf8.hpp"
#include "document/sequence.hpp"

namespace document {
// GoogleTest finds this by argument-dependent lookup, so it has to sit in the namespace of
// Caption.
inline void PrintTo(const Caption& c, std::ostream* out) {
    *out << "{" << base::format_time(c.start) << " " << base::format_time(c.end) << " "
         << base::quote_text(c.text);
    if (c.speaker) *out << " speaker " << base::quote_text(*c.speaker);
    *out << "}";
}
}  // namespace document

namespace base {
inline void PrintTo(const MediaError& e, std::ostream* out) {
    *out << e.debug();
}
}  // namespace base

namespace interchange::test {

// A caption from milliseconds.
inline document::Caption cue(std::int64_t start_ms, std::int64_t end_ms, std::string text,
                             std::optional<std::string> speaker = std::nullopt) {
    // The times stay fractions, so 2500 ms is exactly 2500/1000 s and equality needs no tolerance.
    return {base::Time::normalize(start_ms, 1000), base::Time::normalize(end_ms, 1000),
            std::move(text), std::move(speaker)};
}

using Captions = std::vector<document::Caption>;

}  // namespace interchange::test
