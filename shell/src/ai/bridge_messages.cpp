/*
 * Turns bridge messages into JSON text and back. Encoding appends straight to one string: each
 * variant opens an object tagged by "type", adds its members, and the encoder closes it. Decoding
 * runs in a fixed order: parse_body builds the tree, read_tagged finds the object and its tag,
 * check_keys goes over the member names, and the field readers then take the values, with the
 * first problem returned as a string. Repeated names are looked for in the raw text rather than in
 * the tree, and that scan relies on the parse having succeeded.
 */
#include "shell/ai/bridge_messages.hpp"

#include <array>
#include <span>
#include <vector>

#include "base/json_number.hpp"
#include "base/json_parse.hpp"
#include "base/json_write.hpp"
#include "base/overload.hpp"
#include "base/utf8.hpp"
#include "document/json_form.hpp"

namespace shell::ai {
namespace {

using base::JsonKind;
using base::JsonObject;
using base::JsonValue;
using Fail = std::unexpected<std::string>;

// Indexed by the numeric value of ToolErrorCode in both directions, so the order must match the
// enumerators, counted from 0 without gaps. Swapping two names would still compile but change what
// the codes mean to the other side. In this order value 2 is written as "busy", and "busy" reads
// back as value 2.
constexpr std::array<std::string_view, 13> kCodeNames = {
    "denied",     "expired",           "busy",         "off",       "no_document",
    "restricted", "invalid_arguments", "unknown_tool", "not_found", "rate_limited",
    "too_large",  "cancelled",         "failed",
};

// ---- writing ----

void put_key(std::string& out, std::string_view key) {
    // The comma is unconditional, so the object must already hold a member. open_message provides
    // "type", and append_output writes "text" first for the same reason.
    out += ',';
    base::append_json_string(out, key);
    out += ':';
}

void put_string(std::string& out, std::string_view key, std::string_view value) {
    put_key(out, key);
    base::append_json_string(out, value);
}

void put_number(std::string& out, std::string_view key, uint64_t value) {
    put_key(out, key);
    out += std::to_string(value);
}

// Leaves the object open; the encoder adds the closing brace after its visit, once for whichever
// variant was written.
void open_message(std::string& out, std::string_view type) {
    out += "{\"type\":";
    base::append_json_string(out, type);
}

void append_output(std::string& out, const ToolOutput& output) {
    out += "{\"text\":";
    base::append_json_string(out, output.text);
    // Absent data and JSON null both leave the member out, and read_output turns a null into no
    // data, so the two cases cannot be told apart after a round trip.
    if (output.data && !output.data->is_null()) {
        put_key(out, "data");
        base::append_json(out, *output.data);
    }
    if (output.image) {
        put_key(out, "image");
        out += "{\"mime\":";
        base::append_json_string(out, output.image->mime);
        put_string(out, "data", output.image->data);
        out += '}';
    }
    out += '}';
}

// Writes an object with exactly one member, `Ok` or `Err`, which is the shape read_result demands.
// Each branch closes its inner object and the last brace closes the wrapper: code "busy" with
// message "x" gives {"Err":{"code":"busy","message":"x"}}.
void append_result(std::string& out, const ReplyResult& result) {
    if (result) {
        out += "{\"Ok\":";
        append_output(out, *result);
    } else {
        out += "{\"Err\":{\"code\":";
        base::append_json_string(out, tool_error_code_name(result.error().code));
        put_string(out, "message", result.error().message);
        out += '}';
    }
    out += '}';
}

// ---- reading ----

// A value as the document readers name it, but null as "null".
std::string unexpected_text(const JsonValue& v) { return v.is_null() ? "null" : document::found_text(v); }

std::string invalid_type(const JsonValue& v, std::string_view expected) {
    return "invalid type: " + unexpected_text(v) + ", expected " + std::string(expected);
}

// The pointer leads into the tree that `o` belongs to, so it must not outlive the parsed value. A
// member that is present but null counts as found; judging its type is left to the caller.
std::expected<const JsonValue*, std::string> required(const JsonObject& o, std::string_view key) {
    if (const JsonValue* v = o.find(key)) return v;
    return Fail(document::missing_field(key));
}

std::expected<std::string, std::string> text_of(const JsonValue& v) {
    if (const std::string* s = v.as_string()) return *s;
    return Fail(invalid_type(v, "a string"));
}

std::expected<std::string, std::string> text_field(const JsonObject& o, std::string_view key) {
    auto v = required(o, key);
    if (!v) return Fail(v.error());
    return text_of(**v);
}

// Accepts 0 up to and including `max`. With a max of 4294967295, the number 4294967296 is refused
// as an invalid value that quotes it, and a negative number gets the same wording through the
// signed branch. Values held as neither integer kind, such as strings, end in the type message.
std::expected<uint64_t, std::string> unsigned_field(const JsonObject& o, std::string_view key,
                                                    uint64_t max, std::string_view name) {
    auto v = required(o, key);
    if (!v) return Fail(v.error());
    if (const uint64_t* n = (*v)->as_uint()) {
        if (*n <= max) return *n;
        return Fail("invalid value: integer `" + std::to_string(*n) + "`, expected " +
                    std::string(name));
    }
    if (const int64_t* n = (*v)->as_int()) {
        return Fail("invalid value: integer `" + std::to_string(*n) + "`, expected " +
                    std::string(name));
    }
    return Fail(invalid_type(**v, name));
}

// Two names, id and tool, come out as `id`, `tool` with the backquotes included.
std::string one_of(std::span<const std::string_view> names) {
    std::string out;
    for (std::string_view name : names) {
        if (!out.empty()) out += ", ";
        out += "`" + std::string(name) + "`";
    }
    return out;
}

// ---- the raw keys of the message object, repeats included ----

void skip_space(std::string_view t, std::size_t& i) {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
}

// Expects `i` at the opening quote and leaves it just after the closing one. The character after a
// backslash is stepped over unread, so an escaped quote does not end the string: for the six
// characters "a\"b" the index goes from 0 to 6.
void skip_string(std::string_view t, std::size_t& i) {
    for (++i; i < t.size() && t[i] != '"'; ++i) {
        if (t[i] == '\\') ++i;
    }
    ++i;
}

// Expects `i` on the first character of a value, with no blanks before it. One depth counter
// serves both braces and brackets, which is enough because the parser has already matched them. In
// {"a":[1]} the depth runs 1, 2, 1, 0 and the scan stops after the last brace.
void skip_value(std::string_view t, std::size_t& i) {
    if (t[i] == '"') return skip_string(t, i);
    if (t[i] == '{' || t[i] == '[') {
        int depth = 0;
        while (i < t.size()) {
            char c = t[i];
            // Strings are skipped whole, so a brace or bracket inside one does not change the
            // depth.
            if (c == '"') {
                skip_string(t, i);
                continue;
            }
            ++i;
            if (c == '{' || c == '[') ++depth;
            if ((c == '}' || c == ']') && --depth == 0) return;
        }
        return;
    }
    while (i < t.size() && t[i] != ',' && t[i] != '}' && t[i] != ']' && t[i] != ' ' &&
           t[i] != '\t' && t[i] != '\n' && t[i] != '\r')
        ++i;
}

// `text` already parsed as an object, so its syntax is known to be sound.
std::vector<std::string> raw_keys(std::string_view text) {
    std::vector<std::string> keys;
    std::size_t i = 0;
    skip_space(text, i);
    ++i;  // '{'
    while (true) {
        skip_space(text, i);
        if (i >= text.size() || text[i] == '}') break;
        std::size_t start = i;
        skip_string(text, i);
        auto key = base::parse_json_value(text.substr(start, i - start));
        keys.push_back(key && key->as_string() ? *key->as_string() : std::string());
        skip_space(text, i);
        ++i;  // ':'
        skip_space(text, i);
        // Nested objects are stepped over whole, so only names of the outermost object are listed:
        // {"a":1,"a":{"b":2}} gives a, a.
        skip_value(text, i);
        skip_space(text, i);
        if (i < text.size() && text[i] == ',') ++i;
    }
    return keys;
}

// " at line L column C" for the last byte of the value in `text`.
std::string place_of_end(std::string_view text) {
    std::size_t end = text.find_last_not_of(" \t\n\r");
    if (end == std::string_view::npos) end = 0;
    std::size_t line = 1, line_start = 0;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            line_start = i + 1;
        }
    }
    return " at line " + std::to_string(line) + " column " + std::to_string(end - line_start + 1);
}

