#pragma once
// The part of one shaped run that falls in a line: its glyphs in the shaper's order (visual
// for right-to-left runs), with advances that placement adjusts for spacing and tabs.

#include <cstdint>
#include <vector>

#include "text/shaped_run.hpp"

namespace text {

struct LineSlice {
    const ShapedRun* run = nullptr;
    std::vector<ShapedGlyph> glyphs;
    std::uint64_t clip_start = 0;  // the run's bytes in the line
    std::uint64_t clip_end = 0;
    std::uint8_t level = 0;
};

}  // namespace text
