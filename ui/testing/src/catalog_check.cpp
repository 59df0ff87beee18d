/*
 * Checks a catalog of translated texts and returns its faults as lines of text, which the
 * assertion wrappers turn into one test result. Completeness goes text by text: the English
 * placeholders are parsed once for a message, then the text in each language is parsed and
 * compared with them through a FaultList that gathers the lines. Likeness goes screen by screen:
 * within one language, a map from lower-cased text to message index finds the messages that share
 * a reading. Both rely on index 0 of the texts being English and on the language index matching
 * the order of UiLanguage.
 */
#include "ui/testing/catalog_check.hpp"

#include <algorithm>
#include <map>

#include "base/utf8.hpp"

namespace ui::testing {
namespace {

// Anything not empty may follow "key:", so "key:-" and "key:\" are valid. Other names start with a
// lower-case letter, then take letters, digits and underscores: "a1" passes, "1a" and "A" do not.
bool valid_name(std::string_view name) {
    if (name.starts_with("key:")) return name.size() > 4;
    if (name.empty() || name[0] < 'a' || name[0] > 'z') return false;
    for (char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

// Names come out in the set's sorted order, so equal sets print alike; an empty set gives "{}". A
// size above 1 means a name already follows the opening brace and a comma is due.
std::string listed(const std::set<std::string>& names) {
    std::string text = "{";
    for (const std::string& name : names) text += (text.size() > 1 ? ", " : "") + name;
    return text + "}";
}

std::string describe(std::string_view names_of, std::size_t index, std::string_view english) {
    return std::string(names_of) + " #" + std::to_string(index) + " " + base::quote_text(english);
}

// Changes only the bytes A to Z. Bytes of multi-byte UTF-8 characters pass through untouched, so
// "É" and "é" still count as different.
std::string ascii_lower(std::string_view text) {
    std::string lower(text);
    std::ranges::transform(lower, lower.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return lower;
}

// Gathers fault lines in the order they are found. It keeps only a view of the catalog's name, so
// the name must outlive the list.
class FaultList {
public:
    FaultList(std::string_view catalog) : catalog_(catalog) {}

    // Checks one text against the placeholders of its English original.
    void check(const std::string& message, std::string_view language, std::string_view text,
               const std::set<std::string>& expected) {
        const std::string where =
            std::string(catalog_) + " " + message + " [" + std::string(language) + "]: ";
        // Each test returns at its first fault, so a text adds at most one line. Empty text has to
        // go first: it is valid UTF-8 and parses to no placeholders, so it would pass unnoticed
        // wherever English has none.
        if (text.empty()) return add(where + "empty text");
        if (!base::is_valid_utf8(text)) return add(where + "not UTF-8");
        const auto found = parse_placeholders(text);
        if (!found) return add(where + "placeholders do not parse in " + base::quote_text(text));
        // Sets are compared, so a translation may reorder or repeat placeholders but may not drop,
        // add or rename one.
        if (*found != expected) {
            add(where + "placeholders " + listed(*found) + " instead of " + listed(expected) +
                " in " + base::quote_text(text));
        }
    }

    void add(std::string fault) { faults_.push_back(std::move(fault)); }
    // Moves the lines out, so it is called once, after the last check.
    std::vector<std::string> take() { return std::move(faults_); }

private:
    std::string_view catalog_;
    std::vector<std::string> faults_;
};

}  // namespace

// Walks from one brace pair to the next. In "Step {current} of {total}" the first pair is at 5 and
// 13, the name is the 7 characters from 6, and the search goes on at 14.
std::optional<std::set<std::string>> parse_placeholders(std::string_view text) {
    std::set<std::string> names;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find_first_of("{}", pos);
        if (open == std::string_view::npos) break;
        if (text[open] == '}') return std::nullopt;
        // Looks for either brace, so that a second opening brace before the closing one shows up
        // as nesting: "{a{b}}" stops at the brace in position 2.
        const std::size_t close = text.find_first_of("{}", open + 1);
        if (close == std::string_view::npos || text[close] == '{') return std::nullopt;
        const std::string_view name = text.substr(open + 1, close - open - 1);
        if (!valid_name(name)) return std::nullopt;
        names.emplace(name);
        pos = close + 1;
    }
    return names;
}

std::vector<std::string> catalog_faults(const CatalogData& catalog) {
    FaultList faults(catalog.name);
    for (std::size_t i = 0; i < catalog.messages.size(); ++i) {
        const Texts& texts = catalog.messages[i].text;
        const std::string message = describe("message", i, texts[0]);
        // English that does not parse counts as having no placeholders. The loop below starts at
        // English itself and so still reports the parse fault.
        const auto english = parse_placeholders(texts[0]).value_or(std::set<std::string>{});
        for (std::size_t l = 0; l < language_count; ++l) {
            faults.check(message, language_code(UiLanguage(l)), texts[l], english);
        }
    }
    for (std::size_t i = 0; i < catalog.plurals.size(); ++i) {
        const auto& forms = catalog.plurals[i].forms;
        const std::string message = describe("plural", i, forms[0][0]);
        // Every form carries the count, whatever else English form 1 names.
        auto english = parse_placeholders(forms[0][0]).value_or(std::set<std::string>{});
        // Added after parsing, so English form 1 is held to it too: "One file" is a fault because
        // it lacks "{n}".
        english.emplace("n");
        for (std::size_t l = 0; l < language_count; ++l) {
            // Goes through every slot of the language's row, so a form left empty is reported as
            // empty text. Forms are numbered from 1 in the fault, messages from 0.
            for (std::size_t f = 0; f < forms[l].size(); ++f) {
                const std::string language =
                    std::string(language_code(UiLanguage(l))) + " form " + std::to_string(f + 1);
                faults.check(message, language, forms[l][f], english);
            }
        }
    }
    return faults.take();
}

std::vector<std::string> same_reading_faults(const CatalogData& catalog,
                                             const CatalogScreen& screen) {
    std::vector<std::string> faults;
    // Starts at 1 because English is what the other languages are measured against.
    for (std::size_t l = 1; l < language_count; ++l) {
        // The first message seen with each reading, by its lower-case text.
        std::map<std::string, std::size_t> first_with;
        // The runs of a screen share one map, so messages from different runs are compared with
        // each other as well.
        for (const ScreenRun& run : screen.runs) {
            // The last index belongs to the run. The second condition cuts off a run that reaches
            // past the end of the catalog.
            for (std::size_t i = run.first; i <= run.last && i < catalog.messages.size(); ++i) {
                const Texts& texts = catalog.messages[i].text;
                // An existing entry is kept, so later messages are compared with the first one of
                // that reading. If 0, 1 and 2 read alike, the pairs tried are 0 with 1 and 0 with
                // 2, not 1 with 2.
                const auto [seen, added] = first_with.try_emplace(ascii_lower(texts[l]), i);
                if (added) continue;
                const Texts& other = catalog.messages[seen->second].text;
                // Also passes over a message that meets itself because two runs overlap.
                if (ascii_lower(other[0]) == ascii_lower(texts[0])) continue;
                faults.push_back(std::string(catalog.name) + " screen \"" +
                                 std::string(screen.name) + "\" [" +
                                 std::string(language_code(UiLanguage(l))) + "]: " +
                                 describe("message", seen->second, other[0]) + " and " +
                                 describe("message", i, texts[0]) + " both read " +
                                 base::quote_text(texts[l]));
            }
        }
    }
    return faults;
}

CatalogScreen every_message(std::string_view name, const CatalogData& catalog) {
    // Without this, size() - 1 would wrap round to the largest std::size_t on an empty catalog.
    if (catalog.messages.empty()) return {name, {}};
    return {name, {{0, catalog.messages.size() - 1}}};
}

::testing::AssertionResult screens_read_apart(const CatalogData& catalog,
                                              std::span<const CatalogScreen> screens) {
    std::vector<std::string> faults;
    for (const CatalogScreen& screen : screens) {
        // Screens are checked apart from each other; only their fault lines are joined into one
        // result.
        std::vector<std::string> found = same_reading_faults(catalog, screen);
        faults.insert(faults.end(), found.begin(), found.end());
    }
    if (faults.empty()) return ::testing::AssertionSuccess();
    auto result = ::testing::AssertionFailure();
    result << faults.size() << " pairs read alike in catalog \"" << catalog.name << "\":";
    for (const std::string& fault : faults) result << "\n  " << fault;
    return result;
}

::testing::AssertionResult messages_read_apart(std::string_view screen,
                                               const CatalogData& catalog) {
    // The screen keeps a view of the name, which is enough as it is used only within this call.
    const CatalogScreen screens[] = {every_message(screen, catalog)};
    return screens_read_apart(catalog, screens);
}

::testing::AssertionResult catalog_is_complete(const CatalogData& catalog) {
    const std::vector<std::string> faults = catalog_faults(catalog);
    if (faults.empty()) return ::testing::AssertionSuccess();
    auto result = ::testing::AssertionFailure();
    result << faults.size() << " faults in catalog \"" << catalog.name << "\":";
    for (const std::string& fault : faults) result << "\n  " << fault;
    return result;
}

}  // namespace ui::testing