// The choice covers strangers only; a repeated known field is refused under both settings.
enum class UnknownKeys { Refuse, Skip };

// The message object and its "type", with the variant's own keys checked for repeats (and,
// for client messages, for strangers).
struct Tagged {
    // Borrowed from the value passed to read_tagged, which therefore has to stay alive while the
    // fields are read. `type` is a copy.
    const JsonObject* object;
    std::string type;
};

std::expected<Tagged, std::string> read_tagged(std::string_view body, const JsonValue& value,
                                               std::string_view enum_name) {
    const JsonObject* object = value.as_object();
    if (!object) {
        return Fail(invalid_type(value, "internally tagged enum " + std::string(enum_name)) +
                    place_of_end(body));
    }
    // Counted in the raw text because the tree is parsed with KeepLast and would not show a second
    // "type".
    std::size_t tags = 0;
    for (const std::string& key : raw_keys(body)) tags += key == "type";
    if (tags == 0) return Fail("missing field `type`" + place_of_end(body));
    if (tags > 1) return Fail("duplicate field `type`" + place_of_end(body));
    // The dereference relies on the count above: exactly one "type" in the text means the tree has
    // it too.
    const JsonValue& tag = *object->find("type");
    if (!tag.as_string()) {
        return Fail(invalid_type(tag, "variant identifier") + place_of_end(body));
    }
    return Tagged{object, *tag.as_string()};
}

