/*
 * Turns a JsonValue tree into text by appending to one string, compact or indented. A Writer walks
 * the tree recursively and carries the nesting depth, which sets the indentation in pretty style.
 * Long arrays are split into groups, each written by a Writer of its own that starts at the same
 * depth, so the joined result equals what a single pass would give. String escaping stands apart
 * from the Writer and serves both keys and values.
 */
#include "base/json_write.hpp"

#include <tbb/parallel_for.h>

#include <algorithm>
#include <charconv>
#include <vector>

#include "base/json_number.hpp"

namespace base {

namespace {

// Arrays from this length on are written in groups on the data-parallel pool, each group into
// its own text, the texts then joined in order.
constexpr std::size_t parallel_items = 4096;
constexpr std::size_t items_per_group = 2048;

template <class Int>
void append_integer(std::string& out, Int n) {
    // A 64-bit integer needs at most 20 characters, sign included, so the conversion cannot run
    // out of room.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, n);
    out.append(digits, result.ptr);
}

// Holds a reference to the output string, which must outlive it. Each array or object raises the
// depth for its contents and restores it before the closing bracket.
class Writer {
  public:
    Writer(std::string& out, bool pretty, int depth) : out_(out), pretty_(pretty), depth_(depth) {}

    void value(const JsonValue& v) {
        switch (v.kind()) {
            case JsonKind::Null:
                out_ += "null";
                break;
            case JsonKind::Bool:
                out_ += *v.as_bool() ? "true" : "false";
                break;
            case JsonKind::UInt:
                append_integer(out_, *v.as_uint());
                break;
            case JsonKind::Int:
                append_integer(out_, *v.as_int());
                break;
            case JsonKind::Float:
                append_json_double(out_, *v.as_float());
                break;
            case JsonKind::String:
                append_json_string(out_, *v.as_string());
                break;
            case JsonKind::Array:
                array(*v.as_array());
                break;
            case JsonKind::Object:
                object(*v.as_object());
                break;
        }
    }

  private:
    void array(const JsonArray& items) {
        out_ += '[';
        // An empty array skips the line breaks and comes out as [] in pretty style too.
        if (!items.empty()) {
            ++depth_;
            if (items.size() < parallel_items)
                items_from(items, 0, items.size());
            else
                items_in_groups(items);
            // Lowered before the line break so that the closing bracket lines up with the line
            // that opened the array.
            --depth_;
            new_line();
        }
        out_ += ']';
    }

    void items_from(const JsonArray& items, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            // Tests the index in the whole array, not in the range, so a group that starts past
            // item 0 begins with its comma and the texts can be joined without separators.
            if (i) out_ += ',';
            new_line();
            value(items[i]);
        }
    }

    void items_in_groups(const JsonArray& items) {
        // Rounds up, and the bounds below then spread the items evenly: 5000 items make 3 groups,
        // covering 0 to 1666, 1666 to 3333 and 3333 to 5000, each end excluded.
        const std::size_t groups = (items.size() + items_per_group - 1) / items_per_group;
        std::vector<std::string> texts(groups);
        // Each task writes to its own element of `texts` and otherwise reads shared data, so no
        // lock is needed. An item that is itself a long array starts a nested parallel loop.
        tbb::parallel_for(std::size_t{0}, groups, [&](std::size_t g) {
            Writer(texts[g], pretty_, depth_)
                .items_from(items, items.size() * g / groups, items.size() * (g + 1) / groups);
        });
        std::size_t size = out_.size();
        for (const std::string& text : texts) size += text.size();
        // Grows to at least twice the old capacity. Reserving just the exact size could force a
        // reallocation at every long array when many of them follow one another.
        if (size > out_.capacity()) out_.reserve(std::max(size, 2 * out_.capacity()));
        for (const std::string& text : texts) out_ += text;
    }

    void object(const JsonObject& entries) {
        out_ += '{';
        if (!entries.empty()) {
            ++depth_;
            bool first = true;
            for (const auto& entry : entries) {
                if (!first) out_ += ',';
                first = false;
                new_line();
                append_json_string(out_, entry.key);
                out_ += pretty_ ? ": " : ":";
                value(entry.value);
            }
            --depth_;
            new_line();
        }
        out_ += '}';
    }

    // Does nothing in compact style, so callers need not test for it. At depth 2 it writes a line
    // break and four spaces.
    void new_line() {
        if (!pretty_) return;
        out_ += '\n';
        out_.append(static_cast<std::size_t>(depth_) * 2, ' ');
    }

    std::string& out_;
    bool pretty_;
    int depth_;
};

}  // namespace

// Copies unescaped stretches whole: for a"b it appends a, then the escaped quote, then b after the
// loop. Bytes from 0x80 up pass through unchanged, so the text's encoding is neither checked nor
// altered.
void append_json_string(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, bytes from 0x80 up would be negative and be taken for control
        // characters without this conversion.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text.substr(run, i - run));
        run = i + 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
        }
    }
    out.append(text.substr(run));
    out += '"';
}

// Appends after whatever `out` already holds, with indentation counted from depth 0.
void append_json(std::string& out, const JsonValue& value, JsonStyle style) {
    Writer(out, style == JsonStyle::Pretty, 0).value(value);
}

std::string write_json(const JsonValue& value, JsonStyle style) {
    std::string out;
    append_json(out, value, style);
    return out;
}

}  // namespace base
