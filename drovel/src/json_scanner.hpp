#pragma once
// A strict one-pass reader of JSON text: UTF-8 checked, strings unescaped only where the caller
// asks, every other value checked by its syntax and skipped without being built.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace drovel {

class JsonScanner {
  public:
    using Result = std::expected<void, std::string>;

    // `max_depth`: how deeply arrays and objects may nest, counting those the caller opened.
    JsonScanner(std::string_view text, int max_depth) : text_(text), max_depth_(max_depth) {}

    bool at_end() const { return pos_ == text_.size(); }
    // The next byte, or NUL at the end.
    char peek() const { return at_end() ? '\0' : text_[pos_]; }
    // Skips space, tab, line feed and carriage return.
    void skip_white_space();
    // Consumes `c`, or fails with "expected {what}".
    Result expect(char c, std::string_view what);

    // Reads the string at the current position. Its unescaped text is appended to `out` when
    // one is given, as long as it stays within `keep` bytes; returns whether all of it did.
    // Fails on invalid UTF-8, raw control characters, bad escapes and lone surrogates.
    std::expected<bool, std::string> read_string(std::string* out, std::size_t keep);

    struct Number {
        std::string_view integer_digits;
        bool negative = false;
        bool fraction = false;
        bool exponent = false;
    };
    // Reads the number at the current position by the JSON grammar.
    std::expected<Number, std::string> read_number();

    // Checks and skips the value at the current position, which lies inside `depth` open
    // arrays and objects; containers in it may bring the nesting up to `max_depth`.
    Result skip_value(int depth);

    std::size_t position() const { return pos_; }
    // "{what} at byte {position}", at the current position unless another is given.
    std::string fault(std::string_view what) const { return fault_at(pos_, what); }
    static std::string fault_at(std::size_t position, std::string_view what);

  private:
    Result skip_literal();
    Result skip_scalar();

    std::string_view text_;
    int max_depth_;
    std::size_t pos_ = 0;
};

}  // namespace drovel
