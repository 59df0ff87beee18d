#pragma once
// What speech recognition hears: timed words grouped in segments.

#include <string>
#include <vector>

namespace document {

struct SpeechWord {
    std::string text;
    // Start and end in seconds on the sequence's timeline.
    double start = 0;
    double end = 0;
    // The recogniser's confidence; 1 for a word taken from a stored transcript.
    float score = 1;

    friend bool operator==(const SpeechWord&, const SpeechWord&) = default;
};

struct SpeechSegment {
    // The words joined by single spaces, or the recogniser's own segment text.
    std::string text;
    std::vector<SpeechWord> words;
    double start = 0;
    double end = 0;

    friend bool operator==(const SpeechSegment&, const SpeechSegment&) = default;
};

}  // namespace document
