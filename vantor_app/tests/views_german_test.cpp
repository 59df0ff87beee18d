// The editor window in German on a desktop whose locale writes decimal commas: the timeline,
// monitor, tool row, track headers and top bar show the catalogue's German texts, and every
// number they show (ruler times, speeds, timecodes, the frame rate) reads as it does in English
// under the C locale.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/testing/desktop_locale.hpp"
#include "editor_window_fixture.hpp"
#include "project_builder.hpp"
#include "ui/i18n/language.hpp"

namespace vantor_app::editor {
namespace {

using base::Time;
using testing::EditorWindow;

void collect_texts(const base::JsonValue& node, std::vector<std::string>& out) {
    const base::JsonObject* o = node.as_object();
    if (!o) return;
    if (const base::JsonValue* text = o->find("text"); text && text->as_string())
        out.push_back(*text->as_string());
    if (const base::JsonValue* children = o->find("children"); children && children->as_array())
        for (const base::JsonValue& child : *children->as_array()) collect_texts(child, out);
}

// Texts made only of digits and the marks that go with them, plus the frame-rate read-out.
bool is_number(const std::string& text) {
    if (text.ends_with(" fps")) return true;
    return std::any_of(text.begin(), text.end(), ::isdigit) &&
           text.find_first_not_of("0123456789:.,%+- ") == std::string::npos;
}

// A 20 s sequence at 200 px/s (ruler steps of half a second): a reversed clip at 150 %, a still
// and a plain clip, all of a media item without a file; the playhead at 3.5 s.
std::vector<std::string> window_texts(ui::UiLanguage language, const char* locale) {
    ui::set_ui_language(language);
    const base::test::DesktopLocale desktop(locale);
    ai::testing::ProjectBuilder b;
    document::ClipBody& fast = b.clip(2, 10, Time{0}, Time{2}, "Take");
    fast.speed.ratio = 1.5;
    fast.speed.reverse = true;
    b.clip(2, 11, Time{2}, Time{2}, "Hold").time_remap = document::Param::number(1);
    b.add(3, 12, Time{1}, Time{19}, "Wide");
    b.marker(Time{5}, "Chorus");
    EditorWindow w({}, true);
    w.window->resize({1440, 900});
    w.open(b.build(), "Reise");
    w.run([](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.active_document();
        tab.zoom = 200;
        tab.sequence_fitted = true;
        tab.playhead = Time{7, 2};
        cx.notify();
    });
    w.test.run_until_parked();
    w.window->settle();
    std::vector<std::string> texts;
    collect_texts(w.window->dump(), texts);
    ui::set_ui_language(ui::UiLanguage::en);
    return texts;
}

TEST(ViewsInGerman, TextsAreTheCataloguesAndNumbersReadAsInEnglish) {
    const std::vector<std::string> english = window_texts(ui::UiLanguage::en, "C");
    const std::vector<std::string> german = window_texts(ui::UiLanguage::de, "de_DE.UTF-8");
    const auto has = [](const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    for (const char* text : {"Take  150%  rückwärts  (fehlt)", "Hold  Standbild  (fehlt)",
                             "Wide  (fehlt)", "0:00.5", "0:01.5", "30.000 fps"})
        EXPECT_TRUE(has(german, text)) << text;
    for (const char* text : {"Take  150%  backwards  (missing)", "Hold  still  (missing)"})
        EXPECT_TRUE(has(english, text)) << text;

    std::vector<std::string> english_numbers, german_numbers;
    std::copy_if(english.begin(), english.end(), std::back_inserter(english_numbers), is_number);
    std::copy_if(german.begin(), german.end(), std::back_inserter(german_numbers), is_number);
    EXPECT_EQ(german_numbers, english_numbers);
    EXPECT_GT(english_numbers.size(), 10u);
}

}  // namespace
}  // namespace vantor_app::editor
