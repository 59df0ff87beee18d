// base::parse_json_value: a value it accepts is written and read back equal.

#include "base/json_parse.hpp"
#include "base/json_write.hpp"
#include "support/fuzz_check.hpp"

// Parses the text with and without repeated keys allowed, then sends the value from the first
// parse through both writing styles.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    const auto value = base::parse_json_value(text);
    const auto refused = base::parse_json_value(text, base::DuplicateKeys::Refuse);
    if (!value) {
        // The check runs one way only: {"a":1,"a":2} may pass the first parse and fail the second,
        // but no text may do the reverse.
        fuzz::check(!refused, "a text refused with repeated keys kept is read without them");
        return 0;
    }
    for (const auto style : {base::JsonStyle::Compact, base::JsonStyle::Pretty}) {
        const auto again = base::parse_json_value(base::write_json(*value, style));
        fuzz::check(again.has_value(), "a written value reads back");
        fuzz::check(base::json_value_eq(*value, *again), "a written value reads back equal");
    }
    return 0;
}
