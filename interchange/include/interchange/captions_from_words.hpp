#pragma once
// Caption cues from transcribed words, easy to read and on the sequence's frame grid.

#include <cstdint>
#include <span>
#include <vector>

#include "document/sequence.hpp"
#include "document/speech_words.hpp"
#include "document/transcript.hpp"

namespace interchange {

// The words of every segment, in order, grouped into cues of at most 42 characters (scalar
// values, the joining spaces counted) and 6 s; a pause of more than 0.7 s, or a word that ends
// in ".", "!", "?" or "…", ends a cue. Word texts are joined by single spaces as they are.
// Each cue's start and end (seconds, below 0 or NaN as 0, to whole microseconds) snap to the
// nearest frame at rate_num/rate_den frames a second (halves up), and the end lies at least
// one frame after the start. A rate with a zero numerator or denominator has no frame grid:
// the times stay at whole microseconds. The captions have no speaker.
std::vector<document::Caption> captions_from_words(std::span<const document::SpeechSegment> segments,
                                                   std::uint32_t rate_num, std::uint32_t rate_den);

// A stored transcript's words as one segment, each with the score 1.
document::SpeechSegment segment_of(const document::Transcript& transcript);

}  // namespace interchange
