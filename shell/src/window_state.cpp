/*
 * Turns the JSON text of a saved window state into a WindowState, or into an error text. Parsing,
 * field lookup, type checks and the size check run in that order, and the first failure ends the
 * read.
 */
#include <fmt/format.h>

#include <array>
#include <cmath>
#include <string_view>

#include "base/json_parse.hpp"
#include "shell/recent_files.hpp"

namespace shell {

bool WindowState::valid() const {
    const bool finite =
        std::isfinite(x) && std::isfinite(y) && std::isfinite(width) && std::isfinite(height);
    // The bounds themselves are allowed: 600 by 440 passes, 599 by 440 does not. The position only
    // has to be finite, so negative coordinates pass.
    return finite && width >= 600 && width <= 20000 && height >= 440 && height <= 20000;
}

std::expected<WindowState, std::string> read_window_state_text(std::string_view text) {
    using Fail = std::unexpected<std::string>;
    auto parsed = base::parse_json_value(text, base::DuplicateKeys::Refuse);
    if (!parsed) return Fail(parsed.error().text());
    constexpr std::array<std::string_view, 5> keys{"x", "y", "width", "height", "maximized"};
    std::array<const base::JsonValue*, 5> values{};
    if (const auto* object = parsed->as_object()) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            values[i] = object->find(keys[i]);
            if (!values[i]) return Fail(fmt::format("missing field `{}`", keys[i]));
        }
    } else if (const auto* array = parsed->as_array(); array && array->size() == keys.size()) {
        // An array is read by position in the order of keys: [10, 20, 800, 600, true] gives x 10,
        // y 20 and width 800. Any other length is refused.
        for (std::size_t i = 0; i < keys.size(); ++i) values[i] = &(*array)[i];
    } else {
        return Fail(std::string("the file holds no window state"));
    }
    std::array<float, 4> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const auto n = values[i]->as_double();
        if (!n) return Fail(fmt::format("\"{}\" must be a number", keys[i]));
        numbers[i] = static_cast<float>(*n);
    }
    const bool* maximized = values[4]->as_bool();
    if (!maximized) return Fail(std::string("\"maximized\" must be true or false"));
    const WindowState state{numbers[0], numbers[1], numbers[2], numbers[3], *maximized};
    if (!state.valid()) return Fail(std::string("the window does not fit the allowed sizes"));
    return state;
}

}  // namespace shell
