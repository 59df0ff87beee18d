/*
 * Writes JSON text piece by piece and passes it to the sink in chunks of about 4 KiB. value()
 * picks the notation from the static type, while records() and Object place the brackets and
 * commas. Object closes its brace, and the writer sends its remaining text, in their destructors,
 * so scopes must nest as the JSON does: an inner Object ends before the outer one gets its next
 * key, and the sink outlives the writer.
 */
#pragma once
// Compact JSON written straight into a byte sink through a small buffer.

#include <array>
#include <charconv>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/json_number.hpp"
#include "base/json_write.hpp"
#include "compositor/frame_text.hpp"

namespace compositor {

// These traits let value() choose a branch at compile time.
template <class T>
struct is_std_array : std::false_type {};
template <class T, std::size_t N>
struct is_std_array<std::array<T, N>> : std::true_type {};
template <class T>
struct is_std_vector : std::false_type {};
template <class T>
struct is_std_vector<std::vector<T>> : std::true_type {};
template <class T>
struct is_std_optional : std::false_type {};
template <class T>
struct is_std_optional<std::optional<T>> : std::true_type {};

// Not copyable, since both copies would send the same buffered text when destroyed.
class TextWriter {
  public:
    // The flush check runs after an append, so the extra room takes the piece that carries the
    // buffer past flush_size.
    explicit TextWriter(detail::SinkRef sink) : sink_(sink) { buffer_.reserve(2 * flush_size); }
    ~TextWriter() { flush(); }
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    void raw(std::string_view text) {
        buffer_ += text;
        if (buffer_.size() >= flush_size) flush();
    }
    void raw(char c) {
        buffer_ += c;
        if (buffer_.size() >= flush_size) flush();
    }

    // Numbers, booleans, strings and arrays, optionals and vectors of them.
    template <class T>
    void value(const T& v) {
        // Must come before the integer branch, because bool is an unsigned integral type too.
        // Signed integers match no branch and stop at the static_assert.
        if constexpr (std::same_as<T, bool>) {
            raw(v ? "true" : "false");
        } else if constexpr (std::unsigned_integral<T>) {
            // The largest 64-bit value has 20 digits, so to_chars cannot run out of room.
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
            raw(std::string_view(digits, static_cast<std::size_t>(end - digits)));
        } else if constexpr (std::same_as<T, float>) {
            // Floats, doubles and strings go straight into the buffer; the size check waits for
            // the next raw(), such as the comma or bracket after them.
            base::append_json_float(buffer_, v, base::ExponentSign::Always);
        } else if constexpr (std::same_as<T, double>) {
            base::append_json_double(buffer_, v, base::ExponentSign::Always);
        } else if constexpr (std::convertible_to<const T&, std::string_view>) {
            base::append_json_string(buffer_, std::string_view(v));
        } else if constexpr (is_std_optional<T>::value) {
            if (v)
                value(*v);
            else
                raw("null");
        } else {
            static_assert(is_std_array<T>::value || is_std_vector<T>::value);
            raw('[');
            bool first = true;
            for (const auto& item : v) {
                if (!first) raw(',');
                first = false;
                value(item);
            }
            raw(']');
        }
    }

    // An array of records, each written by write(writer, item).
    template <class Range, class Write>
    void records(const Range& items, Write write) {
        raw('[');
        bool first = true;
        for (const auto& item : items) {
            if (!first) raw(',');
            first = false;
            write(*this, item);
        }
        raw(']');
    }

    // One object: its members go through member() or key(), in order; closed when it ends.
    class Object {
      public:
        explicit Object(TextWriter& w) : w_(w) { w_.raw('{'); }
        ~Object() { w_.raw('}'); }
        Object(const Object&) = delete;
        Object& operator=(const Object&) = delete;

        // The name is written without escaping, so it must hold no quote, backslash or control
        // character. The caller owes exactly one value after each key.
        TextWriter& key(std::string_view name) {
            std::string& b = w_.buffer_;
            if (!first_) b += ',';
            first_ = false;
            b += '"';
            b += name;
            w_.raw("\":");
            return w_;
        }
        template <class T>
        void member(std::string_view name, const T& v) {
            key(name).value(v);
        }

      private:
        TextWriter& w_;
        bool first_ = true;
    };

  private:
    static constexpr std::size_t flush_size = 4096;

    void flush() {
        if (buffer_.empty()) return;
        // The sink gets a view of the buffer, which is valid only until the clear below.
        sink_.update(sink_.sink, buffer_);
        buffer_.clear();
    }

    detail::SinkRef sink_;
    std::string buffer_;
};

// The text of each effect kind's fields, "kind" included (effect_text.cpp).
void write_effect(TextWriter& w, const raster::LayerEffect& effect);

}  // namespace compositor
