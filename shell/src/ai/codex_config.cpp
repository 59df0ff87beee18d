// Codex's TOML settings: toml++ reads the text and says where each table and value stands;
// the edit is made on the text itself, so that everything outside the program's entry keeps its
// bytes, and the result is read back to prove that only the entry changed.

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "base/utf8.hpp"
#include "shell/ai/assistant_config.hpp"
#include "toml_settings.hpp"

namespace shell::ai {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
// Given whenever the text has a shape the edit does not handle, or the edited text fails the
// comparison in only_the_entry_changed; the caller then gets no new text.
constexpr std::string_view kUnsafe = "the entry is written in a form that cannot be changed safely";

struct Line {
    std::size_t begin;  // offset of the first byte
    std::size_t end;    // offset after the line feed (or the text's end)
};

// The lines cover the text without gaps, each including its line feed. "a\nb" gives [0,2) and
// [2,3); an empty text gives no lines.
std::vector<Line> split_lines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t feed = text.find('\n', begin);
        const std::size_t end = feed == std::string_view::npos ? text.size() : feed + 1;
        lines.push_back({begin, end});
        begin = end;
    }
    return lines;
}

std::string_view line_text(std::string_view text, const Line& line) {
    return text.substr(line.begin, line.end - line.begin);
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' ||
                             text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// A blank line or one holding only a comment.
bool filler(std::string_view line) {
    const std::string_view t = trimmed(line);
    return t.empty() || t.front() == '#';
}

// The byte offset of a 1-based line and column (columns count characters).
std::size_t offset_of(std::string_view text, const std::vector<Line>& lines,
                      const toml::source_position& at) {
    // A position without a line, or past the last one, maps to the end of the text.
    if (at.line == 0 || at.line > lines.size()) return text.size();
    const Line& line = lines[at.line - 1];
    std::size_t pos = line.begin;
    // Decoding one character per column turns character columns into bytes: if the line starts
    // with a two-byte character, column 2 is two bytes in. The walk does not go beyond the line.
    for (uint32_t column = 1; column < at.column && pos < line.end; ++column)
        (void)base::decode_utf8(text, pos);
    return pos;
}

struct Header {
    std::size_t line;  // 0-based
    std::vector<std::string> path;
    bool array = false;
};

// The key path of a table header line, read by parsing the line alone.
std::optional<Header> read_header(std::string_view line, std::size_t index) {
    const std::string_view t = trimmed(line);
    if (t.empty() || t.front() != '[') return std::nullopt;
    // Parsed alone, a header yields nested tables with one key each: [a."b.c"] becomes a table a
    // holding an empty table b.c, and the path is read off by descending. This leaves quoting and
    // dots to the TOML parser.
    toml::parse_result parsed = toml::parse(t);
    if (!parsed) return std::nullopt;
    Header header{index, {}, false};
    const toml::table* table = &parsed.table();
    while (table->size() == 1 && !header.array) {
        const toml::table* next = nullptr;
        for (auto&& [key, node] : *table) {
            header.path.emplace_back(key.str());
            if (const toml::array* array = node.as_array()) {
                // A [[name]] header parses to an array with a single table. It ends the descent,
                // because the brackets enclose the whole path.
                if (array->size() == 1 && array->front().is_table()) {
                    header.array = true;
                    next = array->front().as_table();
                }
            } else {
                next = node.as_table();
            }
        }
        if (!next) return std::nullopt;
        table = next;
    }
    // Anything left in the innermost table means that the line held more than a header.
    if (header.path.empty() || !table->empty()) return std::nullopt;
    return header;
}

// Gathers candidate lines only. Tables made by dotted keys or implied by a longer header are
// reported too, so a line may appear twice or hold no header; table_headers sorts that out.
void collect_table_lines(const toml::table& table, std::vector<uint32_t>& lines) {
    for (const auto& [key, node] : table) {
        if (const toml::table* child = node.as_table()) {
            // An inline table is a value on a key's line and opens no region of its own.
            if (child->is_inline()) continue;
            lines.push_back(child->source().begin.line);
            collect_table_lines(*child, lines);
        } else if (const toml::array* array = node.as_array()) {
            if (!array->is_array_of_tables()) continue;
            for (const toml::node& element : *array) {
                lines.push_back(element.source().begin.line);
                collect_table_lines(*element.as_table(), lines);
            }
        }
    }
}

// Every table header of the text, in text order.
std::vector<Header> table_headers(const toml::table& root, std::string_view text,
                                  const std::vector<Line>& lines) {
    std::vector<uint32_t> numbers;
    collect_table_lines(root, numbers);
    // The tree is not walked in text order, but region takes the next element as the next header
    // in the text, so the numbers must be sorted and free of repeats.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    std::vector<Header> headers;
    for (uint32_t number : numbers) {
        if (number == 0 || number > lines.size()) continue;
        if (auto header = read_header(line_text(text, lines[number - 1]), number - 1))
            headers.push_back(std::move(*header));
    }
    return headers;
}

bool starts_with(const std::vector<std::string>& path, const std::vector<std::string>& prefix) {
    return path.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

// The lines of the table that header `i` opens: up to the next header, without the blank and
// comment lines before that header.
std::pair<std::size_t, std::size_t> region(const std::vector<Header>& headers, std::size_t i,
                                           std::string_view text, const std::vector<Line>& lines) {
    std::size_t end = i + 1 < headers.size() ? headers[i + 1].line : lines.size();
    while (end > headers[i].line + 1 && filler(line_text(text, lines[end - 1]))) --end;
    return {headers[i].line, end};
}

std::string toml_string(std::string_view text) {
    std::string out = "\"";
    std::size_t pos = 0;
    const std::string valid = base::replace_invalid_utf8(text);
    while (pos < valid.size()) {
        const unsigned char c = static_cast<unsigned char>(valid[pos]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            // Six characters and the terminating zero need seven bytes.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
        ++pos;
    }
    return out + "\"";
}

// An empty key or one with other characters has to be quoted: a.b written bare would mean b inside
// a.
std::string toml_key(std::string_view key) {
    const bool bare = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_';
    });
    return bare ? std::string(key) : toml_string(key);
}

// The same three settings are spelled out in inline_entry and expected_entry. All three must
// change together, or only_the_entry_changed will refuse every edit that writes an entry.
std::string entry_block(std::string_view name, const AssistantServerEntry& entry) {
    return "[mcp_servers." + toml_key(name) + "]\ncommand = " +
           toml_string(entry.command.native()) + "\nargs = [\"--mcp\"]\ntool_timeout_sec = 900\n";
}

std::string inline_entry(const AssistantServerEntry& entry) {
    return "{ command = " + toml_string(entry.command.native()) +
           ", args = [\"--mcp\"], tool_timeout_sec = 900 }";
}

toml::table expected_entry(const AssistantServerEntry& entry) {
    return toml::table{
        {"command", base::replace_invalid_utf8(entry.command.native())},
        {"args", toml::array{"--mcp"}},
        {"tool_timeout_sec", 900},
    };
}

// The text after an edit says what the edit meant: the entry is now `entry` (or gone), and
// the rest reads as before.
bool only_the_entry_changed(const toml::table& before, std::string_view after,
                            std::string_view name, const AssistantServerEntry* entry) {
    toml::parse_result parsed = toml::parse(after);
    if (!parsed) return false;
    toml::table now = std::move(parsed.table());
    toml::table old = before;
    // Despite its name this only looks the entry up; the erasing happens further down. The pointer
    // it returns leads into the document, so it must be used before that erasure.
    auto strip = [&](toml::table& doc) -> const toml::node* {
        toml::table* servers = doc["mcp_servers"].as_table();
        if (!servers) return nullptr;
        return servers->get(name);
    };
    const toml::node* written = strip(now);
    if (entry) {
        const toml::table* table = written ? written->as_table() : nullptr;
        if (!table) return false;
        toml::table plain = *table;
        // The entry may have been written as a block or inline. Clearing the mark on a copy lets
        // both forms be compared with the one expected table.
        plain.is_inline(false);
        if (plain != expected_entry(*entry)) return false;
    } else if (written) {
        return false;
    }
    // With the entry erased from both documents, whatever still differs is a change the edit must
    // not make. This compares parsed values, so it does not notice changed comments or spacing.
    for (toml::table* doc : {&now, &old}) {
        if (toml::table* servers = (*doc)["mcp_servers"].as_table()) servers->erase(name);
    }
    // An "mcp_servers" that held only the entry may come or go with it.
    for (toml::table* doc : {&now, &old}) {
        if (const toml::table* servers = (*doc)["mcp_servers"].as_table(); servers && servers->empty())
            doc->erase("mcp_servers");
    }
    return now == old;
}

std::string with_final_feed(std::string text) {
    if (!text.empty() && text.back() != '\n') text += '\n';
    return text;
}

// Removes the lines [first, last) of the text.
std::string without_lines(std::string_view text, const std::vector<Line>& lines, std::size_t first,
                          std::size_t last) {
    const std::size_t begin = lines[first].begin;
    const std::size_t end = last < lines.size() ? lines[last].begin : text.size();
    return std::string(text.substr(0, begin)) + std::string(text.substr(end));
}

// Three outcomes: an error, an empty optional when there is nothing to remove, or the whole new
// text. How the entry is written decides the path: no "mcp_servers" at all, no entry yet, a table
// under its own header, or a value after a key.
std::expected<std::optional<std::string>, std::string> edit_text(std::string_view text,
                                                                 const toml::table& doc,
                                                                 std::string_view name,
                                                                 const AssistantServerEntry* entry) {
    const toml::node* servers_node = doc.get("mcp_servers");
    if (!servers_node) {
        if (!entry) return std::optional<std::string>();
        std::string out = with_final_feed(std::string(text));
        // Finds the last line, whose final feed is the last byte, and adds a blank line if it
        // holds more than a comment. For "a\n" the search finds nothing, and npos + 1 wraps to 0,
        // the start of the text.
        if (!out.empty() && !filler(out.substr(out.rfind('\n', out.size() - 2) + 1))) out += "\n";
        return std::optional(out + entry_block(name, *entry));
    }
    const toml::table* servers = servers_node->as_table();
    if (!servers) return std::unexpected("\"mcp_servers\" is not a table");

    const std::vector<Line> lines = split_lines(text);
    const std::vector<Header> headers = table_headers(doc, text, lines);
    const std::vector<std::string> servers_path{"mcp_servers"};
    const std::vector<std::string> entry_path{"mcp_servers", std::string(name)};

    const toml::node* current = servers->get(name);
    if (!current) {
        if (!entry) return std::optional<std::string>();
        if (servers->is_inline()) {
            const std::size_t begin = offset_of(text, lines, servers->source().begin);
            const std::size_t end = offset_of(text, lines, servers->source().end);
            // Searching backwards from the end of the table finds its own closing brace, as any
            // inner ones come earlier.
            const std::size_t close = text.rfind('}', end == 0 ? 0 : end - 1);
            if (close == std::string_view::npos || close < begin) return std::unexpected(std::string(kUnsafe));
            std::size_t last = close;
            while (last > begin && (text[last - 1] == ' ' || text[last - 1] == '\t')) --last;
            const std::string member = toml_key(name) + " = " + inline_entry(*entry);
            // An empty {} becomes { name = … }. In { a = {} } the new member goes right after the
            // last value, giving { a = {}, name = … } with the space before the brace kept.
            const std::string insert = servers->empty() ? " " + member + " " : ", " + member;
            std::string out(text.substr(0, servers->empty() ? begin + 1 : last));
            out += insert;
            out += text.substr(servers->empty() ? close : last);
            return std::optional(out);
        }
        // After the last table under "mcp_servers", or at the end.
        std::optional<std::size_t> after;
        for (std::size_t i = 0; i < headers.size(); ++i)
            if (starts_with(headers[i].path, servers_path)) after = region(headers, i, text, lines).second;
        if (!after) {
            std::string out = with_final_feed(std::string(text));
            if (!filler(out.substr(out.rfind('\n', out.size() - 2) + 1))) out += "\n";
            return std::optional(out + entry_block(name, *entry));
        }
        const std::size_t at = *after < lines.size() ? lines[*after].begin : text.size();
        // The text before the insertion may end without a line feed when the last table closes the
        // text; without one the block would be joined to that line.
        std::string before = with_final_feed(std::string(text.substr(0, at)));
        std::string block = "\n" + entry_block(name, *entry);
        return std::optional(before + block + std::string(text.substr(at)));
    }

    const toml::table* table = current->as_table();
    if (table && !table->is_inline()) {
        // A table of its own: its header and its sub-tables' headers.
        std::vector<std::size_t> own;
        bool has_header = false;
        for (std::size_t i = 0; i < headers.size(); ++i) {
            if (!starts_with(headers[i].path, entry_path)) continue;
            if (headers[i].array) return std::unexpected(std::string(kUnsafe));
            if (headers[i].path == entry_path) has_header = true;
            own.push_back(i);
        }
        // The entry's own header must come before those of its sub-tables, because the replacement
        // is written at the first region. An entry built from dotted keys or only from sub-table
        // headers has no such line and is refused.
        if (!has_header || headers[own.front()].path != entry_path)
            return std::unexpected(std::string(kUnsafe));
        std::string out;
        std::size_t copied = 0;
        for (std::size_t n = 0; n < own.size(); ++n) {
            auto [first, last] = region(headers, own[n], text, lines);
            // A removal takes the blank line that set the table apart with it.
            if (!entry && first > 0 && trimmed(line_text(text, lines[first - 1])).empty()) --first;
            const std::size_t begin = lines[first].begin;
            const std::size_t end = last < lines.size() ? lines[last].begin : text.size();
            // Text between the entry's regions is copied unchanged, so unrelated tables standing
            // between them survive. Taking a blank line along cannot move `begin` before `copied`,
            // since a region does not include its trailing blanks.
            out += text.substr(copied, begin - copied);
            // The new block replaces the first region, and the remaining regions are dropped.
            // Sub-tables of the old entry, such as one for env, are therefore not carried over.
            if (n == 0 && entry) out += entry_block(name, *entry);
            copied = end;
        }
        out += text.substr(copied);
        return std::optional(out);
    }

    // A value written after its key: `name = { … }` in the table, or a member of an inline
    // "mcp_servers".
    const toml::key* key = nullptr;
    // A lookup by name yields just the value; the key's own position is needed as well, and the
    // iteration provides it.
    for (const auto& [k, v] : *servers)
        if (k.str() == name) key = &k;
    if (!key) return std::unexpected(std::string(kUnsafe));
    const std::size_t value_begin = offset_of(text, lines, current->source().begin);
    const std::size_t value_end = offset_of(text, lines, current->source().end);
    const std::size_t key_begin = offset_of(text, lines, key->source().begin);
    // The cuts below assume that the key comes first and the value is not empty, so positions that
    // say otherwise are refused.
    if (value_end <= value_begin || key_begin >= value_begin) return std::unexpected(std::string(kUnsafe));
    if (entry) {
        // Only the value is exchanged; the key, the spacing around the equals sign and a trailing
        // comment stay as they were.
        return std::optional(std::string(text.substr(0, value_begin)) + inline_entry(*entry) +
                             std::string(text.substr(value_end)));
    }
    if (servers->is_inline()) {
        // Drop the member with the comma before it, or after it when it comes first; the last
        // one leaves "{}".
        std::size_t begin = key_begin;
        std::size_t end = value_end;
        if (servers->size() == 1) {
            begin = offset_of(text, lines, servers->source().begin) + 1;
            end = text.rfind('}', offset_of(text, lines, servers->source().end) - 1);
            return std::optional(std::string(text.substr(0, begin)) + std::string(text.substr(end)));
        }
        // Taking b out of { a = 1, b = 2 } removes from the comma on and leaves { a = 1 }. Taking
        // a out finds the brace instead of a comma, so the comma and the blank after the value go,
        // leaving { b = 2 }.
        std::size_t back = begin;
        while (back > 0 && (text[back - 1] == ' ' || text[back - 1] == '\t')) --back;
        if (back > 0 && text[back - 1] == ',') {
            begin = back - 1;
        } else {
            std::size_t ahead = end;
            while (ahead < text.size() && (text[ahead] == ' ' || text[ahead] == '\t')) ++ahead;
            if (ahead < text.size() && text[ahead] == ',') {
                end = ahead + 1;
                while (end < text.size() && (text[end] == ' ' || text[end] == '\t')) ++end;
            }
        }
        return std::optional(std::string(text.substr(0, begin)) + std::string(text.substr(end)));
    }
    // A key line of the table: its lines go when nothing else stands on them.
    const std::size_t first = key->source().begin.line - 1;
    const std::size_t last = current->source().end.line;  // exclusive, 0-based
    if (!trimmed(text.substr(lines[first].begin, key_begin - lines[first].begin)).empty())
        return std::unexpected(std::string(kUnsafe));
    // A comment after the value is removed with the line; anything else there would be lost, so
    // the edit is refused.
    const std::string_view rest = text.substr(value_end, lines[last - 1].end - value_end);
    if (!filler(rest)) return std::unexpected(std::string(kUnsafe));
    return std::optional(without_lines(text, lines, first, last));
}

}  // namespace

