/*
 * Parses ".cube" text into a lookup table in one pass. parse_lut_text checks the length and the
 * encoding, then cuts the text into lines and feeds them to a LutReader, which gathers sizes,
 * ranges, title and rows. Sizes must come before the rows, and no keyword may follow the first
 * row, so the expected row count is fixed once rows begin. finish() then checks the count, settles
 * the input range and moves the gathered data out. The first fault stops the work and becomes the
 * error.
 */
#include "color/lut_text.hpp"

#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "base/blake3.hpp"
#include "base/utf8.hpp"
#include "lut_tokens.hpp"

namespace color {
namespace {

// A fixed detail text of LutUnreadable.
using Fault = std::string_view;
template <class T>
using Read = std::expected<T, Fault>;

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
// Bounds the magnitude of table values as well as domain and range bounds, since they all pass
// through read_value.
constexpr float value_limit = 1000000.0f;
constexpr std::uint64_t shaper_size_limit = 65536;
constexpr std::uint64_t cube_size_limit = 129;
constexpr std::size_t title_limit = 256;

bool is_token_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// The tokens of one line: runs of bytes between ASCII white space.
class Tokens {
  public:
    explicit Tokens(std::string_view line) : rest_(line) {}

    // Returns views into the line, not copies, and consumes what it returns. Nothing is returned
    // once just white space is left, and further calls then keep returning nothing.
    std::optional<std::string_view> next() {
        std::size_t start = 0;
        while (start < rest_.size() && is_token_space(rest_[start])) ++start;
        if (start == rest_.size()) return std::nullopt;
        std::size_t end = start;
        while (end < rest_.size() && !is_token_space(rest_[end])) ++end;
        const std::string_view token = rest_.substr(start, end - start);
        rest_.remove_prefix(end);
        return token;
    }

  private:
    std::string_view rest_;
};

Read<float> read_value(std::string_view token) {
    const std::optional<float> value = read_number_token(token);
    if (!value) return std::unexpected("a table value is not a number");
    // Negated so that NaN, which fails each comparison, is refused together with infinity and
    // anything beyond the limit. read_number_token accepts the words "nan" and "inf", so they do
    // get this far.
    if (!(std::fabs(*value) <= value_limit))
        return std::unexpected("a table value is out of range");
    return *value;
}

// The next `N` tokens as values; `missing` when fewer follow.
template <std::size_t N>
Read<std::array<float, N>> read_values(Tokens& tokens, Fault missing) {
    std::array<float, N> values;
    for (float& v : values) {
        const std::optional<std::string_view> token = tokens.next();
        // Running out of tokens gives the caller's own message, while a bad token gives the
        // message of read_value. Tokens after the last one needed stay unread; row() relies on
        // that to detect a fourth value.
        if (!token) return std::unexpected(missing);
        const Read<float> value = read_value(*token);
        if (!value) return std::unexpected(value.error());
        v = *value;
    }
    return values;
}

Read<std::uint32_t> read_size(Tokens& tokens, std::uint64_t most) {
    const std::optional<std::string_view> token = tokens.next();
    if (!token) return std::unexpected("a table size is missing");
    const std::optional<std::uint64_t> size = read_size_token(*token);
    if (!size) return std::unexpected("a table size is not a whole number");
    // A size of 1 is refused too, so a size that was read is at least 2 and 0 can stand for "not
    // given" in the reader. The upper bound keeps the cast below from losing bits.
    if (*size < 2 || *size > most) return std::unexpected("a table size is out of range");
    return static_cast<std::uint32_t>(*size);
}

// The first `limit` code points of valid UTF-8.
std::string_view first_code_points(std::string_view text, std::size_t limit) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool starts_code_point = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        // Continuation bytes have the form 10xxxxxx and are not counted. The cut falls just before
        // the first byte of code point limit + 1, so no character is split: with a limit of 2,
        // "aéb" (4 bytes) is cut at index 3 and gives "aé".
        if (starts_code_point && count++ == limit) return text.substr(0, i);
    }
    return text;
}

