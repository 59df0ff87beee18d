#pragma once
// The text system: fonts by family and weight with pixel sizes, single-line shaping for
// widths, wrapping within a width and shortening with "…", all with the engine that paints
// (Qt's shaping), so measured and painted widths agree. Results are cached by (text, font,
// width) for the frame in which they are used and the next one.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/style.hpp"

namespace platform::ui {

// The glyphs of one shaped line, for the renderer.
struct ShapedLine;

struct TextLine {
    std::string text;  // the line's text as shown (shortened lines end with "…")
    float width = 0;
    float ascent = 0;   // of the line's fonts
    float descent = 0;
    std::shared_ptr<const ShapedLine> shaped;
};

struct WrappedText {
    std::vector<TextLine> lines;
    float width = 0;        // the widest line
    float line_height = 0;  // each line's box height
    float height() const { return line_height * static_cast<float>(lines.size()); }
    // The first line's baseline from the top of the text: the glyphs are centred in the line box.
    float first_baseline() const {
        if (lines.empty()) return 0;
        return (line_height - lines[0].ascent - lines[0].descent) / 2 + lines[0].ascent;
    }
};

class TextSystem {
public:
    TextSystem();
    ~TextSystem();
    TextSystem(const TextSystem&) = delete;

    // The width of text shaped as one line.
    float line_width(std::string_view text, const TextStyle& style);
    // The widest word: the narrowest a wrapping text can become.
    float min_content_width(std::string_view text, const TextStyle& style);
    // The text laid out in lines: wrapped within max_width unless style.nowrap, and with
    // style.ellipsis a single line that does not fit is shortened to end with "…". Hard line
    // breaks always start a new line.
    std::shared_ptr<const WrappedText> layout(std::string_view text, const TextStyle& style,
                                              std::optional<float> max_width);

    // Drops the entries that were not used in the frame that ends.
    void end_frame();
    std::uint64_t cache_hits() const { return hits_; }
    std::uint64_t cache_misses() const { return misses_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::uint64_t hits_ = 0;
    std::uint64_t misses_ = 0;
};

}  // namespace platform::ui