// Walks the names in text order, so the first offending one decides the message. "type" is passed
// over because read_tagged has already counted it. A missing field is not noticed here; the field
// readers report it afterwards.
std::expected<void, std::string> check_keys(std::string_view body,
                                            std::span<const std::string_view> fields,
                                            UnknownKeys unknown) {
    std::vector<std::string> seen;
    for (const std::string& key : raw_keys(body)) {
        if (key == "type") continue;
        bool known = false;
        for (std::string_view f : fields) known = known || f == key;
        if (!known) {
            if (unknown == UnknownKeys::Refuse) {
                return Fail("unknown field `" + key + "`, expected one of " + one_of(fields));
            }
            continue;
        }
        for (const std::string& s : seen) {
            if (s == key) return Fail("duplicate field `" + key + "`");
        }
        seen.push_back(key);
    }
    return {};
}

// Members other than the ones read here are ignored, and repeats among them go unreported, because
// check_keys sees only the outermost object. A null "image" counts as no image, but an image that
// is present needs both of its strings.
std::expected<ToolOutput, std::string> read_output(const JsonValue& v) {
    const JsonObject* o = v.as_object();
    if (!o) return Fail(invalid_type(v, "struct ToolOutput"));
    ToolOutput out;
    auto text = text_field(*o, "text");
    if (!text) return Fail(text.error());
    out.text = std::move(*text);
    if (const JsonValue* data = o->find("data"); data && !data->is_null()) out.data = *data;
    if (const JsonValue* image = o->find("image"); image && !image->is_null()) {
        const JsonObject* io = image->as_object();
        if (!io) return Fail(invalid_type(*image, "struct Image"));
        auto mime = text_field(*io, "mime");
        if (!mime) return Fail(mime.error());
        auto data = text_field(*io, "data");
        if (!data) return Fail(data.error());
        out.image = ToolImage{std::move(*mime), std::move(*data)};
    }
    return out;
}

std::expected<ToolError, std::string> read_error(const JsonValue& v) {
    const JsonObject* o = v.as_object();
    if (!o) return Fail(invalid_type(v, "struct ToolError"));
    auto code = text_field(*o, "code");
    if (!code) return Fail(code.error());
    auto known = tool_error_code_from_name(*code);
    if (!known) {
        return Fail("unknown variant `" + *code + "`, expected one of " + one_of(kCodeNames));
    }
    auto message = text_field(*o, "message");
    if (!message) return Fail(message.error());
    return ToolError{*known, std::move(*message)};
}