// The value of a TITLE line (comment removed, trimmed): the rest after the keyword, trimmed,
// without the double quotes at both ends, cut to its first 256 characters.
std::string_view title_of(std::string_view line) {
    // 5 is the length of "TITLE", with which the trimmed line begins.
    std::string_view title = base::trim_white_space(line.substr(5));
    while (!title.empty() && title.front() == '"') title.remove_prefix(1);
    while (!title.empty() && title.back() == '"') title.remove_suffix(1);
    return first_code_points(title, title_limit);
}

struct Range {
    float lo;
    float hi;
};

// The reader's state over the lines of one text.
class LutReader {
  public:
    Read<void> line(std::string_view line) {
        // The comment is cut before anything else is looked at, so a "#" inside a quoted title
        // ends the title as well.
        line = base::trim_white_space(line.substr(0, line.find('#')));
        if (line.empty()) return {};
        Tokens tokens(line);
        // Dereferenced without a test: this relies on the trim leaving at least one token in a
        // line that is not empty.
        const std::string_view first = *tokens.next();
        const char c = first.front();
        // The first character alone decides between a table row and a keyword. A misspelt keyword
        // is therefore ignored, while a malformed number such as "1.2.3" is reported as a bad
        // value.
        if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.') return row(line);
        return keyword(line, first, tokens);
    }

    // Callable on an rvalue only, because it moves the title and the rows out of the reader.
    Read<CubeLutData> finish() && {
        if (shaper_size_ == 0 && cube_size_ == 0)
            return std::unexpected("the file names no table size");
        // Too many rows were already refused in row(), so a difference here means too few.
        if (rows_.size() != 3 * total()) {
            return std::unexpected("the file has fewer table values than its size");
        }
        CubeLutData data;
        const auto all = [](Range r) {
            return std::pair{Rgb{r.lo, r.lo, r.lo}, Rgb{r.hi, r.hi, r.hi}};
        };
        // Input range by priority. With a shaper, its own range wins, then the domain, and the
        // cube range applies separately to the cube. Without one, the cube range wins, then the
        // domain, then the shaper range. With none of them given the input is 0 to 1.
        std::pair<Rgb, Rgb> input{Rgb{0, 0, 0}, Rgb{1, 1, 1}};
        Range cube{0.0f, 1.0f};
        if (shaper_size_ > 0) {
            if (shaper_range_)
                input = all(*shaper_range_);
            else if (domain_)
                input = *domain_;
            if (cube_range_) cube = *cube_range_;
        } else if (cube_range_) {
            input = all(*cube_range_);
        } else if (domain_) {
            input = *domain_;
        } else if (shaper_range_) {
            input = all(*shaper_range_);
        }
        for (int c = 0; c < 3; ++c) {
            // Each channel needs a maximum strictly above its minimum; equal bounds are refused as
            // well.
            if (!(input.second[c] > input.first[c]))
                return std::unexpected("the input range is empty");
        }
        if (!(cube.hi > cube.lo)) return std::unexpected("the input range is empty");

        data.title = std::move(title_);
        data.shaper_size = shaper_size_;
        data.cube_size = cube_size_;
        data.entries = std::move(rows_);
        data.cube_lo = cube.lo;
        data.cube_hi = cube.hi;
        data.input_lo = input.first;
        data.input_hi = input.second;
        return data;
    }

  private:
    std::uint64_t total() const {
        // Widened to 64 bits before multiplying. The largest total is 129 * 129 * 129 + 65536 =
        // 2212225 rows.
        const std::uint64_t n = cube_size_;
        return n * n * n + shaper_size_;
    }

    Read<void> row(std::string_view line) {
        const std::uint64_t total_rows = total();
        if (total_rows == 0) return std::unexpected("table values come before the table size");
        if (rows_.size() >= 3 * total_rows) {
            return std::unexpected("the file has more table values than its size");
        }
        Tokens tokens(line);
        const Read<Rgb> rgb = read_values<3>(tokens, "a table row has fewer than three values");
        if (!rgb) return std::unexpected(rgb.error());
        if (tokens.next()) return std::unexpected("a table row has more than three values");
        // Reserved at the first row, when the sizes can no longer change.
        if (rows_.empty()) rows_.reserve(3 * total_rows);
        rows_.insert(rows_.end(), rgb->begin(), rgb->end());
        return {};
    }

