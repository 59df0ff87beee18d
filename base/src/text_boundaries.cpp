/*
 * Finds grapheme, word and line boundaries in UTF-8 text with ICU's root-locale rules, as byte
 * offsets. Each function makes a `Breaks` for its one call, which points a cached per-thread
 * iterator at the text, and then walks or queries it. The iterator is stateful: `ended_word`
 * describes the boundary reached last, so the order of moves matters. Two `Breaks` of one kind
 * must not be in use at once on a thread, since the later one would redirect the iterator of the
 * earlier.
 */
#include "base/text_boundaries.hpp"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <memory>
#include <string>

#include "base/panic.hpp"

namespace base {

namespace {

enum class Kind { Character, Word, Line };

// An ICU break iterator set to a text for the length of one call. Each thread keeps one
// iterator of each kind, since making one reads the rule data.
class Breaks {
  public:
    Breaks(Kind kind, std::string_view text) : size_(static_cast<std::int32_t>(text.size())) {
        thread_local std::unique_ptr<icu::BreakIterator> characters, words, lines;
        auto& slot = kind == Kind::Character ? characters : kind == Kind::Word ? words : lines;
        UErrorCode status = U_ZERO_ERROR;
        // An earlier call on this thread may have filled the slot; then only the text is replaced.
        if (!slot) slot.reset(create(kind, status));
        iterator_ = slot.get();
        UText* utext = utext_openUTF8(nullptr, text.data(), size_, &status);
        // The iterator refers to the caller's bytes without copying them, so the text must outlive
        // this object. What it still points to afterwards does no harm, because the next `Breaks`
        // sets a new text before moving.
        if (iterator_ && U_SUCCESS(status)) iterator_->setText(utext, status);
        // `setText` makes its own shallow clone of the UText, so this one can be closed right
        // away.
        utext_close(utext);
        // ICU without its rule data is a broken installation.
        if (!iterator_ || U_FAILURE(status))
            panic(std::string("ICU break rules unavailable: ") + u_errorName(status));
    }

    std::int32_t size() const { return size_; }
    std::int32_t first() { return iterator_->first(); }
    std::int32_t next() { return iterator_->next(); }
    std::int32_t following(std::int32_t offset) { return iterator_->following(offset); }
    std::int32_t preceding(std::int32_t offset) { return iterator_->preceding(offset); }
    bool is_boundary(std::int32_t offset) { return iterator_->isBoundary(offset); }
    // Whether the segment that ends at the boundary last returned is a word.
    bool ended_word() const { return iterator_->getRuleStatus() >= UBRK_WORD_NONE_LIMIT; }

  private:
    static icu::BreakIterator* create(Kind kind, UErrorCode& status) {
        const icu::Locale& root = icu::Locale::getRoot();
        switch (kind) {
            case Kind::Character:
                return icu::BreakIterator::createCharacterInstance(root, status);
            case Kind::Word:
                return icu::BreakIterator::createWordInstance(root, status);
            case Kind::Line:
                return icu::BreakIterator::createLineInstance(root, status);
        }
        return nullptr;
    }

