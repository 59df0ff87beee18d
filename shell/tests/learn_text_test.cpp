/*
 * Checks how expand_learn_template turns a marked-up source into plain text plus spans that point
 * into that text. Hand-written rows fix the rules for labels, keys and the application's name,
 * then the stored texts are searched for marks left unexpanded. Last, both kinds of input go
 * through a Python script whose answers must match. The fixture sets the application identity
 * before each test, because {app} expands to its name.
 */
#include "shell/learn/learn_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "base/hex.hpp"
#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "shell/app.hpp"
#include "shell/lumora_identity.hpp"
#include "ui/components/keystroke.hpp"
#include "ui/i18n/app_texts.hpp"

namespace shell::learn {
namespace {

using Kind = LearnSpan::Kind;
// Three bytes in UTF-8. Span offsets count bytes, so the two around a key add six to its length.
constexpr std::string_view kNarrow = "\u202f";

class LearnTemplates : public ::testing::Test {
  protected:
    void SetUp() override { set_app(lumora_identity()); }
};

// Every stored learn text of the application's catalogue, in the seven languages.
std::vector<std::string> stored_learn_texts() {
    std::vector<std::string> texts;
    const auto& messages = ui::app_texts.data().messages;
    // The walk goes by enumerator value with both ends included, so a text declared outside this
    // range is not covered by the tests below.
    for (std::size_t i = std::size_t(ui::AppText::learn_group_titles);
         i <= std::size_t(ui::AppText::learn_volume_tip); ++i)
        for (std::string_view text : messages[i].text) texts.emplace_back(text);
    return texts;
}

// An empty text becomes "-", which is no hex digit, so the field still stands in the
// space-separated lines exchanged with the script.
std::string hex_field(std::string_view bytes) {
    return bytes.empty()
               ? "-"
               : base::to_hex({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

std::string key_text_of(std::string_view name) {
    return std::string(kNarrow) + ui::keystroke_text(name) + std::string(kNarrow);
}

TEST_F(LearnTemplates, TheExamples) {
    struct Row {
        std::string_view source;
        std::string text;
        std::vector<LearnSpan> spans;
    };
    const std::string space = key_text_of("space");
    const std::string ctrl_i = key_text_of("secondary-i");
    const std::string import_text =
        "Click Import in the Media panel or press " + ctrl_i +
        " to add videos, photos and music. You can also drag them in from your folders.";
    // The first narrow space is at byte 41, so the key's span runs from 41 to 53.
    const std::size_t key_at = import_text.find(kNarrow);
    // Span ends are exclusive. é takes two bytes, so Titres in "Vidéo Titres" runs from 7 to 13. A
    // label reaches from its [ to the next ], which keeps the inner bracket of "[a[b]" and makes
    // "[]" an empty span. Marks that do not close stay as written.
    const std::vector<Row> rows{
        {"Press {key:space} to play and pause.",
         "Press " + space + " to play and pause.",
         {{6, 6 + space.size(), Kind::Key}}},
        {"Click [Import] in the [Media] panel or press {key:secondary-i} to add videos, photos "
         "and music. You can also drag them in from your folders.",
         import_text,
         {{6, 12, Kind::Label},
          {20, 25, Kind::Label},
          {key_at, key_at + ctrl_i.size(), Kind::Key}}},
        {"{app} works in projects.", "Lumora works in projects.", {}},
        {"", "", {}},
        {"Open [", "Open [", {}},
        {"Press {key:x", "Press {key:x", {}},
        {"{apps} and {key} and {app", "{apps} and {key} and {app", {}},
        {"a[]b", "ab", {{1, 1, Kind::Label}}},
        {"[a[b]", "a[b", {{0, 3, Kind::Label}}},
        {"Vidéo [Titres]", "Vidéo Titres", {{7, 13, Kind::Label}}},
        {"]x[", "]x[", {}},
    };
    for (const Row& row : rows) {
        const auto out = expand_learn_template(row.source);
        EXPECT_EQ(out.text, row.text) << row.source;
        EXPECT_EQ(out.spans, row.spans) << row.source;
    }
    // The rows build their key texts with keystroke_text itself, so this ties one of them to a
    // literal.
    EXPECT_EQ(ui::keystroke_text("secondary-i"), "Ctrl+I");
}

TEST_F(LearnTemplates, EveryStoredMarkClosesAndEveryKeyShowsText) {
    for (const std::string& source : stored_learn_texts()) {
        const auto out = expand_learn_template(source);
        std::size_t labels = 0;
        for (const LearnSpan& span : out.spans) {
            labels += span.kind == Kind::Label;
            if (span.kind == Kind::Key) {
                EXPECT_GT(span.end - span.start, 2 * kNarrow.size()) << source;
            }
        }
        // Each [ has to open a label of its own. An unclosed or nested one makes the counts
        // differ: "[a[b]" has two brackets but one label.
        EXPECT_EQ(labels, std::size_t(std::count(source.begin(), source.end(), '['))) << source;
        EXPECT_EQ(out.text.find("{key:"), std::string::npos) << source;
        EXPECT_EQ(out.text.find("{app}"), std::string::npos) << source;
    }
}

// The stored texts and the edge rows, expanded here and by the reference.
TEST_F(LearnTemplates, AgreesWithTheReference) {
    std::vector<std::string> sources = stored_learn_texts();
    for (std::string_view extra :
         {"Press {key:space} to play and pause.", "{app} works in projects.", "end [", "{key:x",
          "{apps}", "{key}", "[]", "[a[b]", "Vidéo [Titres] {key:shift-f}", "{app}{app}", "[[]]",
          "{key:-} and {key:secondary--}"})
        sources.emplace_back(extra);

    std::set<std::string> key_names;
    for (const std::string& source : sources) {
        for (std::size_t at = source.find("{key:"); at != std::string::npos;
             at = source.find("{key:", at + 1)) {
            const std::size_t close = source.find('}', at + 5);
            // The 5 skips "{key:", so "{key:secondary--}" gives "secondary--". A mark without a
            // closing brace has no name to send.
            if (close != std::string::npos) key_names.insert(source.substr(at + 5, close - at - 5));
        }
    }
    std::ostringstream input;
    input << "app " << hex_field(app_identity().display_name) << '\n';
    // The script is told the keystroke texts, so the comparison is about the template rules and
    // not about how keys are spelled.
    for (const std::string& name : key_names)
        input << "key " << hex_field(name) << ' ' << hex_field(ui::keystroke_text(name)) << '\n';
    for (const std::string& source : sources) input << "text " << hex_field(source) << '\n';

    base::test::ScratchDir dir;
    base::test::write_file(dir / "cases", input.str());
    const auto run =
        base::test::run_command(std::string(LUMORA_PYTHON) + " '" + LUMORA_TEST_DATA +
                                "/learn_template.py' < '" + (dir / "cases").string() + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    std::istringstream answers(run.output);
    for (const std::string& source : sources) {
        std::string expected;
        ASSERT_TRUE(std::getline(answers, expected)) << source;
        const auto out = expand_learn_template(source);
        // Hex holds no space or line feed, so one answer fits on one line: "a[]b" would be "6162
        // 1:1:L".
        std::string got = hex_field(out.text);
        for (const LearnSpan& span : out.spans)
            got += " " + std::to_string(span.start) + ":" + std::to_string(span.end) + ":" +
                   (span.kind == Kind::Key ? "K" : "L");
        EXPECT_EQ(got, expected) << source;
    }
}

}  // namespace
}  // namespace shell::learn
