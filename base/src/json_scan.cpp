#include "base/json_scan.hpp"

#include <vector>

namespace base {

std::size_t json_string_end(std::string_view text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i + 1;
    }
    return text.size();
}

namespace {

// A string shorter than this is held inside its value.
constexpr std::size_t kLongString = 16;
// An object of more members than this keeps an index.
constexpr std::uint64_t kIndexedObject = 16;

// An array or object open at the scan's place, with the items or members met so far.
struct OpenLevel {
    bool array = false;
    bool empty = true;
    std::uint64_t count = 0;
};

bool white_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

JsonTally json_tally(std::string_view text, std::uint64_t depth) {
    JsonTally tally;
    std::vector<OpenLevel> open;
    std::uint64_t open_items = 0;
    std::uint64_t open_members = 0;
    // One more item or member of the innermost level.
    const auto add = [&](OpenLevel& level) {
        ++level.count;
        if (level.array) {
            ++tally.items;
            if (++open_items > tally.open_items) tally.open_items = open_items;
        }
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (white_space(c)) continue;
        // The first item of an array starts at its first byte that does not close it.
        if (!open.empty() && open.back().array && open.back().empty && c != ']') {
            open.back().empty = false;
            add(open.back());
        }
        if (c == '"') {
            const std::size_t end = json_string_end(text, i + 1);
            const std::size_t length = end - i - 2 + (end == text.size() ? 1 : 0);
            if (length >= kLongString) {
                const bool escaped =
                    text.substr(i + 1, length).find('\\') != std::string_view::npos;
                ++tally.long_strings;
                tally.long_string_bytes += escaped ? 2 * length : length;
            }
            i = end - 1;
        } else if (c == '[' || c == '{') {
            if (open.size() >= depth) break;
            ++tally.containers;
            if (c == '[') ++tally.values;
            open.push_back(OpenLevel{c == '['});
        } else if (c == ']' || c == '}') {
            if (open.empty()) continue;
            const OpenLevel& level = open.back();
            if (level.array) {
                open_items -= level.count;
            } else {
                open_members -= level.count;
                if (level.count > kIndexedObject) tally.indexed_members += level.count;
            }
            open.pop_back();
        } else if (c == ',') {
            ++tally.values;
            if (!open.empty() && open.back().array) add(open.back());
        } else if (c == ':') {
            ++tally.values;
            if (!open.empty() && !open.back().array) {
                ++open.back().count;
                ++tally.members;
                if (++open_members > tally.open_members) tally.open_members = open_members;
            }
        }
    }
    return tally;
}

}  // namespace base
