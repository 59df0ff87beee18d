// Key presses of a real Qt window in other languages and layouts: every typed character
// reaches the focused input and names its key, dead keys and AltGr included, and characters
// that Shift produced trigger the bindings that name them without Shift.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWindow>

#include "platform/ui/qt_platform.hpp"
#include "platform/ui/ui.hpp"

namespace keys_test {
LUMORA_ACTIONS(keys_test, Plus, Question, Colon, Underscore, CapitalA)
}  // namespace keys_test

namespace platform::ui {
namespace {

struct Typist {
    std::string* text;
    std::vector<std::string>* keys;
    std::vector<std::string>* actions;
    FocusHandle focus;
    AnyElement render(Window&, Context<Typist>&) {
        auto paint = [text = text, focus = focus](Bounds b, bool&, Window& w, App&) {
            InputHandler handler;
            handler.insert_text = [text](std::string_view typed, Window&, App&) { *text += typed; };
            handler.caret = {{b.left(), b.top()}, {1, 16}};
            w.handle_input(focus, std::move(handler));
        };
        auto log = [actions = actions](std::string name) {
            return [actions, name](const Action&, Window&, App&) { actions->push_back(name); };
        };
        return div()
            .id("typist")
            .size_full()
            .key_context("Typist")
            .track_focus(focus)
            .on_key_down([keys = keys](const KeyDownEvent& e, Window&, App&) {
                keys->push_back(e.keystroke.text());
            })
            .on_action<keys_test::Plus>(log("plus"))
            .on_action<keys_test::Question>(log("question"))
            .on_action<keys_test::Colon>(log("colon"))
            .on_action<keys_test::Underscore>(log("underscore"))
            .on_action<keys_test::CapitalA>(log("shift-a"))
            .child(canvas([](Bounds, Window&, App&) { return false; }, paint).size_full());
    }
};

struct QtTypist {
    static inline int argc = 1;
    static inline char name[] = "platform_ui_tests";
    static inline char* argv[] = {name, nullptr};
    Application app{std::make_unique<QtPlatform>(argc, argv), std::make_unique<MemoryAssets>()};
    std::string text;
    std::vector<std::string> keys, actions;
    std::optional<WindowHandle<Typist>> handle;
    QWindow* qt = nullptr;

    QtTypist() {
        std::vector<KeyBinding> bindings;
        auto bind = [&](const char* key, std::unique_ptr<Action> action) {
            bindings.push_back(*KeyBinding::create(key, std::move(action), *ContextPredicate::parse("Typist")));
        };
        bind("+", std::make_unique<keys_test::Plus>());
        bind("?", std::make_unique<keys_test::Question>());
        bind(":", std::make_unique<keys_test::Colon>());
        bind("_", std::make_unique<keys_test::Underscore>());
        bind("shift-a", std::make_unique<keys_test::CapitalA>());
        app.bind_keys(std::move(bindings));
        WindowOptions options;
        options.size = {200, 40};
        options.title = "Typist";
        auto opened = app.open_window<Typist>(options, [&](Window& w, App& a) {
            FocusHandle focus = w.keyed_focus_handle("typist-focus");
            w.focus(focus);
            return a.new_entity<Typist>([&](Context<Typist>&) { return Typist{&text, &keys, &actions, focus}; });
        });
        handle = *opened;
        Window* window = app.find_window(handle->id());
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->frame_number() >= 1; }, 2000));
        for (QWindow* w : QGuiApplication::topLevelWindows()) {
            if (w->title() == "Typist" && w->isVisible()) qt = w;
        }
    }
    ~QtTypist() { app.close_window(handle->id()); }

    // A press and release as the desktop reports them, with the text the layout gives.
    void press(int key, Qt::KeyboardModifiers modifiers, const QString& typed) {
        QKeyEvent down(QEvent::KeyPress, key, modifiers, typed);
        QCoreApplication::sendEvent(qt, &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers, typed);
        QCoreApplication::sendEvent(qt, &up);
    }
};

