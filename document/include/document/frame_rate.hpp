#pragma once
// Exact frame rates and their text form "N/D".

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "base/json_value.hpp"
#include "base/media_error.hpp"
#include "document/json_form.hpp"

namespace document {

// num/den frames a second. Every rate that is read is reduced and lies in 0.01..1000.
struct FrameRate {
    uint32_t num = 0;
    uint32_t den = 1;

    double fps() const { return double(num) / double(den); }
    friend bool operator==(const FrameRate&, const FrameRate&) = default;
};

// Reads "N/D" (each side an unsigned 32-bit decimal, blanks and a leading '+' allowed), or a
// decimal number, which snaps to the nearest standard rate within 0.05 % (29.97 gives
// 30000/1001) or else becomes a fraction over 1000 (12.5 gives 25/2). Fails with a Parse error
// whose detail is the quoted text followed by " is not a frame rate".
std::expected<FrameRate, base::MediaError> parse_frame_rate(std::string_view text);

// "N/D", always with the slash.
std::string format_frame_rate(FrameRate rate);

// A JSON string holding a rate; another JSON type expects "a string".
ReadResult<FrameRate> read_frame_rate(const base::JsonValue& v);
base::JsonValue write_frame_rate(FrameRate rate);

}  // namespace document