std::expected<ReplyResult, std::string> read_result(const JsonValue& v) {
    const JsonObject* o = v.as_object();
    if (!o) return Fail(invalid_type(v, "enum ReplyResult"));
    // Checking the size first makes the access to entry 0 valid; an empty object is refused here
    // with "0 keys".
    if (o->size() != 1) {
        return Fail("invalid value: " + std::to_string(o->size()) +
                    " keys, expected exactly one of `Ok`, `Err`");
    }
    const base::JsonEntry& entry = (*o)[0];
    if (entry.key == "Ok") {
        auto output = read_output(entry.value);
        if (!output) return Fail(output.error());
        return ReplyResult(std::move(*output));
    }
    if (entry.key == "Err") {
        auto error = read_error(entry.value);
        if (!error) return Fail(error.error());
        // The inner std::unexpected builds a reply that carries a tool error, which is still a
        // successful decode. Fail is kept for messages that cannot be read at all.
        return ReplyResult(std::unexpected(std::move(*error)));
    }
    return Fail("unknown variant `" + entry.key + "`, expected `Ok` or `Err`");
}

std::expected<JsonValue, std::string> parse_body(std::string_view body) {
    // KeepLast lets repeated members through the parser, so that read_tagged and check_keys can
    // name the field in their own messages. kBridgeJsonDepth is passed as the nesting limit.
    auto value = base::parse_json_value(body, base::DuplicateKeys::KeepLast, kBridgeJsonDepth);
    if (!value) return Fail(value.error().text());
    return std::move(*value);
}

}  // namespace

// The code is used as an index without a range check, so it must be one of the declared
// enumerators.
std::string_view tool_error_code_name(ToolErrorCode code) {
    return kCodeNames[static_cast<std::size_t>(code)];
}

// The inverse of the lookup above, by linear search with an exact, case-sensitive match. An
// unlisted name gives nullopt, which read_error turns into a message listing the accepted names.
std::optional<ToolErrorCode> tool_error_code_from_name(std::string_view name) {
    for (std::size_t i = 0; i < kCodeNames.size(); ++i) {
        if (kCodeNames[i] == name) return static_cast<ToolErrorCode>(i);
    }
    return std::nullopt;
}

std::string encode_client_message(const ClientMessage& message) {
    std::string out;
    std::visit(base::Overload{
                   [&](const ClientMessage::Hello& m) {
                       open_message(out, "hello");
                       put_number(out, "version", m.version);
                       put_string(out, "secret", m.secret);
                       put_string(out, "client", m.client);
                   },
                   [&](const ClientMessage::Call& m) {
                       open_message(out, "call");
                       put_number(out, "id", m.id);
                       put_string(out, "tool", m.tool);
                       // Null arguments are left out of the text; the decoder accepts a call
                       // without "args".
                       if (!m.args.is_null()) {
                           put_key(out, "args");
                           base::append_json(out, m.args);
                       }
                   },
               },
               message.value);
    out += '}';
    return out;
}

std::string encode_server_message(const ServerMessage& message) {
    std::string out;
    std::visit(base::Overload{
                   [&](const ServerMessage::Welcome& m) {
                       open_message(out, "welcome");
                       put_string(out, "app", m.app);
                       put_string(out, "version", m.version);
                   },
                   [&](const ServerMessage::Refused& m) {
                       open_message(out, "refused");
                       put_string(out, "message", m.message);
                   },
                   [&](const ServerMessage::Reply& m) {
                       open_message(out, "reply");
                       put_number(out, "id", m.id);
                       put_key(out, "result");
                       append_result(out, m.result);
                   },
               },
               message.value);
    out += '}';
    return out;
}

