// The editor's keys as a real window on Qt's offscreen platform receives them: each binding of
// the editor's key map, pressed as the key event a US keyboard sends, reaches its kind's handler
// once from the timeline area; from a panel only the editor-wide rows act; once the editor's
// window is closed its entities are gone and nothing acts.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWindow>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor_key_probe.hpp"
#include "editor_window_fixture.hpp"
#include "platform/kit/components/root.hpp"
#include "platform/ui/qt_platform.hpp"
#include "shell/app_hooks.hpp"
#include "shell/lumora_identity.hpp"
#include "shell/main_window.hpp"
#include "vantor_app/editor/state/tabs.hpp"
#include "vantor_app/editor/window/editor_application.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;
using Counts = std::vector<std::pair<std::string_view, int>>;

// The key event a US keyboard sends for a key map text ("cmd-shift-z", "shift-e", "+", "\\").
struct UsKey {
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

// Modifier prefixes are stripped first, then the rest is looked up as a named key, a letter, a
// digit or punctuation; anything else gives nullopt. For "cmd-shift-z" the result is Key_Z with
// Ctrl and Shift and an empty text.
std::optional<UsKey> us_key(std::string_view keystroke) {
    UsKey out;
    constexpr std::pair<std::string_view, Qt::KeyboardModifier> prefixes[] = {
        {"cmd-", Qt::ControlModifier}, {"alt-", Qt::AltModifier}, {"shift-", Qt::ShiftModifier}};
    // Passes repeat until one strips nothing, so the order of the modifiers does not matter:
    // "shift-cmd-z" loses "shift-" in the first pass and "cmd-" in the second.
    for (bool more = true; more;) {
        more = false;
        for (const auto& [prefix, modifier] : prefixes) {
            // The strict size test leaves at least one character for the key itself, so "cmd--"
            // becomes Ctrl with "-".
            if (keystroke.size() > prefix.size() && keystroke.starts_with(prefix)) {
                out.modifiers |= modifier;
                keystroke.remove_prefix(prefix.size());
                more = true;
            }
        }
    }
    const bool ctrl = out.modifiers & Qt::ControlModifier;
    const bool shift = out.modifiers & Qt::ShiftModifier;
    const struct {
        std::string_view name;
        int key;
        const char* text;
    } named[] = {
        {"backspace", Qt::Key_Backspace, "\b"}, {"delete", Qt::Key_Delete, "\x7f"},
        {"space", Qt::Key_Space, " "},          {"escape", Qt::Key_Escape, "\x1b"},
        {"left", Qt::Key_Left, ""},             {"right", Qt::Key_Right, ""},
        {"up", Qt::Key_Up, ""},                 {"down", Qt::Key_Down, ""},
        {"home", Qt::Key_Home, ""},             {"end", Qt::Key_End, ""},
        {"f1", Qt::Key_F1, ""},
    };
    // Names are matched before the length test below, which would turn down every one of them
    // except a single character.
    for (const auto& n : named)
        if (keystroke == n.name) return UsKey{n.key, out.modifiers, QString::fromLatin1(n.text)};
    if (keystroke.size() != 1) return std::nullopt;
    const char c = keystroke[0];
    // Ctrl makes a shortcut: the desktop sends no text with it.
    const auto typed = [&](char shown) { return ctrl ? QString() : QString(QChar(shown)); };
    if (c >= 'a' && c <= 'z') {
        // Qt's letter codes are consecutive, so 'z' is Key_A + 25. Shift leaves the code alone and
        // changes only the text: "shift-e" is Key_E with the text "E".
        out.key = Qt::Key_A + (c - 'a');
        out.text = typed(shift ? char(c - 'a' + 'A') : c);
        return out;
    }
    if (c >= '0' && c <= '9') {
        out.key = Qt::Key_0 + (c - '0');
        out.text = typed(c);
        return out;
    }
    const struct {
        char character;
        int key;
        bool shifted;  // typed with Shift on a US layout
    } punctuation[] = {
        {',', Qt::Key_Comma, false},      {'.', Qt::Key_Period, false},
        {';', Qt::Key_Semicolon, false},  {'\'', Qt::Key_Apostrophe, false},
        {'=', Qt::Key_Equal, false},      {'-', Qt::Key_Minus, false},
        {'\\', Qt::Key_Backslash, false}, {'+', Qt::Key_Plus, true},
        {'/', Qt::Key_Slash, false},
    };
    for (const auto& p : punctuation) {
        if (p.character != c) continue;
        out.key = p.key;
        // A bare "+" names no Shift in the key map, yet a US keyboard needs it, so the event
        // carries Key_Plus with Shift.
        if (p.shifted) out.modifiers |= Qt::ShiftModifier;
        out.text = typed(c);
        return out;
    }
    return std::nullopt;
}

// The editor in a Qt window, as the program opens it, with one saved tab, and the key probe in
// a second window.
struct QtEditor {
    // Qt needs argc and argv to stay valid as long as its application object lives, so they are
    // static and outlast every QtEditor.
    static inline int argc = 1;
    static inline char name[] = "vantor_app_tests";
    static inline char* argv[] = {name, nullptr};

