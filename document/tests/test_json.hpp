#pragma once
// Parsing test inputs.

#include <gtest/gtest.h>

#include <string>

#include "base/json_parse.hpp"
#include "base/json_write.hpp"

namespace document {

inline base::JsonValue json(const std::string& text) {
    auto v = base::parse_json_value(text);
    EXPECT_TRUE(v.has_value()) << text;
    return v ? *v : base::JsonValue();
}

// `levels` arrays, each the only element of the one around it.
inline base::JsonValue nested_arrays(int levels) {
    base::JsonValue v = base::JsonArray{};
    for (int i = 1; i < levels; ++i) v = base::JsonArray{std::move(v)};
    return v;
}

// Reads `text` with `read` and writes the record back compactly with `write`.
template <class Read, class Write>
std::string round_trip(const std::string& text, Read read, Write write) {
    const auto record = read(json(text));
    EXPECT_TRUE(record.has_value()) << text << ": " << (record ? std::string() : record.error());
    return record ? base::write_json(write(*record)) : std::string();
}

// The error text of reading `text` with `read`, or "read" when it reads.
template <class Read>
std::string read_error(const std::string& text, Read read) {
    const auto record = read(json(text));
    return record ? std::string("read") : record.error();
}

}  // namespace document
