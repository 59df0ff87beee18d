#pragma once
// Where the caret can stand on one line of text: the x of every character boundary, measured
// with the engine that paints the text, for mapping a pointer x to a byte offset and an
// offset or a selection to x positions.

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/kit/text_boundaries.hpp"
#include "platform/ui/style.hpp"
#include "platform/ui/text.hpp"

namespace platform::kit {

class LineGeometry {
  public:
    static LineGeometry measure(std::string_view text, const ui::TextStyle& style,
                                ui::TextSystem& text_system);

    float width() const { return xs_.back(); }
    // Every character boundary, ascending, 0 first.
    const std::vector<std::size_t>& offsets() const { return offsets_; }
    // The x of the character boundary at or before offset.
    float x_of(std::size_t offset) const;
    // The character boundary nearest to x.
    std::size_t offset_at(float x) const;
    // The x range a selection covers.
    std::pair<float, float> span(TextRange range) const {
        return {x_of(range.start), x_of(range.end)};
    }

  private:
    LineGeometry() = default;
    std::vector<std::size_t> offsets_;  // every character boundary, ascending, 0 first
    std::vector<float> xs_;             // the x of each
};

}  // namespace platform::kit
