// The transcript among a sequence's extras: lenient reading, cleaning, range removal, writing.

#include "document/transcript.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "base/utf8.hpp"
#include "document/json_form.hpp"
#include "document/text_length.hpp"
#include "lenient_read.hpp"

namespace document {

using base::JsonArray;
using base::JsonObject;
using base::JsonValue;

namespace {

// Reading, removing and writing share this key, so they act on the same entry of the extras.
constexpr std::string_view transcript_key = "transcript";
constexpr std::array<std::string_view, 2> transcript_keys = {"language", "words"};
// The order gives the index passed to read_word's lambda and the bit that each field sets in its
// result.
constexpr std::array<std::string_view, 3> word_keys = {"s", "e", "t"};

// A word is read whole or not at all: every field present and readable.
std::optional<SpokenWord> read_word(const JsonValue& v) {
    SpokenWord w;
    const auto seen = read_lenient_fields(v, word_keys, Unreadable::SpoilsRecord,
                                          [&](std::size_t i, const JsonValue& x) {
                                              if (i == 0)
                                                  return assign(w.s, read_f64(x)).has_value();
                                              if (i == 1)
                                                  return assign(w.e, read_f64(x)).has_value();
                                              return assign(w.t, read_string(x)).has_value();
                                          });
    // The result is compared with one bit for each of the three keys. A word with s and e but no t
    // gives 0b011 and is refused, and an empty result differs from the mask as well.
    if (seen != 0b111u) return std::nullopt;
    return w;
}

// The mode decides what a bad word does: SpoilsRecord gives up on the list, otherwise only that
// word is skipped. A value that is not an array fails in both modes.
bool read_words(const JsonValue& v, std::vector<SpokenWord>& words, Unreadable mode) {
    const auto* array = v.as_array();
    if (!array) return false;
    // Only the reservation is capped; a longer array is still read to its end and cut later by
    // sanitize_transcript.
    words.reserve(std::min(array->size(), max_transcript_words + 1));
    for (const auto& item : *array) {
        if (auto w = read_word(item))
            words.push_back(std::move(*w));
        else if (mode == Unreadable::SpoilsRecord)
            return false;
    }
    return true;
}

Transcript read_stored(const Sequence& sequence, Unreadable mode) {
    Transcript t;
    if (const JsonValue* stored = sequence.extras.find(transcript_key)) {
        const auto read = read_lenient_fields(
            *stored, transcript_keys, mode, [&](std::size_t i, const JsonValue& x) {
                if (i == 0) return assign(t.language, read_string(x)).has_value();
                // Starting from an empty list means that a second call for the words replaces the
                // first list instead of adding to it.
                t.words.clear();
                return read_words(x, t.words, mode);
            });
        // The language or some words may already be filled in when the reading fails, so the whole
        // transcript is reset.
        if (!read) t = Transcript{};
    }
    sanitize_transcript(t);
    return t;
}

// The IEEE total order: negative values reversed below positive ones, -0 before +0.
int64_t total_order_key(double d) {
    const auto k = std::bit_cast<int64_t>(d);
    // Flipping the lower 63 bits of a negative value makes larger magnitudes sort lower. The bits
    // of -0 become -1, just below the 0 of +0.
    return k < 0 ? k ^ INT64_MAX : k;
}

bool blank(std::string_view text) {
    return base::trim_white_space(text).empty();
}

}  // namespace

// One unreadable word leaves the result empty.
Transcript read_transcript(const Sequence& sequence) {
    return read_stored(sequence, Unreadable::SpoilsRecord);
}

// Unreadable words are left out and the readable ones kept, so an edit that writes the result back
// does not lose them.
Transcript read_transcript_to_edit(const Sequence& sequence) {
    return read_stored(sequence, Unreadable::DropsPart);
}

void sanitize_transcript(Transcript& t) {
    // The cut comes before the filter and the sort, so it goes by stored order, and words dropped
    // below still count towards the limit.
    if (t.words.size() > max_transcript_words) t.words.resize(max_transcript_words);
    // The finite checks come first, so the comparisons never meet NaN. A word of zero length
    // stays, and so does a start of -0.
    std::erase_if(t.words, [](const SpokenWord& w) {
        return !std::isfinite(w.s) || !std::isfinite(w.e) || w.e < w.s || w.s < 0 || blank(w.t);
    });
    for (auto& w : t.words) keep_first_chars(w.t, 100);
    // Words with the same start keep their stored order.
    std::stable_sort(t.words.begin(), t.words.end(), [](const SpokenWord& a, const SpokenWord& b) {
        return total_order_key(a.s) < total_order_key(b.s);
    });
    keep_first_chars(t.language, 8);
}

// Cuts a range out and closes the gap. For 2 to 5, a word at 1.5–2.5 is removed whole, one at 1–2
// stays, and one at 5–6 moves to 2–3.
void remove_transcript_range(Transcript& t, double from, double to) {
    // The margin of a millionth on each side keeps words that merely touch the range despite
    // rounding in their times.
    const double lo = from + 0.000001;
    const double hi = to - 0.000001;
    std::erase_if(t.words, [&](const SpokenWord& w) { return !(w.e <= lo || w.s >= hi); });
    const double shift = to - from;
    // Written as a negation so that a NaN shift also returns here, before it could spoil the
    // times.
    if (!(shift >= 0)) return;
    for (auto& w : t.words) {
        if (w.s >= hi) {
            w.s -= shift;
            w.e -= shift;
        }
    }
}

void write_transcript(const Transcript& t, Sequence& sequence) {
    // Without words the whole entry goes, and the language with it.
    if (t.words.empty()) {
        sequence.extras.remove(transcript_key);
        return;
    }
    JsonArray words;
    words.reserve(t.words.size());
    for (const auto& w : t.words) {
        JsonObject o;
        o.insert("s", JsonValue::number(w.s));
        o.insert("e", JsonValue::number(w.e));
        o.insert("t", JsonValue(w.t));
        words.push_back(JsonValue(std::move(o)));
    }
    JsonObject o;
    o.insert("language", JsonValue(t.language));
    o.insert("words", JsonValue(std::move(words)));
    sequence.extras.insert(std::string(transcript_key), JsonValue(std::move(o)));
}

}  // namespace document