    // Members are destroyed in reverse order, so the data home, declared first, goes only after
    // the app and the editor application.
    testing::ScopedDataHome data;
    pui::Application app{std::make_unique<pui::QtPlatform>(argc, argv),
                         std::make_unique<pui::MemoryAssets>()};
    std::shared_ptr<EditorApplication> application = std::make_shared<EditorApplication>();
    std::optional<pui::WindowHandle<platform::kit::Root>> editor_window;
    std::optional<pui::WindowHandle<testing::KeyProbe>> probe_window;
    pui::FocusHandle area, panel;
    QWindow* probe_qt = nullptr;
    std::size_t entities_before_the_editor = 0;

    QtEditor() {
        shell::set_app(shell::lumora_identity());
        shell::install_app_hooks(app, application->hooks());
        testing::bind_as_the_bootstrap_does(app);
        // Taken after the hooks and key bindings are installed but before a window opens, so the
        // comparison at the end of the test counts only what the windows add.
        entities_before_the_editor = app.entity_count();
        pui::WindowOptions options;
        options.size = {1280, 800};
        editor_window = *app.open_window<platform::kit::Root>(
            options, [&](pui::Window& w, pui::App& a) {
                return platform::kit::Root::create(application->open_root(w, a, {}), a);
            });
        app.set_global(shell::MainWindow{*editor_window});
        EditorContinuation("test step", std::nullopt, [](EditorCx& cx) {
            add_tab(cx, "Film", std::nullopt,
                    document::history::History(testing::small_project(), true), {});
        })(app);
        // Weak, so the probe, which outlives the editor window in the test, does not keep the
        // editor alive.
        const pui::WeakEntity<Editor> editor = editor_window_global(app)->editor;
        pui::WindowOptions small;
        small.size = {200, 80};
        small.title = "Key probe";
        probe_window = *app.open_window<testing::KeyProbe>(
            small, [&](pui::Window& w, pui::App& a) {
                area = w.keyed_focus_handle("area");
                panel = w.keyed_focus_handle("panel");
                return a.new_entity<testing::KeyProbe>([&](pui::Context<testing::KeyProbe>&) {
                    return testing::KeyProbe{editor, area, panel};
                });
            });
        // The probe is drawn once before its QWindow is looked up, because only a visible window
        // with that title is accepted. Without a match probe_qt stays null and the test stops at
        // its first assertion.
        drawn(*probe());
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (w->title() == "Key probe" && w->isVisible()) probe_qt = w;
    }
    // The test closes the editor window itself, so that one is looked up before it is closed here.
    // The probe window stays open until this point.
    ~QtEditor() {
        if (probe_window) app.close_window(probe_window->id());
        if (editor_window && app.find_window(editor_window->id()))
            app.close_window(editor_window->id());
    }

