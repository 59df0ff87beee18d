/*
 * Decodes one request in two stages. scan_object first walks the entire text and notes, for each
 * key it knows, a usable value or the reason it is not one; decode_request then finds the tag and
 * looks only at the fields that tag needs. Broken JSON or a repeated known key is therefore
 * reported ahead of an unusable value, and an unusable "at" in a hello does no harm. Keys it does
 * not know are checked for syntax and dropped.
 */
#include <charconv>
#include <optional>

#include "drovel/protocol.hpp"
#include "json_scanner.hpp"

namespace drovel {
namespace {

// The order matters: request_tag returns the index here and decode_request switches on it, with
// "shutdown" at 3 reaching the default case. A new tag needs a case of its own, or it would decode
// as a shutdown.
constexpr std::array<std::string_view, 4> tags = {"hello", "probe", "frame", "shutdown"};
// Longer "type" texts name no tag, so no more of one is kept.
constexpr std::size_t longest_tag = 8;
constexpr std::string_view unknown_type = "unknown \"type\"";

enum class Key { Type, Version, At, Other };

Key key_of(const std::string& key, bool whole) {
    // A cut key can look like a known one: "version" followed by a two-byte character exceeds 8
    // bytes and leaves just "version" in `key`.
    if (!whole) return Key::Other;
    if (key == "type") return Key::Type;
    if (key == "version") return Key::Version;
    if (key == "at") return Key::At;
    return Key::Other;
}

// What one of the request's own keys held: a usable value, or why it is not one.
template <class T>
struct Field {
    // Tells a missing key from one whose value was unusable, since `value` holds an error in both
    // cases.
    bool seen = false;
    std::expected<T, std::string> value = std::unexpected(std::string());
};

struct Fields {
    Field<std::string> type;
    Field<std::uint32_t> version;
    Field<std::string> at;
};

// Judged by spelling, not by value: 1.0 and 1e0 are refused as non-integers and -0 as negative.
std::expected<std::uint32_t, std::string> version_of(const JsonScanner::Number& number) {
    if (number.negative) return std::unexpected("\"version\" is negative");
    if (number.fraction || number.exponent) return std::unexpected("\"version\" is not an integer");
    std::uint32_t value = 0;
    const auto digits = number.integer_digits;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The scanner delivers at least one digit and nothing but digits, so overflow is what can fail
    // here: 4294967295 passes, 4294967296 does not.
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::unexpected("\"version\" is over 4294967295");
    }
    return value;
}

// Reads a "type" or "at" value: a string, kept when it is at most `keep` bytes long, else
// refused with `too_long`.
JsonScanner::Result read_text_field(JsonScanner& scanner, Field<std::string>& field,
                                    std::string_view name, std::size_t keep,
                                    std::string_view too_long) {
    if (scanner.peek() != '"' || scanner.at_end()) {
        // A value of the wrong kind is noted, not returned as a failure, so the scan continues and
        // a syntax error further on is the one reported. The value still has to be skipped, at
        // depth 1 for the request object around it.
        field.value = std::unexpected("\"" + std::string(name) + "\" is not a string");
        return scanner.skip_value(1);
    }
    std::string text;
    auto whole = scanner.read_string(&text, keep);
    if (!whole) return std::unexpected(whole.error());
    if (*whole) {
        field.value = std::move(text);
    } else {
        // The string was valid JSON but over the limit; the scanner already stands behind it, so
        // reading can go on.
        field.value = std::unexpected(std::string(too_long));
    }
    return {};
}

JsonScanner::Result read_version(JsonScanner& scanner, Field<std::uint32_t>& field) {
    const char c = scanner.peek();
    // These are the bytes a JSON number can start with; anything else is skipped as some other
    // kind of value.
    if (scanner.at_end() || !(c == '-' || (c >= '0' && c <= '9'))) {
        field.value = std::unexpected("\"version\" is not a number");
        return scanner.skip_value(1);
    }
    auto number = scanner.read_number();
    if (!number) return std::unexpected(number.error());
    field.value = version_of(*number);
    return {};
}

// The members of the request object, each key at most once among "type", "version" and "at".
std::expected<Fields, std::string> scan_object(std::string_view json) {
    JsonScanner scanner(json, max_request_depth);
    Fields fields;
    const auto fail = [&](std::string_view what) { return std::unexpected(scanner.fault(what)); };
    scanner.skip_white_space();
    if (scanner.at_end()) return fail("expected a request");
    if (auto open = scanner.expect('{', "an object"); !open) return std::unexpected(open.error());
    scanner.skip_white_space();
    if (scanner.peek() == '}' && !scanner.at_end()) {
        (void)scanner.expect('}', "'}'");
    } else {
        for (;;) {
            scanner.skip_white_space();
            if (scanner.peek() != '"' || scanner.at_end()) return fail("expected a key");
            // Taken before the key is read, so that the fault for a repeated key points at its
            // opening quote: {"at":1,"at":2} fails with a second "at" at byte 8.
            const std::size_t key_at = scanner.position();
            std::string key;
            // The tag limit serves for keys too, as the longest known key, "version", has 7 bytes.
            auto whole = scanner.read_string(&key, longest_tag);
            if (!whole) return std::unexpected(whole.error());
            scanner.skip_white_space();
            if (auto colon = scanner.expect(':', "':'"); !colon) {
                return std::unexpected(colon.error());
            }
            scanner.skip_white_space();
            const Key which = key_of(key, *whole);
            // Returns whether the key had been met before, and marks it as met. A repeat is
            // refused even when the first value was unusable.
            const auto mark_seen = [&](bool& seen) {
                const bool again = seen;
                seen = true;
                return again;
            };
            const auto second = [&](std::string_view name) {
                return std::unexpected(
                    JsonScanner::fault_at(key_at, "a second \"" + std::string(name) + "\""));
            };
            JsonScanner::Result read;
            switch (which) {
                case Key::Type:
                    if (mark_seen(fields.type.seen)) return second("type");
                    // A text over the limit gets the same message as a short one that matches no
                    // tag, so the sender sees no difference.
                    read = read_text_field(scanner, fields.type, "type", longest_tag, unknown_type);
                    break;
                case Key::Version:
                    if (mark_seen(fields.version.seen)) return second("version");
                    read = read_version(scanner, fields.version);
                    break;
                case Key::At:
                    if (mark_seen(fields.at.seen)) return second("at");
                    read = read_text_field(scanner, fields.at, "at", max_json_length,
                                           "\"at\" is too long");
                    break;
                case Key::Other:
                    // Unknown keys may repeat, and their values may be of any kind within the
                    // depth limit.
                    read = scanner.skip_value(1);
                    break;
            }
            if (!read) return std::unexpected(read.error());
            scanner.skip_white_space();
            // After a comma the loop insists on another key, so a comma right before the closing
            // brace is refused.
            if (scanner.peek() == ',' && !scanner.at_end()) {
                (void)scanner.expect(',', "','");
                continue;
            }
            if (auto close = scanner.expect('}', "',' or '}'"); !close) {
                return std::unexpected(close.error());
            }
            break;
        }
    }
    scanner.skip_white_space();
    // One text holds exactly one request; only white space may follow its closing brace.
    if (!scanner.at_end()) return fail("trailing characters");
    return fields;
}

}  // namespace

