#pragma once
// Where the characters of a text input stand: the text in visual lines (hard line breaks
// always; with a wrap width also before a word that would pass it, and inside a word wider
// than the width), with the x of every character boundary on each line, measured with the
// engine that paints. It maps offsets to caret positions and back, gives the rectangles a
// selection covers, and the offsets one line up or down for caret moves.
//
// An offset where a line wraps belongs to the line it starts; positions are relative to the
// top-left corner of the text.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/kit/line_geometry.hpp"
#include "platform/kit/text_boundaries.hpp"
#include "platform/ui/geometry.hpp"
#include "platform/ui/style.hpp"
#include "platform/ui/text.hpp"

namespace platform::kit {

struct VisualLine {
    TextRange range;  // the line's text, without its line break
    float y = 0;
    LineGeometry geometry;  // x of each boundary from the line's start
};

class TextLayout {
  public:
    static TextLayout measure(std::string_view text, const ui::TextStyle& style,
                              ui::TextSystem& text_system, std::optional<float> wrap_width);

    const std::vector<VisualLine>& lines() const { return lines_; }
    float line_height() const { return line_height_; }
    float height() const { return line_height_ * static_cast<float>(lines_.size()); }
    // The widest line.
    float width() const;

    // The line the caret at offset stands on.
    std::size_t line_of(std::size_t offset) const;
    // The caret's top-left corner.
    ui::Point position_of(std::size_t offset) const;
    // The character boundary nearest to a point.
    std::size_t offset_at(ui::Point point) const;
    // One rectangle per line the range touches.
    std::vector<ui::Bounds> selection_rects(TextRange range) const;
    // The offset on the line above (below) nearest to x; none on the first (last) line.
    std::optional<std::size_t> offset_above(std::size_t offset, float x) const;
    std::optional<std::size_t> offset_below(std::size_t offset, float x) const;

  private:
    std::size_t offset_on_line(std::size_t line, float x) const;

    std::vector<VisualLine> lines_;
    float line_height_ = 0;
};

}  // namespace platform::kit