    pui::Window* probe() { return app.find_window(probe_window->id()); }

    // Waits for the next frame of `window`, however long a loaded machine takes.
    static void drawn(pui::Window& window) {
        // The number is read before the refresh, so a frame drawn at once still counts. After 60
        // seconds the expectation fails instead of hanging the run.
        const auto before = window.frame_number();
        window.refresh();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.frame_number() > before; }, 60'000));
    }

    // Waits for a frame after moving the focus, so the next key is sent to a window already drawn
    // with it.
    void focus(pui::FocusHandle handle) {
        probe()->focus(handle);
        drawn(*probe());
    }

    // A press and release sent to the probe's window.
    void press(const UsKey& k) {
        QKeyEvent down(QEvent::KeyPress, k.key, k.modifiers, k.text);
        // sendEvent delivers the event before it returns, so callers read the counts straight
        // after press without waiting.
        QCoreApplication::sendEvent(probe_qt, &down);
        QKeyEvent up(QEvent::KeyRelease, k.key, k.modifiers, k.text);
        QCoreApplication::sendEvent(probe_qt, &up);
    }
};

TEST(EditorQtKeys, EachUsKeyEventRunsItsKindsHandlerOnceFromTheAreaAndOnlyEditorRowsInAPanel) {
    QtEditor q;
    ASSERT_NE(q.probe_qt, nullptr);
    (void)testing::counting_handlers();
    // Taking the counts also clears them, so this drops anything left from the setup and the first
    // binding starts from nothing.
    testing::take_counts();

    const std::vector<pui::KeyBinding> keys = install_editor_keymap();
    // This total and the 19 editor rows checked after the loop are fixed numbers: adding or
    // removing a binding means updating them.
    ASSERT_EQ(keys.size(), 79u);
    int editor_rows = 0;
    for (const pui::KeyBinding& binding : keys) {
        const std::string text = binding.keystroke().text();
        const std::string_view kind = binding.action().name();
        SCOPED_TRACE(text);
        const std::optional<UsKey> key = us_key(text);
        ASSERT_TRUE(key) << "no US key event for it";
        // A binding without a predicate is not an editor row, so it is expected to do nothing from
        // the panel.
        const bool editor_row =
            binding.predicate() && binding.predicate()->text() == editor_key_context;
        editor_rows += editor_row;

        q.focus(q.area);
        q.press(*key);
        // The whole list is compared, so a handler that runs twice fails, and so does a second
        // kind reacting to the same key.
        EXPECT_EQ(testing::take_counts(), (Counts{{kind, 1}})) << "from the timeline area";

        q.focus(q.panel);
        q.press(*key);
        if (editor_row)
            EXPECT_EQ(testing::take_counts(), (Counts{{kind, 1}})) << "from a panel";
        else
            EXPECT_TRUE(testing::take_counts().empty()) << "an area key does nothing in a panel";
    }
    EXPECT_EQ(editor_rows, 19);

    // The weak handle is fetched while the window is still open; its failing upgrade later shows
    // that the editor has been released.
    const pui::WeakEntity<Editor> editor = editor_window_global(q.app)->editor;
    q.app.close_window(q.editor_window->id());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.upgrade(); }, 60'000));
    // What remains is the probe's own entity.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return q.app.entity_count() == q.entities_before_the_editor + 1; }, 60'000))
        << q.app.entity_count() << " entities, " << q.entities_before_the_editor
        << " before the editor";
    // The probe window is still open and takes the focus, so silence here comes from the missing
    // editor and not from a lost key event. Both texts parse in us_key, so the results can be
    // dereferenced.
    q.focus(q.area);
    q.press(*us_key("cmd-1"));
    q.press(*us_key("v"));
    EXPECT_TRUE(testing::take_counts().empty()) << "once the editor is gone its keys do nothing";
}

}  // namespace
}  // namespace vantor_app::editor
