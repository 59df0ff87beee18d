#pragma once
// What a fuzz target asserts of a reader beyond not crashing: a broken promise stops the run
// with its message, and libFuzzer keeps the input.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>

namespace fuzz {

[[noreturn]] inline void broken_promise(std::string_view what) {
    std::fprintf(stderr, "broken promise: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

inline void check(bool holds, std::string_view what) {
    if (!holds) broken_promise(what);
}

// A broken promise about a text the reader wrote, shown with the text.
[[noreturn]] inline void broken_promise(std::string_view what, std::string_view text) {
    std::fprintf(stderr, "the text:\n%.*s\n", static_cast<int>(text.size()), text.data());
    broken_promise(what);
}

// Two texts that must be the same, both shown when they differ.
inline void check_same(std::string_view first, std::string_view second, std::string_view what) {
    if (first == second) return;
    std::fprintf(stderr, "the first text:\n%.*s\nthe second text:\n%.*s\n",
                 static_cast<int>(first.size()), first.data(), static_cast<int>(second.size()),
                 second.data());
    broken_promise(what);
}

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline std::span<const std::uint8_t> as_bytes(const std::uint8_t* data, std::size_t size) {
    return {data, size};
}

}  // namespace fuzz
