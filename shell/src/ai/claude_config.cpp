// Claude Desktop's JSON settings: the text is checked by the JSON reader, then scanned once more
// for each member's exact source text, so that values outside the program's entry keep their
// bytes.

#include <algorithm>

#include "base/json_parse.hpp"
#include "base/json_value.hpp"
#include "base/json_write.hpp"
#include "base/utf8.hpp"
#include "shell/ai/assistant_config.hpp"

namespace shell::ai {
namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void skip_blanks(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && blank(text[pos])) ++pos;
}

// The end of the string that starts at `pos` (at its opening quote).
std::size_t string_end(std::string_view text, std::size_t pos) {
    // A backslash takes the next character with it, so an escaped quote does not end the string.
    // The result is the offset just after the closing quote.
    for (++pos; pos < text.size(); ++pos) {
        if (text[pos] == '\\') {
            ++pos;
        } else if (text[pos] == '"') {
            return pos + 1;
        }
    }
    return pos;
}

// The end of the value that starts at `pos`, in a text already known to be valid JSON.
std::size_t value_end(std::string_view text, std::size_t pos) {
    if (text[pos] == '"') return string_end(text, pos);
    if (text[pos] == '{' || text[pos] == '[') {
        // Braces and brackets share one counter, since the parser has already matched them, and
        // strings are jumped over so that their contents are not counted. For {"a":[1]} the depth
        // goes 1, 2, 1, 0 and the result is 9, just after the last brace.
        int depth = 0;
        while (pos < text.size()) {
            const char c = text[pos];
            if (c == '"') {
                pos = string_end(text, pos);
                continue;
            }
            if (c == '{' || c == '[') ++depth;
            if (c == '}' || c == ']') --depth;
            ++pos;
            if (depth == 0) return pos;
        }
        return pos;
    }
    while (pos < text.size() && !blank(text[pos]) && text[pos] != ',' && text[pos] != '}' &&
           text[pos] != ']')
        ++pos;
    return pos;
}

std::string settings_error(std::string_view detail) {
    return "not valid JSON settings (" + std::string(detail) + ")";
}

// Invalid UTF-8 in the path is replaced before writing, so such a path is not stored byte for
// byte.
std::string entry_value(const AssistantServerEntry& entry) {
    base::JsonObject value;
    value.insert("command", base::replace_invalid_utf8(entry.command.native()));
    base::JsonArray args;
    args.push_back("--mcp");
    value.insert("args", std::move(args));
    return base::write_json(base::JsonValue(std::move(value)));
}

}  // namespace

std::expected<std::vector<JsonMember>, std::string> json_object_members(std::string_view text) {
    std::size_t pos = 0;
    skip_blanks(text, pos);
    // Empty or blank settings count as an object without members, so an entry can be added to
    // them. This has to come before the parse, which needs a value.
    if (pos == text.size()) return std::vector<JsonMember>{};
    auto parsed = base::parse_json_value(text);
    if (!parsed) return std::unexpected(settings_error(parsed.error().text()));
    if (!parsed->as_object()) {
        // Where the value starts, for the line and column.
        std::size_t line = 1, column = 0;
        for (std::size_t i = 0; i < pos; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 0;
            } else {
                ++column;
            }
        }
        return std::unexpected(settings_error("invalid type: expected a JSON object at line " +
                                              std::to_string(line) + " column " +
                                              std::to_string(column + 1)));
    }
    std::vector<JsonMember> members;
    ++pos;  // '{'
    for (;;) {
        skip_blanks(text, pos);
        if (text[pos] == '}') break;
        if (text[pos] == ',') {
            ++pos;
            skip_blanks(text, pos);
        }
        // The key is parsed on its own to resolve escapes, while the value is kept as its exact
        // source slice. The unguarded reads of text[pos] in this loop depend on the whole text
        // having parsed.
        const std::size_t key_end = string_end(text, pos);
        auto key = base::parse_json_value(text.substr(pos, key_end - pos));
        pos = key_end;
        skip_blanks(text, pos);
        ++pos;  // ':'
        skip_blanks(text, pos);
        const std::size_t end = value_end(text, pos);
        JsonMember member{key && key->as_string() ? *key->as_string() : std::string(),
                          std::string(text.substr(pos, end - pos))};
        pos = end;
        // A repeated key keeps only its last value, at the last position: {"a":1,"b":2,"a":3}
        // yields b with 2, then a with 3. Later code can therefore stop at the first match.
        std::erase_if(members, [&](const JsonMember& m) { return m.key == member.key; });
        members.push_back(std::move(member));
    }
    return members;
}

std::expected<std::vector<JsonMember>, std::string> mcp_servers_members(
    std::span<const JsonMember> members) {
    for (const JsonMember& member : members) {
        if (member.key != "mcpServers") continue;
        std::size_t pos = 0;
        skip_blanks(member.value, pos);
        // The first character is checked here because json_object_members would accept a blank
        // text as an empty object.
        if (pos == member.value.size() || member.value[pos] != '{')
            return std::unexpected("\"mcpServers\" is not an object");
        auto servers = json_object_members(member.value);
        if (!servers) return std::unexpected("\"mcpServers\" is not an object");
        return servers;
    }
    return std::vector<JsonMember>{};
}

// Only the layout between members is made anew; values go in verbatim, including their own line
// breaks and indentation. An indent of 2 puts members at four spaces and the closing brace at two.
// The indent must not be negative, as it is cast to an unsigned size.
std::string render_json_object(std::span<const JsonMember> members, int indent) {
    if (members.empty()) return "{}";
    const std::string inner(static_cast<std::size_t>(indent + 2), ' ');
    std::string out = "{\n";
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i > 0) out += ",\n";
        out += inner;
        base::append_json_string(out, members[i].key);
        out += ": ";
        out += members[i].value;
    }
    out += "\n";
    out.append(static_cast<std::size_t>(indent), ' ');
    out += "}";
    return out;
}

// An existing member keeps its place in the order, and a new one goes to the end.
void set_json_member(std::vector<JsonMember>& members, std::string_view key, std::string value) {
    for (JsonMember& member : members) {
        if (member.key == key) {
            member.value = std::move(value);
            return;
        }
    }
    members.push_back({std::string(key), std::move(value)});
}

// A null `entry` asks for removal. Removing a name that is not there gives NothingToChange, while
// removing the last server leaves "mcpServers" as an empty object. With an entry, the text is
// rendered again even if the same entry was already present.
ConfigEdit claude_config_with_entry(std::optional<std::string_view> text, std::string_view name,
                                    const AssistantServerEntry* entry) {
    auto top = json_object_members(text.value_or(""));
    if (!top) return std::unexpected(std::move(top.error()));
    auto servers = mcp_servers_members(*top);
    if (!servers) return std::unexpected(std::move(servers.error()));
    if (entry) {
        set_json_member(*servers, name, entry_value(*entry));
    } else if (std::erase_if(*servers, [&](const JsonMember& m) { return m.key == name; }) == 0) {
        return NothingToChange{};
    }
    std::string servers_text = render_json_object(*servers, 2);
    // The rendered servers are parsed once more before they replace the old member, so a rendering
    // that does not parse ends in an error instead of settings text.
    if (auto check = base::parse_json_value(servers_text); !check)
        return std::unexpected(check.error().text());
    set_json_member(*top, "mcpServers", std::move(servers_text));
    return render_json_object(*top, 0) + "\n";
}

}  // namespace shell::ai
