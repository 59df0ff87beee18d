#pragma once
// What the text tests share: the process's font collection, faces of installed families, and
// the outside tools (fontconfig's, HarfBuzz's and fontTools') that check the engine.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/testing/command_run.hpp"
#include "text/face_selection.hpp"
#include "text/font_collection.hpp"
#include "text/text_context.hpp"

namespace text::test {

inline std::string shell_quote(std::string_view text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// The standard output of a command that must succeed.
inline std::string output_of(const std::string& command) {
    const base::test::CommandRun run = base::test::run_command(command);
    EXPECT_EQ(run.status, 0) << command;
    return run.output;
}

// fc-match's answer for a pattern, in a format such as "%{family[0]}" or "%{file}".
inline std::string fc_match(const std::string& pattern, const std::string& format) {
    return output_of("fc-match -f " + shell_quote(format) + " " + shell_quote(pattern));
}

inline const std::shared_ptr<const FontCollection>& system_collection() {
    static const std::shared_ptr<const FontCollection> collection = build_font_collection();
    return collection;
}

// The registered face an instance was made from.
inline const FamilyFace* registered_face(const FontCollection& collection, const FontFace& face) {
    for (const FontFamily& family : collection.families()) {
        for (const FamilyFace& registered : family.faces) {
            if (registered.file_id == face.face_id && registered.index == face.face_index)
                return &registered;
        }
    }
    return nullptr;
}

// The face that a run style of `family` selects; fails the test when it is another family.
inline SharedFontFace installed_face(TextContext& context, const std::string& family,
                                     std::uint16_t weight = 400, std::uint8_t style = 0) {
    RunStyle run;
    run.family = family;
    run.weight = weight;
    run.style = style;
    SharedFontFace face = select_face(context, run);
    EXPECT_TRUE(face && face->family_name == family) << family << " is not installed";
    return face;
}

// The name records of a face as ttx prints them.
struct TtxNameRecord {
    int name_id = 0;
    int platform = 0;
    int encoding = 0;
    unsigned language = 0;
    std::string text;
};

inline std::string xml_attribute(std::string_view element, std::string_view name) {
    const std::string key = std::string(name) + "=\"";
    const std::size_t at = element.find(key);
    if (at == std::string_view::npos) return {};
    const std::size_t start = at + key.size();
    return std::string(element.substr(start, element.find('"', start) - start));
}

inline std::string xml_text(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::pair<std::string_view, char> entities[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        bool replaced = false;
        for (const auto& [entity, c] : entities) {
            if (text.substr(i).starts_with(entity)) {
                out += c;
                i += entity.size() - 1;
                replaced = true;
                break;
            }
        }
        if (!replaced) out += text[i];
    }
    return out;
}

inline std::string ttx(const std::string& file, unsigned index, const std::string& tables) {
    return output_of("ttx -q -o - -y " + std::to_string(index) + " " + tables + " " +
                     shell_quote(file));
}

inline std::vector<TtxNameRecord> ttx_name_records(const std::string& file, unsigned index) {
    const std::string xml = ttx(file, index, "-t name");
    std::vector<TtxNameRecord> records;
    for (std::size_t at = xml.find("<namerecord "); at != std::string::npos;
         at = xml.find("<namerecord ", at + 1)) {
        const std::size_t close = xml.find('>', at);
        const std::size_t end = xml.find("</namerecord>", close);
        const std::string_view element(xml.data() + at, close - at);
        records.push_back(
            {std::stoi(xml_attribute(element, "nameID")),
             std::stoi(xml_attribute(element, "platformID")),
             std::stoi(xml_attribute(element, "platEncID")),
             static_cast<unsigned>(std::stoul(xml_attribute(element, "langID"), nullptr, 16)),
             xml_text(std::string_view(xml).substr(close + 1, end - close - 1))});
    }
    return records;
}

// The family a face is registered under, from ttx's name records: name ID 16, else name ID 1,
// among the Unicode and Windows Unicode records; the one in language 0x409, else 0, else the
// first.
inline std::string ttx_family(const std::string& file, unsigned index) {
    const auto records = ttx_name_records(file, index);
    for (int id : {16, 1}) {
        std::vector<TtxNameRecord> family;
        for (const auto& r : records) {
            const bool unicode =
                r.platform == 0 ||
                (r.platform == 3 && (r.encoding == 0 || r.encoding == 1 || r.encoding == 10));
            if (r.name_id == id && unicode && !r.text.empty()) family.push_back(r);
        }
        if (family.empty()) continue;
        for (unsigned language : {0x409u, 0u}) {
            for (const auto& r : family) {
                if (r.language == language) return r.text;
            }
        }
        return family.front().text;
    }
    return {};
}

// The values ttx prints for the tables of a face, by table ("OS_2", "hhea") and field.
inline std::map<std::string, std::map<std::string, std::string>> ttx_values(
    const std::string& file, unsigned index, const std::string& tables) {
    const std::string xml = ttx(file, index, tables);
    std::map<std::string, std::map<std::string, std::string>> values;
    std::string table;
    std::size_t line_start = 0;
    while (line_start < xml.size()) {
        std::size_t line_end = xml.find('\n', line_start);
        if (line_end == std::string::npos) line_end = xml.size();
        std::string_view line(xml.data() + line_start, line_end - line_start);
        line_start = line_end + 1;
        const std::size_t open = line.find('<');
        if (open == std::string_view::npos) continue;
        // Tables open at an indent of two spaces, their fields at four.
        if (open == 2 && line.size() > 3 && line[3] != '/') {
            table = std::string(line.substr(3, line.find_first_of(" >", 3) - 3));
        } else if (open == 4 && line.find("value=") != std::string_view::npos) {
            const std::string name(line.substr(5, line.find(' ', 5) - 5));
            values[table][name] = xml_attribute(line, "value");
        }
    }
    return values;
}

// The faces fc-scan reports for a file, by index (named instances left out).
inline std::vector<unsigned> fc_scan_indices(const std::string& file) {
    std::vector<unsigned> indices;
    const std::string output = output_of("fc-scan --format '%{index}\\n' " + shell_quote(file));
    std::size_t at = 0;
    while (at < output.size()) {
        const std::size_t end = output.find('\n', at);
        const unsigned index = static_cast<unsigned>(std::stoul(output.substr(at, end - at)));
        if (index < 0x10000) indices.push_back(index);
        at = end == std::string::npos ? output.size() : end + 1;
    }
    std::sort(indices.begin(), indices.end());
    return indices;
}

}  // namespace text::test
