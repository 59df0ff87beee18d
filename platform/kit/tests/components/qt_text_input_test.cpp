// A text input in a real Qt window on the offscreen platform: QTest key clicks type and press
// Enter, and copy and paste go through QClipboard.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWindow>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/assets.hpp"
#include "platform/kit/components/root.hpp"
#include "platform/kit/components/text_input.hpp"
#include "platform/kit/init.hpp"
#include "platform/ui/qt_platform.hpp"
#include "platform/ui/ui.hpp"

namespace platform::kit {
namespace {

// Runs one test from key press to clipboard: it opens a window whose view holds a single text
// input, finds the QWindow behind it by title, and sends key events to that QWindow. The input's
// events come back through subscriptions that append to a log, while its text is read from the
// input's state. A frame must have been drawn and the input must hold the focus before the first
// key goes out. Later steps build on the text and selection that earlier ones leave.
struct Form {
    ui::Entity<TextInputState> input;
    ui::AnyElement render(ui::Window&, ui::Context<Form>&) {
        return ui::div().p(10).child(text_input(input));
    }
};

TEST(QtTextInput, KeyClicksTypeAndTheClipboardRoundTrips) {
    // QGuiApplication refers to argc and argv for as long as it lives, so they have static storage
    // rather than ending with a shorter scope.
    static int argc = 1;
    static char name[] = "platform_kit_tests";
    static char* argv[] = {name, nullptr};
    ui::Application app(std::make_unique<ui::QtPlatform>(argc, argv), asset_source());
    init(app);
    ui::WindowOptions options;
    options.size = {300, 80};
    options.title = "Text input";
    std::optional<ui::Entity<TextInputState>> input;
    std::vector<std::string> log;
    std::vector<ui::Subscription> subscriptions;
    auto handle = app.open_window<Root>(options, [&](ui::Window& w, ui::App& a) {
        input = TextInputState::create(w, a);
        subscriptions.push_back(a.subscribe<TextInputState::Change>(
            *input, [&](ui::Entity<TextInputState>, const TextInputState::Change&, ui::App&) {
                log.push_back("change");
            }));
        subscriptions.push_back(a.subscribe<TextInputState::PressEnter>(
            *input, [&](ui::Entity<TextInputState>, const TextInputState::PressEnter& e, ui::App&) {
                log.push_back(e.secondary ? "secondary enter" : "enter");
            }));
        auto form = a.new_entity<Form>([&](ui::Context<Form>&) { return Form{*input}; });
        return Root::create(ui::AnyView(form), a);
    });
    ASSERT_TRUE(handle);
    ui::Window* window = app.find_window(handle->id());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->frame_number() >= 1; }, 2000));
    QWindow* qt = nullptr;
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        if (w->title() == "Text input" && w->isVisible()) qt = w;
    }
    ASSERT_NE(qt, nullptr);
    app.read(*input).focus(*window);

    for (char c : std::string("12+4")) QTest::keyClick(qt, c);  // keyClicks takes widgets only
    QTest::keyClick(qt, Qt::Key_Return);
    QTest::keyClick(qt, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(app.read(*input).text(), "12+4");
    EXPECT_EQ(log, (std::vector<std::string>{"change", "change", "change", "change", "enter",
                                             "secondary enter"}));

    QTest::keyClick(qt, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(qt, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "12+4");
    // Replaces what the copy left, so the paste passes only by reading the clipboard, not text the
    // input kept for itself. Everything is still selected, so the paste replaces 12+4 instead of
    // adding to it.
    QGuiApplication::clipboard()->setText("from elsewhere");
    QTest::keyClick(qt, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(app.read(*input).text(), "from elsewhere");

    // Letters of every interface language, as the desktop's layouts report them.
    QTest::keyClick(qt, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(qt, Qt::Key_Backspace);
    const QString sentence = QStringLiteral("Grüße, déjà vu, Ærø, жёлтый, őű șț");
    for (char32_t c : sentence.toUcs4()) {
        const QString typed = QString::fromUcs4(&c, 1);
        // True only for capitals: G and Æ are sent with Shift, while ü, the comma and the space
        // equal their own lower case and get no modifier.
        const bool upper = typed != typed.toLower();
        // Qt numbers letter keys by their upper-case code point, so ü is sent as U+00DC. ß
        // upper-cases to the two letters SS and front takes the first S; the typed text still
        // carries ß.
        const int key = c == U' ' ? int(Qt::Key_Space) : int(typed.toUpper().toUcs4().front());
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key, upper ? Qt::ShiftModifier : Qt::NoModifier, typed);
            QCoreApplication::sendEvent(qt, &event);
        }
    }
    EXPECT_EQ(QString::fromStdString(app.read(*input).text()), sentence);
    app.close_window(handle->id());
}

}  // namespace
}  // namespace platform::kit
