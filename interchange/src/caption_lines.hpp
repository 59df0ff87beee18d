#pragma once
// What both caption readers share: the prepared text, its lines as views, and the rules that
// finish a cue.

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/media_error.hpp"
#include "base/media_limits.hpp"
#include "base/time.hpp"
#include "document/sequence.hpp"

namespace interchange {

// The text checked against the size limit, without a UTF-8 byte-order mark, every "\r\n" and
// then every other "\r" made "\n". It copies only when there is a "\r" to replace.
class PreparedText {
  public:
    static std::expected<PreparedText, base::MediaError> prepare(std::string_view text,
                                                                 const base::MediaLimits& limits);
    std::string_view text() const { return owned_ ? std::string_view(*owned_) : view_; }

  private:
    std::string_view view_;
    std::optional<std::string> owned_;
};

// The lines of a text, each between two "\n" or the text's start or end; a "\n" that ends the
// text starts no further line.
class Lines {
  public:
    explicit Lines(std::string_view text) : rest_(text), done_(text.empty()) {}
    std::optional<std::string_view> next();
    // The next line without taking it.
    std::optional<std::string_view> peek() const;

  private:
    std::string_view rest_;
    bool done_;
};

// Empty or only white space.
bool is_blank(std::string_view line);

// The start and end of a timing line: before its first "-->", and the first stretch of
// non-white-space after it; nothing when it has no arrow or either time does not read.
struct CueTimes {
    base::Time start;
    base::Time end;
};
std::optional<CueTimes> read_timing_line(std::string_view line);

// Collects the cues of one read under the limits.
class CueCollector {
  public:
    explicit CueCollector(const base::MediaLimits& limits) : limits_(limits) {}

    // A text line of the open cue, its trailing white space removed and its markup cleaned.
    void add_line(std::string_view line);
    // Finishes the open cue: an end before the start becomes the start; Limit "a caption is
    // too long" past the longest caption text, "too many captions" past the most captions.
    std::expected<void, base::MediaError> finish_cue(CueTimes times,
                                                     std::optional<std::string> speaker);
    // The captions, or Parse "no captions were found".
    std::expected<std::vector<document::Caption>, base::MediaError> take() &&;

  private:
    const base::MediaLimits& limits_;
    std::string text_;
    bool has_line_ = false;
    std::vector<document::Caption> captions_;
};

}  // namespace interchange