    Read<void> keyword(std::string_view line, std::string_view first, Tokens& tokens) {
        // A later size line would change the total that the stored rows were checked against.
        // Before the rows, a repeated keyword simply replaces the earlier value.
        if (!rows_.empty()) return std::unexpected("a keyword follows the table values");
        if (first == "TITLE") {
            title_ = title_of(line);
        } else if (first == "LUT_1D_SIZE") {
            const Read<std::uint32_t> size = read_size(tokens, shaper_size_limit);
            if (!size) return std::unexpected(size.error());
            shaper_size_ = *size;
        } else if (first == "LUT_3D_SIZE") {
            const Read<std::uint32_t> size = read_size(tokens, cube_size_limit);
            if (!size) return std::unexpected(size.error());
            cube_size_ = *size;
        } else if (first == "DOMAIN_MIN" || first == "DOMAIN_MAX") {
            const Read<Rgb> bound = read_values<3>(tokens, "a domain needs three values");
            if (!bound) return std::unexpected(bound.error());
            // Either bound may come alone; the other then keeps its default of 0 or 1.
            if (!domain_) domain_.emplace(Rgb{0, 0, 0}, Rgb{1, 1, 1});
            (first == "DOMAIN_MIN" ? domain_->first : domain_->second) = *bound;
        } else if (first == "LUT_1D_INPUT_RANGE" || first == "LUT_3D_INPUT_RANGE") {
            const Read<std::array<float, 2>> range =
                read_values<2>(tokens, "an input range needs two values");
            if (!range) return std::unexpected(range.error());
            (first == "LUT_1D_INPUT_RANGE" ? shaper_range_ : cube_range_) =
                Range{(*range)[0], (*range)[1]};
        }
        return {};
    }

    std::string title_;
    std::uint32_t shaper_size_ = 0;
    std::uint32_t cube_size_ = 0;
    // Minimum and maximum.
    std::optional<std::pair<Rgb, Rgb>> domain_;
    // Held apart from the domain so that finish() can rank them whatever order the lines came in.
    std::optional<Range> shaper_range_;
    std::optional<Range> cube_range_;
    // Every row read so far, three floats each: the shaper's, then the cube's.
    std::vector<float> rows_;
};

ColourError unreadable(Fault fault) {
    return ColourError{ColourError::LutUnreadable{fault}};
}

}  // namespace

std::expected<CubeLut, ColourError> parse_lut_text(std::string_view bytes) {
    if (bytes.size() > lut_text_limit) {
        return std::unexpected(ColourError{ColourError::LutTooLarge{lut_text_limit}});
    }
    // The whole text is checked before any line is read, so bad encoding is reported ahead of
    // faults in earlier lines. The title cut also depends on valid UTF-8.
    if (!base::is_valid_utf8(bytes)) return std::unexpected(unreadable("the file is not text"));
    std::string_view text = bytes;
    if (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());

    LutReader reader;
    while (!text.empty()) {
        // A last line without a newline ends at the end of the text, and the second min keeps
        // remove_prefix within bounds there.
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (const Read<void> read = reader.line(line); !read) {
            return std::unexpected(unreadable(read.error()));
        }
    }
    Read<CubeLutData> data = std::move(reader).finish();
    if (!data) return std::unexpected(unreadable(data.error()));

    CubeLut lut;
    lut.data = std::make_shared<const CubeLutData>(std::move(*data));
    // Made from the untouched input, including a byte-order mark, so two texts that differ just in
    // a comment get different keys.
    lut.text = std::make_shared<const std::string>(bytes);
    lut.key = base::blake3(std::as_bytes(std::span(bytes.data(), bytes.size())));
    return lut;
}

}  // namespace color
