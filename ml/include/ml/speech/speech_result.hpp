#pragma once
// What the speech runner hears: the language and the segments of timed words. The words and
// segments are the document's own records; a word's `score` is the mean probability of its
// tokens.

#include <string>
#include <vector>

#include "document/jobs/progress.hpp"
#include "document/speech_words.hpp"

namespace ml::speech {

using SpeechWord = document::SpeechWord;
using SpeechSegment = document::SpeechSegment;

struct SpeechResult {
    // The requested code, else the one detected on the first chunk that names one, else empty.
    std::string language;
    // In time order; none without words.
    std::vector<SpeechSegment> segments;

    friend bool operator==(const SpeechResult&, const SpeechResult&) = default;
};

// The caller's progress: report(fraction) and is_cancelled(), both called only on the thread
// that runs the transcription.
using SpeechProgress = document::jobs::ProgressSink;

}  // namespace ml::speech
