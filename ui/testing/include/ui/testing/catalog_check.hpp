#pragma once
// Checks that every catalog's tests run on its table.

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/i18n/catalog.hpp"

namespace ui::testing {

// The placeholders of a text: names in braces ("{name}", "{n}") and keystrokes after "key:"
// ("{key:secondary-s}"). Nothing when a brace is unpaired, nested or encloses no valid name.
std::optional<std::set<std::string>> parse_placeholders(std::string_view text);

// Every fault of a catalog, one line each: a text that is empty or not UTF-8, placeholders that
// do not parse or differ from the English text's; every form of a plural message must carry
// "{n}" besides the placeholders of its first English form.
std::vector<std::string> catalog_faults(const CatalogData& catalog);

// The messages one screen shows together, as runs of message indices [first, last].
struct ScreenRun {
    std::size_t first;
    std::size_t last;
};

struct CatalogScreen {
    std::string_view name;
    std::vector<ScreenRun> runs;
};

// The run of a catalog's keys first .. last, or of one key.
template <class Key>
ScreenRun keys(Key first, Key last) {
    return {static_cast<std::size_t>(first), static_cast<std::size_t>(last)};
}
template <class Key>
ScreenRun key(Key one) {
    return keys(one, one);
}

// A catalog whose messages can all show together, as one screen.
CatalogScreen every_message(std::string_view name, const CatalogData& catalog);

// Two messages of one screen that differ in English (ignoring ASCII case) but read the same in
// another language, one line each: a user of that language could not tell them apart.
std::vector<std::string> same_reading_faults(const CatalogData& catalog,
                                             const CatalogScreen& screen);

// Succeeds when `same_reading_faults` finds nothing on any of the screens; else lists the
// faults.
::testing::AssertionResult screens_read_apart(const CatalogData& catalog,
                                              std::span<const CatalogScreen> screens);

// screens_read_apart for a catalog whose messages can all show together.
::testing::AssertionResult messages_read_apart(std::string_view screen, const CatalogData& catalog);

// Succeeds when `catalog_faults` finds nothing; else lists the faults.
::testing::AssertionResult catalog_is_complete(const CatalogData& catalog);

}  // namespace ui::testing
