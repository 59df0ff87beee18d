#include <algorithm>

#include "base/utf8.hpp"
#include "speech_steps.hpp"

namespace ml::speech {

namespace {

constexpr float max_no_speech = 0.8f;

struct SpeechToken {
    bool has_dtw = false;
    double dtw = 0;
    std::string text;
    double start = 0;
    double end = 0;
    float probability = 0;
};

bool is_ascii_punctuation(char32_t c) {
    return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
           (c >= 0x7B && c <= 0x7E);
}

bool has_other_than_punctuation(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return !is_ascii_punctuation(static_cast<unsigned char>(c)); });
}

std::vector<SpeechToken> read_tokens(const EngineSegment& segment, int end_of_text, double offset) {
    std::vector<SpeechToken> tokens;
    for (const EngineToken& token : segment.tokens) {
        if (token.id >= end_of_text) continue;
        tokens.push_back({
            .has_dtw = token.t_dtw >= 0,
            .dtw = double(token.t_dtw) / 100.0 + offset,
            .text = base::replace_invalid_utf8(token.text),
            .start = double(token.t0) / 100.0 + offset,
            .end = double(token.t1) / 100.0 + offset,
            .probability = token.p,
        });
    }
    return tokens;
}

// Token times from the alignment, each token at most 1 s long and none before the one before.
void retime_by_dtw(std::vector<SpeechToken>& tokens, double segment_start) {
    if (tokens.empty() || !std::all_of(tokens.begin(), tokens.end(),
                                       [](const SpeechToken& t) { return t.has_dtw; })) {
        return;
    }
    double prev = segment_start;
    for (SpeechToken& token : tokens) {
        token.end = std::max(token.dtw, prev);
        token.start = std::max(prev, token.end - 1.0);
        prev = token.end;
    }
}

std::vector<SpeechWord> group_words(const std::vector<SpeechToken>& tokens) {
    std::vector<SpeechWord> words;
    std::size_t tokens_in_word = 0;
    double probability_sum = 0;
    for (const SpeechToken& token : tokens) {
        std::string_view t = base::trim_white_space(token.text);
        if (t.empty()) continue;
        bool starts_word =
            words.empty() || (token.text.front() == ' ' && has_other_than_punctuation(t));
        if (starts_word) {
            words.push_back({.text = std::string(t),
                             .start = token.start,
                             .end = std::max(token.end, token.start),
                             .score = token.probability});
            tokens_in_word = 1;
            probability_sum = token.probability;
            continue;
        }
        SpeechWord& word = words.back();
        word.text += t;
        word.end = std::max(word.end, token.end);
        ++tokens_in_word;
        probability_sum += token.probability;
        word.score = float(probability_sum / double(tokens_in_word));
    }
    return words;
}

std::string joined_texts(const std::vector<SpeechWord>& words) {
    std::string text;
    for (const SpeechWord& word : words) {
        if (!text.empty()) text += ' ';
        text += word.text;
    }
    return text;
}

}  // namespace

std::optional<SpeechSegment> read_segment(const EngineSegment& segment, int end_of_text,
                                          double offset) {
    if (segment.no_speech_prob > max_no_speech) return std::nullopt;
    std::vector<SpeechToken> tokens = read_tokens(segment, end_of_text, offset);
    double start = double(segment.t0) / 100.0 + offset;
    double end = double(segment.t1) / 100.0 + offset;
    retime_by_dtw(tokens, start);
    std::vector<SpeechWord> words = group_words(tokens);
    if (words.empty()) return std::nullopt;
    std::string text =
        segment.text
            ? std::string(base::trim_white_space(base::replace_invalid_utf8(*segment.text)))
            : joined_texts(words);
    return SpeechSegment{
        .text = std::move(text), .words = std::move(words), .start = start, .end = end};
}

}  // namespace ml::speech