TEST(QtKeys, EveryTypedCharacterReachesTheInputAndNamesItsKey) {
    QtTypist t;
    ASSERT_NE(t.qt, nullptr);
    t.press(Qt::Key_A, Qt::NoModifier, "a");
    t.press(Qt::Key_Adiaeresis, Qt::NoModifier, "ä");
    t.press(Qt::Key_Adiaeresis, Qt::ShiftModifier, "Ä");
    t.press(0x416, Qt::NoModifier, "ж");  // Cyrillic Zhe on a Russian layout
    // A dead acute types nothing; the next key brings the composed letter.
    t.press(Qt::Key_Dead_Acute, Qt::NoModifier, "");
    t.press(Qt::Key_Eacute, Qt::NoModifier, "é");
    // AltGr: Qt reports it as the group switch, or as Ctrl+Alt on some desktops.
    t.press(Qt::Key_At, Qt::GroupSwitchModifier, "@");
    t.press(Qt::Key_BracketLeft, Qt::ControlModifier | Qt::AltModifier, "[");
    t.press(0x20ac, Qt::GroupSwitchModifier, "€");
    // Ctrl alone makes a shortcut: no text, but the key keeps its name.
    t.press(Qt::Key_Odiaeresis, Qt::ControlModifier, "");
    t.press(Qt::Key_Z, Qt::NoModifier, "z");
    EXPECT_EQ(t.text, "aäÄжé@[€z");
    EXPECT_EQ(t.keys, (std::vector<std::string>{"a", "ä", "shift-ä", "ж", "é", "@", "cmd-alt-[", "€", "cmd-ö", "z"}));
}

TEST(QtKeys, TheSentenceOfEveryLanguageArrivesWhole) {
    QtTypist t;
    ASSERT_NE(t.qt, nullptr);
    const QString sentence = QStringLiteral("Grüße, déjà vu, Ærø, жёлтый, őű șț");
    for (char32_t c : sentence.toUcs4()) {
        const QString typed = QString::fromUcs4(&c, 1);
        const QString upper = typed.toUpper();
        const bool shifted = typed != typed.toLower();
        const int key = c == U' ' ? int(Qt::Key_Space) : int(upper.toUcs4().front());
        t.press(key, shifted ? Qt::ShiftModifier : Qt::NoModifier, typed);
    }
    EXPECT_EQ(QString::fromStdString(t.text), sentence);
}

TEST(QtKeys, CharactersThatShiftProducedMatchBindingsWithoutShift) {
    QtTypist t;
    ASSERT_NE(t.qt, nullptr);
    struct Press {
        const char* layout;
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* typed;
        const char* action;
    };
    const Press presses[] = {
        {"us", Qt::Key_Plus, Qt::ShiftModifier, "+", "plus"},  // Shift+=
        {"us", Qt::Key_Question, Qt::ShiftModifier, "?", "question"},
        {"us", Qt::Key_Colon, Qt::ShiftModifier, ":", "colon"},
        {"us", Qt::Key_Underscore, Qt::ShiftModifier, "_", "underscore"},
        {"de", Qt::Key_Plus, Qt::NoModifier, "+", "plus"},  // its own key
        {"de", Qt::Key_Question, Qt::ShiftModifier, "?", "question"},  // Shift+ß
        {"de", Qt::Key_Colon, Qt::ShiftModifier, ":", "colon"},  // Shift+.
        {"de", Qt::Key_Underscore, Qt::ShiftModifier, "_", "underscore"},  // Shift+-
        {"us", Qt::Key_A, Qt::ShiftModifier, "A", "shift-a"},
    };
    for (const Press& p : presses) {
        t.actions.clear();
        t.press(p.key, p.modifiers, p.typed);
        EXPECT_EQ(t.actions, std::vector<std::string>{p.action}) << p.layout << " " << p.typed;
    }
    // A letter keeps its case: "a" does not trigger shift-a.
    t.actions.clear();
    t.press(Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_TRUE(t.actions.empty());
    // A bound character is not typed as well.
    EXPECT_EQ(t.text, "a");
}

}  // namespace
}  // namespace platform::ui