// The key check runs before any field is read, so a message with both a stranger and a missing
// field is reported for the stranger. The field readers then go in a fixed order, and the first
// failure wins.
std::expected<ClientMessage, std::string> decode_client_message(std::string_view body) {
    auto value = parse_body(body);
    if (!value) return Fail(value.error());
    auto tagged = read_tagged(body, *value, "ClientMessage");
    if (!tagged) return Fail(tagged.error());
    const JsonObject& o = *tagged->object;
    if (tagged->type == "hello") {
        static constexpr std::array<std::string_view, 3> fields = {"version", "secret", "client"};
        if (auto keys = check_keys(body, fields, UnknownKeys::Refuse); !keys)
            return Fail(keys.error());
        // The UINT32_MAX bound is what keeps the narrowing cast below from losing bits.
        auto version = unsigned_field(o, "version", UINT32_MAX, "u32");
        if (!version) return Fail(version.error());
        auto secret = text_field(o, "secret");
        if (!secret) return Fail(secret.error());
        auto client = text_field(o, "client");
        if (!client) return Fail(client.error());
        return ClientMessage{ClientMessage::Hello{static_cast<uint32_t>(*version),
                                                  std::move(*secret), std::move(*client)}};
    }
    if (tagged->type == "call") {
        static constexpr std::array<std::string_view, 3> fields = {"id", "tool", "args"};
        if (auto keys = check_keys(body, fields, UnknownKeys::Refuse); !keys)
            return Fail(keys.error());
        auto id = unsigned_field(o, "id", UINT64_MAX, "u64");
        if (!id) return Fail(id.error());
        auto tool = text_field(o, "tool");
        if (!tool) return Fail(tool.error());
        // "args" is the one optional field of a call. Its kind is not examined here; check_call
        // later refuses anything but null or an object.
        const JsonValue* args = o.find("args");
        return ClientMessage{
            ClientMessage::Call{*id, std::move(*tool), args ? *args : JsonValue()}};
    }
    return Fail("unknown variant `" + tagged->type + "`, expected `hello` or `call`" +
                place_of_end(body));
}

std::expected<ServerMessage, std::string> decode_server_message(std::string_view body) {
    auto value = parse_body(body);
    if (!value) return Fail(value.error());
    auto tagged = read_tagged(body, *value, "ServerMessage");
    if (!tagged) return Fail(tagged.error());
    const JsonObject& o = *tagged->object;
    if (tagged->type == "welcome") {
        static constexpr std::array<std::string_view, 2> fields = {"app", "version"};
        // Names outside the list are ignored in server messages: a "refused" message with an
        // additional member "extra" still decodes, while a client message with one is refused.
        if (auto keys = check_keys(body, fields, UnknownKeys::Skip); !keys)
            return Fail(keys.error());
        auto app = text_field(o, "app");
        if (!app) return Fail(app.error());
        auto version = text_field(o, "version");
        if (!version) return Fail(version.error());
        return ServerMessage{ServerMessage::Welcome{std::move(*app), std::move(*version)}};
    }
    if (tagged->type == "refused") {
        static constexpr std::array<std::string_view, 1> fields = {"message"};
        if (auto keys = check_keys(body, fields, UnknownKeys::Skip); !keys)
            return Fail(keys.error());
        auto message = text_field(o, "message");
        if (!message) return Fail(message.error());
        return ServerMessage{ServerMessage::Refused{std::move(*message)}};
    }
    if (tagged->type == "reply") {
        static constexpr std::array<std::string_view, 2> fields = {"id", "result"};
        if (auto keys = check_keys(body, fields, UnknownKeys::Skip); !keys)
            return Fail(keys.error());
        auto id = unsigned_field(o, "id", UINT64_MAX, "u64");
        if (!id) return Fail(id.error());
        // Only presence is checked here. A "result" of null passes this step and is then refused
        // by read_result, which needs an object.
        auto field = required(o, "result");
        if (!field) return Fail(field.error());
        auto result = read_result(**field);
        if (!result) return Fail(result.error());
        return ServerMessage{ServerMessage::Reply{*id, std::move(*result)}};
    }
    return Fail("unknown variant `" + tagged->type +
                "`, expected one of `welcome`, `refused`, `reply`" + place_of_end(body));
}

}  // namespace shell::ai