std::expected<toml::table, std::string> parse_toml_settings(std::string_view text) {
    // Only the local view is shortened, so reported columns are counted from after the mark.
    if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
    toml::parse_result parsed = toml::parse(text);
    if (!parsed) {
        const toml::parse_error& error = parsed.error();
        return std::unexpected("not valid TOML settings (" + std::string(error.description()) +
                               " at line " + std::to_string(error.source().begin.line) +
                               " column " + std::to_string(error.source().begin.column) + ")");
    }
    return std::move(parsed.table());
}

ConfigEdit codex_config_with_entry(std::optional<std::string_view> text, std::string_view name,
                                   const AssistantServerEntry* entry) {
    std::string_view body = text.value_or("");
    const bool bom = body.starts_with(kBom);
    // The mark has to go before parsing, because edit_text applies the parser's positions to this
    // same view; offsets into a text with the mark would be three bytes off on the first line. It
    // is put back in front of the result.
    if (bom) body.remove_prefix(kBom.size());
    auto doc = parse_toml_settings(body);
    if (!doc) return std::unexpected(std::move(doc.error()));
    auto edited = edit_text(body, *doc, name, entry);
    if (!edited) return std::unexpected(std::move(edited.error()));
    if (!*edited) return NothingToChange{};
    // The last gate before the new text is handed out: an edit that no longer parses, or that
    // alters another setting, becomes an error here.
    if (!only_the_entry_changed(*doc, **edited, name, entry)) return std::unexpected(std::string(kUnsafe));
    return (bom ? std::string(kBom) : std::string()) + std::move(**edited);
}

}  // namespace shell::ai
