/*
 * Groups timed words into captions in one pass. A single pending cue grows word by word and is
 * closed when the next word would make it too long, too slow or follow too wide a pause, or when a
 * word ends a sentence. The pending cue carries over from one segment to the next, so a segment
 * border alone does not split a caption.
 */
#include "interchange/captions_from_words.hpp"

#include <cmath>
#include <optional>
#include <string>

#include "base/frame_time.hpp"
#include "base/utf8.hpp"
#include "document/clip.hpp"
#include "document/text_length.hpp"

namespace interchange {
namespace {

constexpr std::size_t max_cue_chars = 42;
constexpr double max_cue_seconds = 6.0;
constexpr double max_pause_seconds = 0.7;

struct PendingCue {
    std::string text;
    double start = 0;
    double end = 0;
    std::size_t chars = 0;
};

bool ends_sentence(std::string_view text) {
    return text.ends_with('.') || text.ends_with('!') || text.ends_with('?') ||
           text.ends_with("\u2026");
}

// Seconds at whole microseconds; below 0 and NaN are 0.
base::Time cue_time(double seconds) {
    return document::microsecond_time(std::isnan(seconds) || seconds < 0 ? 0.0 : seconds);
}

document::Caption caption_of(PendingCue& cue, std::uint32_t rate_num, std::uint32_t rate_den) {
    base::Time start = cue_time(cue.start);
    base::Time end = cue_time(cue.end);
    // A zero in either part of the rate means no frame grid, and the times stay at microseconds.
    if (rate_num != 0 && rate_den != 0) {
        start = base::snap_to_frame(rate_num, rate_den, start);
        end = base::snap_to_frame(rate_num, rate_den, end);
        const base::Time one_frame_on = start + base::Time::normalize(rate_den, rate_num);
        // Snapping can put both ends on one frame; the caption then lasts one frame, at 25/1 a
        // length of 1/25 second.
        if (end < one_frame_on) end = one_frame_on;
    }
    return {start, end, std::move(cue.text), std::nullopt};
}

}  // namespace

std::vector<document::Caption> captions_from_words(std::span<const document::SpeechSegment> segments,
                                                   std::uint32_t rate_num, std::uint32_t rate_den) {
    std::vector<document::Caption> captions;
    std::optional<PendingCue> cue;
    // Needs a pending cue, whose text is moved out before the reset.
    const auto close = [&] {
        captions.push_back(caption_of(*cue, rate_num, rate_den));
        cue.reset();
    };
    for (const document::SpeechSegment& segment : segments) {
        for (const document::SpeechWord& word : segment.words) {
            const std::size_t chars = document::char_count(word.text);
            if (cue) {
                // The extra 1 is the joining space: 30 characters and a word of 11 make 42 and
                // fit, a word of 12 does not.
                if (cue->chars + 1 + chars > max_cue_chars ||
                    word.end - cue->start > max_cue_seconds ||
                    word.start - cue->end > max_pause_seconds) {
                    close();
                } else {
                    cue->text += ' ';
                    cue->text += word.text;
                    cue->chars += 1 + chars;
                    // Takes the later end, so a word that ends inside the previous one does not
                    // shorten the cue.
                    cue->end = std::fmax(cue->end, word.end);
                }
            }
            // No length test here: a word over the limit becomes a cue by itself instead of being
            // cut.
            if (!cue) cue = PendingCue{word.text, word.start, word.end, chars};
            if (ends_sentence(word.text)) close();
        }
    }
    if (cue) close();
    return captions;
}

document::SpeechSegment segment_of(const document::Transcript& transcript) {
    document::SpeechSegment segment;
    // All the words go into one segment, in their order, so that captions_from_words can take a
    // transcript.
    segment.words.reserve(transcript.words.size());
    for (const document::SpokenWord& word : transcript.words)
        segment.words.push_back({word.t, word.s, word.e, 1.0f});
    return segment;
}

}  // namespace interchange
