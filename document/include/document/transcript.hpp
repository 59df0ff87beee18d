#pragma once
// The timed words heard in a sequence, kept among its extras under "transcript".

#include <cstddef>
#include <string>
#include <vector>

#include "document/sequence.hpp"

namespace document {

inline constexpr std::size_t max_transcript_words = 200000;

struct SpokenWord {
    // Start and end in seconds on the sequence's timeline.
    double s = 0;
    double e = 0;
    // The word as heard, spaces included.
    std::string t;

    friend bool operator==(const SpokenWord&, const SpokenWord&) = default;
};

struct Transcript {
    // The language code the transcription reported.
    std::string language;
    // Ordered by start.
    std::vector<SpokenWord> words;

    friend bool operator==(const Transcript&, const Transcript&) = default;
};

// The stored transcript, cleaned; the empty transcript when it is absent or any part of it is
// unreadable. Never fails.
Transcript read_transcript(const Sequence& sequence);

// The transcript an edit starts from: as read_transcript, but an unreadable word is dropped
// and the readable words and language are kept.
Transcript read_transcript_to_edit(const Sequence& sequence);

// Stores the transcript under "transcript", or removes the key when it has no words. Does not
// clean.
void write_transcript(const Transcript& transcript, Sequence& sequence);

// The first 200,000 words; then drops words with a time that is not finite, a negative start,
// an end before the start, or a text of only white space; shortens texts to 100 characters;
// sorts stably by start; shortens the language to 8 characters.
void sanitize_transcript(Transcript& transcript);

// Removes the words that overlap from..to by more than a microsecond and moves the later words
// back by to - from (nothing when that is negative or not a number).
void remove_transcript_range(Transcript& transcript, double from, double to);

}  // namespace document
