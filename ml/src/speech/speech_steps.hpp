#pragma once
// The runner's steps, each on plain values.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "ml/models/model_error.hpp"
#include "ml/speech/speech_backend.hpp"
#include "ml/speech/speech_result.hpp"

namespace ml::speech {

// The first failing input check, in order: no samples, too many, not finite, bad language.
std::optional<models::ModelError> check_speech_input(std::span<const float> samples,
                                                     std::optional<std::string_view> language);

// (first, end) pairs covering the samples: while more than 100 s remain, a cut at the middle of
// the quietest 0.1 s window between 80 s and 90 s from the chunk's start (the earliest on ties).
std::vector<std::pair<std::size_t, std::size_t>> split_into_chunks(std::span<const float> samples);

// The engine's threads: the processors online held to 2..8, or 4 when unknown.
int speech_thread_count();

// A segment of a chunk whose first sample lies `offset` seconds into the recording, or nothing
// when it is skipped (no-speech probability above 0.8) or holds no word.
std::optional<SpeechSegment> read_segment(const EngineSegment& segment, int end_of_text,
                                          double offset);

// Word edges moved onto the level envelope of `samples`; segment edges follow their words.
void refine_word_edges(std::span<const float> samples, std::vector<SpeechSegment>& segments);

}  // namespace ml::speech
