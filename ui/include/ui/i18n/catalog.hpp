#pragma once
// The shape of every text catalog: a constant table of messages, each with its text in the
// seven interface languages (en, de, fr, es, hu, sk, ro), and of plural messages, each with
// three forms per language. A module declares an enumeration of its message keys and a table
// with one row per key, in key order; lookups are an index and never allocate.
//
//     enum class ShellText : std::uint16_t { quit, ... };
//     constexpr ui::Message shell_rows[]{
//         {ShellText::quit,
//          {"Quit", "Beenden", "Quitter", "Salir", "Kilépés", "Ukončiť", "Ieșire"}},
//     };
//     static_assert(ui::rows_in_key_order(shell_rows, ShellText::last_key));
//     constinit const ui::TextCatalog<ShellText> shell_texts{{"shell", shell_rows}};
//
// The module's tests (with TEST_DEPS ui_testing) check the whole table:
//
//     EXPECT_TRUE(ui::testing::catalog_is_complete(shell_texts.data()));

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "ui/i18n/language.hpp"
#include "ui/i18n/plural.hpp"

namespace ui {

// One text per language, in language order.
using Texts = std::array<std::string_view, language_count>;

template <class Key>
concept MessageKey = std::is_enum_v<Key>;

// A single message: its key's position and its seven texts.
struct Message {
    template <MessageKey Key>
    constexpr Message(Key key, Texts texts) : index(static_cast<std::size_t>(key)), text(texts) {}

    std::size_t index;
    Texts text;
};

// A message with a count: three forms per language, chosen by `plural_form`.
struct PluralMessage {
    template <MessageKey Key>
    constexpr PluralMessage(Key key, std::array<PluralForms, language_count> forms)
        : index(static_cast<std::size_t>(key)), forms(forms) {}

    std::size_t index;
    std::array<PluralForms, language_count> forms;
};

// A catalog's rows without their key types, as the catalog checks read them.
struct CatalogData {
    std::string_view name;
    std::span<const Message> messages;
    std::span<const PluralMessage> plurals = {};
};

// True when row i carries key i and the rows end with `last`: every key has exactly one row.
template <class Row, MessageKey Key>
constexpr bool rows_in_key_order(std::span<const Row> rows, Key last) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].index != i) return false;
    }
    return rows.size() == static_cast<std::size_t>(last) + 1;
}

template <class Row, std::size_t N, MessageKey Key>
constexpr bool rows_in_key_order(const Row (&rows)[N], Key last) {
    return rows_in_key_order(std::span<const Row>(rows), last);
}

// Stands for the plural keys of a catalog that has no plural messages.
enum class NoPlural : std::uint8_t {};

// A catalog whose single messages are named by `TextKey` and plural messages by `PluralKey`.
template <MessageKey TextKey, MessageKey PluralKey = NoPlural>
class TextCatalog {
public:
    constexpr explicit TextCatalog(CatalogData data) : data_(data) {}

    // The message in the current interface language.
    std::string_view operator()(TextKey key) const { return text(key, ui_language()); }

    std::string_view text(TextKey key, UiLanguage language) const {
        return data_.messages[static_cast<std::size_t>(key)].text[index(language)];
    }

    // The plural message for `n` in the current interface language, with "{n}" filled.
    std::string plural(PluralKey key, std::uint32_t n) const {
        return plural(key, n, ui_language());
    }

    std::string plural(PluralKey key, std::uint32_t n, UiLanguage language) const {
        return plural_text(data_.plurals[static_cast<std::size_t>(key)].forms[index(language)], n,
                           language);
    }

    const CatalogData& data() const { return data_; }

private:
    // Any byte selects one of the seven languages.
    static std::size_t index(UiLanguage language) {
        return static_cast<std::size_t>(language) % language_count;
    }

    CatalogData data_;
};

}  // namespace ui