std::optional<std::size_t> request_tag(std::string_view type) {
    for (std::size_t i = 0; i < tags.size(); ++i) {
        if (tags[i] == type) return i;
    }
    return std::nullopt;
}

std::expected<Request, std::string> decode_request(std::string_view json) {
    auto fields = scan_object(json);
    if (!fields) return std::unexpected(fields.error());
    // The type is settled before the other fields are looked at, so an unknown type is reported
    // even when "version" or "at" is unusable too.
    if (!fields->type.seen) return std::unexpected("missing \"type\"");
    if (!fields->type.value) return std::unexpected(fields->type.value.error());
    const auto tag = request_tag(*fields->type.value);
    if (!tag) return std::unexpected(std::string(unknown_type));
    switch (*tag) {
        case 0: {
            if (!fields->version.seen) return std::unexpected("missing \"version\"");
            if (!fields->version.value) return std::unexpected(fields->version.value.error());
            // Any 32-bit version is accepted here and passed on unjudged.
            return Hello{*fields->version.value};
        }
        case 1:
            return Probe{};
        case 2: {
            if (!fields->at.seen) return std::unexpected("missing \"at\"");
            if (!fields->at.value) return std::unexpected(fields->at.value.error());
            auto at = base::parse_time(*fields->at.value);
            // The time parser's own description follows the key's name, so the message shows which
            // field it is about.
            if (!at) return std::unexpected("\"at\": " + at.error().detail());
            return Frame{*at};
        }
        default:
            return Shutdown{};
    }
}

}  // namespace drovel
