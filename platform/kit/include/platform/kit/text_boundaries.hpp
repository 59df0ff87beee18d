#pragma once
// Boundaries in UTF-8 text for the kit's text editing: the characters and words of
// base/text_boundaries.hpp under the kit's names.

#include "base/text_boundaries.hpp"

namespace platform::kit {

using base::grapheme_floor;
using base::next_grapheme;
using base::next_word_end;
using base::previous_grapheme;
using base::previous_word_start;
using base::segment_at;
using base::TextRange;

}  // namespace platform::kit