    icu::BreakIterator* iterator_ = nullptr;
    std::int32_t size_;
};

// Offsets beyond the end count as the end, so callers may pass any offset.
std::int32_t clamp(std::string_view text, std::size_t offset) {
    return static_cast<std::int32_t>(offset < text.size() ? offset : text.size());
}

}  // namespace

// The result begins with 0 and ends with the text's size: "a\r\nb" gives 0, 1, 3, 4, as CR LF is
// one grapheme. Empty text gives the single entry 0.
std::vector<std::size_t> grapheme_boundaries(std::string_view text) {
    std::vector<std::size_t> boundaries{0};
    Breaks breaks(Kind::Character, text);
    breaks.first();
    for (std::int32_t at = breaks.next(); at != icu::BreakIterator::DONE; at = breaks.next())
        boundaries.push_back(static_cast<std::size_t>(at));
    if (boundaries.back() != text.size()) boundaries.push_back(text.size());
    return boundaries;
}

// From inside a grapheme this gives that grapheme's end; at the end of the text it stays there.
std::size_t next_grapheme(std::string_view text, std::size_t offset) {
    Breaks breaks(Kind::Character, text);
    std::int32_t next = breaks.following(clamp(text, offset));
    return next == icu::BreakIterator::DONE ? text.size() : static_cast<std::size_t>(next);
}

// Looks strictly before the offset: in "a\r\nb", 3 gives 1. At 0 there is nothing before it and
// the result is 0.
std::size_t previous_grapheme(std::string_view text, std::size_t offset) {
    Breaks breaks(Kind::Character, text);
    std::int32_t previous = breaks.preceding(clamp(text, offset));
    return previous == icu::BreakIterator::DONE ? 0 : static_cast<std::size_t>(previous);
}

// Unlike `previous_grapheme`, an offset already on a boundary is returned as it is. In "a\r\nb", 2
// falls between CR and LF and gives 1, while 3 stays 3.
std::size_t grapheme_floor(std::string_view text, std::size_t offset) {
    Breaks breaks(Kind::Character, text);
    std::int32_t at = clamp(text, offset);
    if (breaks.is_boundary(at)) return static_cast<std::size_t>(at);
    std::int32_t previous = breaks.preceding(at);
    return previous == icu::BreakIterator::DONE ? 0 : static_cast<std::size_t>(previous);
}

// Skips segments that aren't words: in "ab cd" from 2, the boundary 3 ends a space and is passed
// over, and 5 ends "cd" and is returned. With no word left the result is the text's size.
std::size_t next_word_end(std::string_view text, std::size_t offset) {
    Breaks breaks(Kind::Word, text);
    for (std::int32_t end = breaks.following(clamp(text, offset)); end != icu::BreakIterator::DONE;
         end = breaks.following(end)) {
        if (breaks.ended_word()) return static_cast<std::size_t>(end);
    }
    return text.size();
}

std::size_t previous_word_start(std::string_view text, std::size_t offset) {
    Breaks breaks(Kind::Word, text);
    for (std::int32_t start = breaks.preceding(clamp(text, offset));
         start != icu::BreakIterator::DONE; start = breaks.preceding(start)) {
        // After `preceding` the status belongs to the segment that ends at `start`. Stepping to
        // the next boundary makes it describe the segment that begins there. In "ab cd" from 3,
        // the space at 2 is rejected this way and then 0 is accepted. The loop isn't disturbed, as
        // it passes `start` explicitly.
        breaks.following(start);
        if (breaks.ended_word()) return static_cast<std::size_t>(start);
    }
    return 0;
}

// Returns the segment that holds the offset, be it a word, a space or punctuation. In "ab cd", 2
// gives 2 to 3, and 3 or 4 gives 3 to 5.
TextRange segment_at(std::string_view text, std::size_t offset) {
    Breaks breaks(Kind::Word, text);
    std::int32_t at = clamp(text, offset);
    // No segment starts at the end of the text, so the last one is returned instead; empty text
    // gives an empty range at 0.
    if (at == breaks.size()) {
        std::int32_t start = breaks.preceding(at);
        if (start == icu::BreakIterator::DONE) return {text.size(), text.size()};
        return {static_cast<std::size_t>(start), text.size()};
    }
    std::int32_t start = breaks.is_boundary(at) ? at : breaks.preceding(at);
    std::int32_t end = breaks.following(start);
    return {static_cast<std::size_t>(start), static_cast<std::size_t>(end)};
}

// `start` advances over skipped segments too, so each range begins where its own segment does:
// "ab, cd" gives 0 to 2 and 4 to 6.
std::vector<TextRange> word_segments(std::string_view text) {
    std::vector<TextRange> words;
    Breaks breaks(Kind::Word, text);
    std::int32_t start = breaks.first();
    for (std::int32_t end = breaks.next(); end != icu::BreakIterator::DONE;
         start = end, end = breaks.next()) {
        if (breaks.ended_word())
            words.push_back({static_cast<std::size_t>(start), static_cast<std::size_t>(end)});
    }
    return words;
}

// Lists the offsets at which a line may or must end, without 0 but with the end of the text: "ab
// cd" gives 3 and 5, the break coming after the space. Empty text gives none.
std::vector<std::size_t> line_breaks(std::string_view text) {
    std::vector<std::size_t> offsets;
    Breaks breaks(Kind::Line, text);
    breaks.first();
    for (std::int32_t at = breaks.next(); at != icu::BreakIterator::DONE; at = breaks.next())
        offsets.push_back(static_cast<std::size_t>(at));
    return offsets;
}

}  // namespace base
