// The desktop services of QtPlatform: the appearance and reduce-motion sources (an override,
// the desktop portal on a private bus, the palette), SIGTERM through the terminate hook, and
// QFileDialog panels answered through their observer, opened after the update that asks for them.

// GCC 12 reports moves of a queued std::expected<std::optional<std::vector>> as reads of
// uninitialised storage once they are inlined here (a false positive).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFileDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <csignal>
#include <cstdlib>

#include "platform/ui/desktop.hpp"
#include "platform/ui/qt_file_panels.hpp"
#include "platform/ui/qt_platform.hpp"
#include "platform/ui/ui.hpp"
#include "qt_desktop_queries.hpp"
#include "qt_desktop_settings.hpp"

namespace platform::ui {
namespace {

// Qt's application object refers to argc and argv for its whole life, so both are statics that
// outlive it. Tests declare a QtApp first, so it is destroyed last, after the windows, dialogs and
// settings that need a running Qt application.
struct QtApp {
    static inline int argc = 1;
    // A writable array rather than a string literal, since argv holds plain char pointers. The
    // null after it in argv ends the list, as for the argv of main.
    static inline char name[] = "platform_ui_tests";
    static inline char* argv[] = {name, nullptr};
    Application app{std::make_unique<QtPlatform>(argc, argv, "org.lumora.tests"),
                    std::make_unique<MemoryAssets>()};
};

TEST(DesktopSettings, OverrideThenPortalThenPalette) {
    struct Row {
        std::optional<std::string_view> override_text;
        std::optional<Appearance> portal;
        bool palette_dark;
        Appearance expected;
    };
    // Each row differs in which source has the last word. "purple" is no known appearance, so it
    // counts as no override: with a dark portal and a light palette the result is Dark, which
    // shows that the portal is asked next and not the palette.
    const Row rows[] = {
        {"dark", Appearance::Light, false, Appearance::Dark},
        {"light", Appearance::Dark, true, Appearance::Light},
        {"purple", Appearance::Dark, false, Appearance::Dark},
        {std::nullopt, Appearance::Light, true, Appearance::Light},
        {std::nullopt, std::nullopt, true, Appearance::Dark},
        {std::nullopt, std::nullopt, false, Appearance::Light},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(resolve_appearance(row.override_text, row.portal, row.palette_dark), row.expected)
            << row.override_text.value_or("(none)");
    }
    EXPECT_EQ(appearance_of_color_scheme(1), Appearance::Dark);
    EXPECT_EQ(appearance_of_color_scheme(2), Appearance::Light);
    // 0 is the portal's "no preference" and 7 is no defined value. Both give nothing rather than
    // Light, so that the palette can still decide.
    EXPECT_EQ(appearance_of_color_scheme(0), std::nullopt);
    EXPECT_EQ(appearance_of_color_scheme(7), std::nullopt);

    // The second argument is the desktop's "animations enabled", the opposite sense of the result:
    // animations off (false) means reduced motion. An override of "1" or "0" wins over it, and
    // with neither source motion is not reduced.
    EXPECT_TRUE(resolve_reduce_motion("1", true));
    EXPECT_FALSE(resolve_reduce_motion("0", false));
    EXPECT_TRUE(resolve_reduce_motion(std::nullopt, false));
    EXPECT_FALSE(resolve_reduce_motion(std::nullopt, true));
    EXPECT_FALSE(resolve_reduce_motion(std::nullopt, std::nullopt));
}

TEST(DesktopSettings, WithoutAPortalTheOverrideOrThePaletteDecides) {
    QtApp qt;
    // No connection was opened under this name, so Qt hands back a disconnected one and no portal
    // can answer.
    DesktopSettings settings(QDBusConnection(QString("no-bus")));
    setenv("LUMORA_APPEARANCE", "dark", 1);
    setenv("LUMORA_REDUCE_MOTION", "1", 1);
    EXPECT_EQ(settings.appearance(), Appearance::Dark);
    EXPECT_TRUE(settings.reduce_motion());
    // The same settings object must now answer Light, so the override is read again on each
    // question and not kept from the first.
    setenv("LUMORA_APPEARANCE", "light", 1);
    EXPECT_EQ(settings.appearance(), Appearance::Light);
    // The environment belongs to the whole process. Clearing both variables lets the palette
    // decide below and keeps the overrides out of the tests that run later.
    unsetenv("LUMORA_APPEARANCE");
    unsetenv("LUMORA_REDUCE_MOTION");
    // The expected value is worked out from the palette Qt really has, as its colours depend on
    // the platform and theme. Lightness runs from 0 to 255, so a window colour below 128 counts as
    // dark.
    const bool palette_dark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    EXPECT_EQ(settings.appearance(), palette_dark ? Appearance::Dark : Appearance::Light);
    EXPECT_FALSE(settings.reduce_motion());
    EXPECT_EQ(settings.button_layout(), WindowButtonLayout::parse(WindowButtonLayout::default_text));
}

// The portal's Settings.Read on a private bus: a dark scheme, animations off and the window
// buttons at the left.
class FakePortal final : public QDBusVirtualObject {
  public:
    QString introspect(const QString&) const override { return {}; }
    // Returning false tells Qt that the message was not handled, and the caller then gets a D-Bus
    // error. For handled calls the reply has to be sent here, as Qt sends none by itself.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != "Read" || message.arguments().size() != 2) return false;
        const QString key = message.arguments()[1].toString();
        // The D-Bus type follows from the QVariant: an unsigned integer for the scheme, a string
        // for the layout. Every other key answers false, which for enable-animations means that
        // motion is to be reduced.
        QVariant value = key == "color-scheme"    ? QVariant(1u)
                         : key == "button-layout" ? QVariant(QString("close,minimize:appmenu"))
                                                  : QVariant(false);
        // The QDBusVariant wrapper makes the reply a D-Bus variant. Without it the bare integer,
        // string or boolean would be sent, under another signature.
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
        return true;
    }
};

// A dbus-daemon of its own, ended with the test.
class PrivateBus {
  public:
    PrivateBus() {
        address_ = "unix:path=" + dir_.path() + "/bus";
        // The daemon prints its address once it accepts connections; the socket file appears
        // a moment earlier, when connecting can still be refused.
        daemon_.start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address",
                                      "--address=" + address_});
        // When the program can't be started the constructor just returns. Tests ask running()
        // before they connect and skip themselves if it is false.
        if (!daemon_.waitForStarted(2000)) return;
        (void)QTest::qWaitFor([&] { return daemon_.canReadLine(); }, 5000);
    }
    // This body runs before the members are destroyed, so the daemon is stopped and waited for
    // while its folder still exists. dir_ is declared first and so is removed last.
    ~PrivateBus() {
        daemon_.terminate();
        daemon_.waitForFinished(2000);
    }
    bool running() const { return daemon_.state() == QProcess::Running; }
    // Qt keeps connections in a process-wide table by name, and a name already there returns the
    // existing connection. Each side of a test needs its own name, and the test ends by
    // disconnecting the names it used.
    QDBusConnection connect(const QString& name) const {
        return QDBusConnection::connectToBus(address_, name);
    }

  private:
    QTemporaryDir dir_;
    QString address_;
    QProcess daemon_;
};

TEST(DesktopSettings, ThePortalIsReadAndFollowed) {
    QtApp qt;
    PrivateBus bus;
    if (!bus.running()) GTEST_SKIP() << "no dbus-daemon";
    // The portal answers on a thread of its own, as the settings wait for it.
    QThread portal_thread;
    portal_thread.start();
    FakePortal portal;
    // The move comes before the object is registered, so that its calls are handled on the portal
    // thread. On the test's thread, a settings object blocked on its answer would keep that very
    // answer from being sent.
    portal.moveToThread(&portal_thread);
    QDBusConnection portal_bus = bus.connect("portal");
    ASSERT_TRUE(portal_bus.isConnected());
    ASSERT_TRUE(portal_bus.registerService("org.freedesktop.portal.Desktop"));
    ASSERT_TRUE(portal_bus.registerVirtualObject("/org/freedesktop/portal/desktop", &portal));

    // Built only after the portal owns its name and path, so that the first questions find someone
    // to answer.
    DesktopSettings settings(bus.connect("client"), 2000);
    EXPECT_EQ(settings.appearance(), Appearance::Dark);
    EXPECT_TRUE(settings.reduce_motion());
    // The text before the colon names the buttons at the left, the text after it those at the
    // right. "appmenu" is not one of the window buttons, so "close,minimize:appmenu" gives two at
    // the left and none at the right.
    EXPECT_EQ(settings.button_layout(),
              (WindowButtonLayout{{WindowButton::Close, WindowButton::Minimize}, {}}));

    int changes = 0;
    settings.on_appearance_changed([&] { ++changes; });
    QDBusMessage changed = QDBusMessage::createSignal(
        "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings", "SettingChanged");
    // The signal carries the namespace, the key and the new value as a variant. FakePortal goes on
    // answering 1 (dark) to a Read, so the Light expected below can only come from the 2 in this
    // signal.
    changed << QString("org.freedesktop.appearance") << QString("color-scheme")
            << QVariant::fromValue(QDBusVariant(QVariant(2u)));
    ASSERT_TRUE(portal_bus.send(changed));
    // The wait runs the event loop, which delivers the signal to the settings. It wants exactly
    // one call: a change reported twice at once would take the count past 1 and time out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes == 1; }, 2000));
    EXPECT_EQ(settings.appearance(), Appearance::Light);

    int motion_changes = 0;
    settings.on_reduce_motion_changed([&] { ++motion_changes; });
    QDBusMessage animations = QDBusMessage::createSignal(
        "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings", "SettingChanged");
    // Animations switched on turn reduce_motion from true to false. As with the scheme, a fresh
    // Read would still give the old value.
    animations << QString("org.gnome.desktop.interface") << QString("enable-animations")
               << QVariant::fromValue(QDBusVariant(QVariant(true)));
    ASSERT_TRUE(portal_bus.send(animations));
    ASSERT_TRUE(QTest::qWaitFor([&] { return motion_changes == 1; }, 2000));
    EXPECT_FALSE(settings.reduce_motion());

    int layout_changes = 0;
    settings.on_button_layout_changed([&] { ++layout_changes; });
    QDBusMessage layout = QDBusMessage::createSignal(
        "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings", "SettingChanged");
    // Nothing stands before the colon, so the left side becomes empty and the right side keeps the
    // order of the text: maximize, then close.
    layout << QString("org.gnome.desktop.wm.preferences") << QString("button-layout")
           << QVariant::fromValue(QDBusVariant(QVariant(QString(":maximize,close"))));
    ASSERT_TRUE(portal_bus.send(layout));
    ASSERT_TRUE(QTest::qWaitFor([&] { return layout_changes == 1; }, 2000));
    EXPECT_EQ(settings.button_layout(),
              (WindowButtonLayout{{}, {WindowButton::Maximize, WindowButton::Close}}));

    // The object is taken off the bus first, so no new call reaches it while its thread ends. The
    // thread must have finished before portal_thread is destroyed, as Qt aborts on destroying a
    // running QThread.
    portal_bus.unregisterObject("/org/freedesktop/portal/desktop");
    portal_thread.quit();
    portal_thread.wait();
    QDBusConnection::disconnectFromBus("portal");
    QDBusConnection::disconnectFromBus("client");
}

// The file manager's ShowItems on a private bus, recording the URLs it was asked to show.
class FakeFileManager final : public QDBusVirtualObject {
  public:
    QStringList shown;
    QString introspect(const QString&) const override { return {}; }
    // This object stays on the test's thread, unlike the portal: the caller gets its answer
    // through a callback, so the waiting event loop is free to handle the call.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != "ShowItems" || message.arguments().size() != 2) return false;
        shown = message.arguments()[0].toStringList();
        connection.send(message.createReply());
        return true;
    }
};

TEST(QtReveal, TheFileManagerIsAskedForTheFilesUrl) {
    QtApp qt;
    PrivateBus bus;
    if (!bus.running()) GTEST_SKIP() << "no dbus-daemon";
    QDBusConnection client = bus.connect("reveal-client");
    // The answer of the file manager, once it came.
    auto reveal = [&](const char* path) {
        // Empty until the callback runs, which keeps "no answer yet" apart from an answer of
        // false.
        std::optional<bool> shown;
        show_in_file_manager(client, path, [&](bool answered) { shown = answered; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown.has_value(); }, 5000));
        return shown.value_or(false);
    };
    // Nobody has registered the file manager's name on this bus yet, so the request must end with
    // false rather than stay unanswered.
    EXPECT_FALSE(reveal("/tmp/My Film.vproj"));

    FakeFileManager manager;
    QDBusConnection manager_bus = bus.connect("file-manager");
    ASSERT_TRUE(manager_bus.registerService("org.freedesktop.FileManager1"));
    ASSERT_TRUE(manager_bus.registerVirtualObject("/org/freedesktop/FileManager1", &manager));
    // The space and the '#' must arrive percent-encoded, as %20 and %23. A bare '#' would start a
    // URL fragment and cut the file name short.
    EXPECT_TRUE(reveal("/tmp/My Film #2.vproj"));
    EXPECT_EQ(manager.shown, QStringList{"file:///tmp/My%20Film%20%232.vproj"});

    manager_bus.unregisterObject("/org/freedesktop/FileManager1");
    QDBusConnection::disconnectFromBus("file-manager");
    QDBusConnection::disconnectFromBus("reveal-client");
}

TEST(QtLanguages, TagsLeaveOutTheCLocaleAndRepeats) {
    // "de_AT" is the same tag as "de-AT" once written with a hyphen, so it is dropped as a repeat,
    // while "de-Latn-AT" differs and stays. C and POSIX name no language. The first occurrence
    // keeps its place in the order.
    EXPECT_EQ(language_tags({"de-AT", "de_AT", "de-Latn-AT", "C", "fr", "POSIX", "fr"}),
              (std::vector<std::string>{"de-AT", "de-Latn-AT", "fr"}));
    EXPECT_TRUE(language_tags({"C"}).empty());
}

TEST(QtOpenUrl, AbsolutePathsOpenAsLocalFilesAndOtherTextsAsTheyAre) {
    const QUrl folder = url_to_open("/home/u/.lumora/logs dir");
    EXPECT_TRUE(folder.isLocalFile());
    EXPECT_EQ(folder.toLocalFile(), "/home/u/.lumora/logs dir");
    // The encoded text must come back unchanged: the %20 of the file URL, for one, must not be
    // encoded again into %2520.
    for (const char* text : {"mailto:support@example.com", "https://example.com/a?b=c#d",
                             "file:///tmp/My%20Film.vproj"}) {
        EXPECT_EQ(url_to_open(text).toString(QUrl::FullyEncoded).toStdString(), text);
    }
}

TEST(QtTerminate, SigtermAsksTheHook) {
    QtApp qt;
    App& app = qt.app;
    // The third argument given to QtPlatform ends up as Qt's desktop file name.
    EXPECT_EQ(QGuiApplication::desktopFileName(), "org.lumora.tests");
    int duties = 0;
    Subscription duty = app.on_app_quit([&](App&) { ++duties; });
    int asked = 0;
    // The hook captures this by reference, so the test can change the answer between the two
    // signals.
    TerminateAnswer answer = TerminateAnswer::Cancel;
    app.on_terminate_request([&](App&) {
        ++asked;
        return answer;
    });

    // The hook is expected from the event loop, within the wait below. Cancel must leave the
    // application running, with no quit duty run.
    std::raise(SIGTERM);
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked == 1; }, 2000));
    EXPECT_FALSE(app.is_quitting());
    EXPECT_EQ(duties, 0);

    answer = TerminateAnswer::Terminate;
    // SIGINT takes the same way as SIGTERM. This time the hook agrees, so the application quits
    // and its duty runs once.
    std::raise(SIGINT);
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked == 2; }, 2000));
    EXPECT_TRUE(app.is_quitting());
    EXPECT_EQ(duties, 1);
}

// Answers each panel as it opens with the next scripted step.
struct PanelScript {
    std::vector<Fn<void(QFileDialog&)>> steps;
    std::size_t next = 0;
    PanelScript() {
        // The observer is global and holds this object's address, so the script has to stay where
        // it is while panels open, and the destructor takes the observer away again.
        set_file_panel_observer([this](QFileDialog& dialog) {
            // In a lambda the assertion leaves only the lambda: a panel beyond the script fails
            // the test without reading past the end of steps.
            ASSERT_LT(next, steps.size());
            steps[next++](dialog);
        });
    }
    ~PanelScript() { set_file_panel_observer(nullptr); }
};

// The file names of an answered open panel, none when it was cancelled.
std::optional<std::vector<std::string>> chosen_names(Pending<PathsAnswer>& pending) {
    // The answer has three layers: whether it has arrived, whether it is a value or an error, and
    // whether that value holds paths or a cancel. The expectation fails for the first two, so a
    // plain nullopt from a passing test means cancelled.
    std::optional<PathsAnswer> answer = pending.try_take();
    EXPECT_TRUE(answer && answer->has_value());
    if (!answer || !answer->has_value() || !answer->value()) return std::nullopt;
    std::vector<std::string> names;
    for (const auto& path : *answer->value()) names.push_back(path.filename().string());
    return names;
}

TEST(QtFilePanels, DialogsTakeTheOptionsAndAnswer) {
    QtApp qt;
    QTemporaryDir dir;
    // The open panel accepts only files that exist, so an empty one is made for it to select.
    QFile(dir.filePath("clip.mov")).open(QIODevice::WriteOnly);
    PanelScript script;
    script.steps.push_back([&](QFileDialog& d) {
        EXPECT_EQ(d.fileMode(), QFileDialog::ExistingFiles);
        EXPECT_EQ(d.labelText(QFileDialog::Accept), "Import Media…");
        d.setDirectory(dir.path());
        d.selectFile("clip.mov");
        static_cast<QDialog&>(d).accept();  // QFileDialog::accept is protected
    });
    script.steps.push_back([](QFileDialog& d) {
        EXPECT_EQ(d.fileMode(), QFileDialog::Directory);
        EXPECT_TRUE(d.testOption(QFileDialog::ShowDirsOnly));
        d.reject();
    });
    script.steps.push_back([&](QFileDialog& d) {
        EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptSave);
        // Both sides are made canonical because the temporary folder may be reached through a
        // symbolic link.
        EXPECT_EQ(QDir(d.directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
        EXPECT_EQ(d.selectedFiles().value(0), QDir(dir.path()).filePath("Untitled.vproj"));
        static_cast<QDialog&>(d).accept();  // QFileDialog::accept is protected
    });

    PathPromptOptions files;
    files.multiple = true;
    files.prompt_label = "Import Media…";
    PathPromptOptions folders;
    folders.files = false;
    folders.directories = true;
    // Panels are matched to steps by order alone, so these three requests must keep the order in
    // which the steps were pushed: files, folder, save.
    auto media = prompt_for_paths(qt.app, files);
    auto folder = prompt_for_paths(qt.app, folders);
    auto save = prompt_for_new_path(qt.app, dir.path().toStdString(), "Untitled.vproj");
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.next == 3u; }, 2000));

    EXPECT_EQ(chosen_names(media), std::vector<std::string>{"clip.mov"});
    EXPECT_EQ(chosen_names(folder), std::nullopt);
    auto saved = save.try_take();
    ASSERT_TRUE(saved && saved->has_value() && saved->value());
    EXPECT_EQ(saved->value()->filename(), "Untitled.vproj");
}

struct Blank {
    AnyElement render(Window&, Context<Blank>&) { return div().size_full(); }
};

// A window whose pointer moves update one entity, as the editor's drags do.
struct Tracked {
    int moves = 0;
};
struct Tracking {
    // Weak, so the window's view does not keep the entity alive; the listener reaches it through
    // update.
    WeakEntity<Tracked> tracked;
    AnyElement render(Window&, Context<Tracking>&) {
        return div().size_full().on_mouse_move([tracked = tracked](const MouseMoveEvent&, Window&, App& app) {
            (void)tracked.update(app, [](Tracked& t, Context<Tracked>&) { ++t.moves; });
        });
    }
};

TEST(QtFilePanels, APanelAskedForInsideAnUpdateOpensAfterIt) {
    // Opening a modal panel makes Qt tell the window under the pointer that the pointer left, at
    // once; a panel opened inside the update of the entity that the window's pointer listener
    // updates must not reach that entity while its update runs.
    QtApp qt;
    App& app = qt.app;
    Entity<Tracked> tracked = app.new_entity<Tracked>([](Context<Tracked>&) { return Tracked{}; });
    WindowOptions options;
    options.size = {200, 100};
    options.title = "Pointer inside";
    auto handle = app.open_window<Tracking>(options, [&](Window&, App& a) {
        return a.new_entity<Tracking>([&](Context<Tracking>&) { return Tracking{tracked.downgrade()}; });
    });
    ASSERT_TRUE(handle);
    QWindow* window = nullptr;
    // The framework's handle is not a QWindow, so the window is found among Qt's by its title,
    // which must therefore be unique in the test.
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        if (w->title() == "Pointer inside") window = w;
    }
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    int x = 40;  // moves until the first painted frame takes them
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // The position changes with every poll (41, 42 and so on), so that each one is a real move
        // and not a repeat of the last.
        QTest::mouseMove(window, QPoint(++x, 50));
        return app.read(tracked).moves > 0;
    }, 2000));

    PanelScript script;
    script.steps.push_back([](QFileDialog& d) { d.reject(); });
    std::optional<Pending<PathsAnswer>> panel;
    // The request is made while tracked is being updated. The step count of 0 right after it shows
    // that the panel did not open within the update; the event loop opens it during the wait.
    app.update(tracked, [&](Tracked&, Context<Tracked>&) { panel = prompt_for_paths(app, PathPromptOptions{}); });
    EXPECT_EQ(script.next, 0u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.next == 1; }, 2000));
    EXPECT_EQ(chosen_names(*panel), std::nullopt);
    app.close_window(handle->id());
}

TEST(QtWindows, HiddenWindowsComeBackWhenShownAgain) {
    QtApp qt;
    WindowOptions options;
    options.size = {200, 100};
    options.title = "Hidden and back";
    auto handle = qt.app.open_window<Blank>(options, [](Window&, App& a) {
        return a.new_entity<Blank>([](Context<Blank>&) { return Blank{}; });
    });
    ASSERT_TRUE(handle);
    QWindow* window = nullptr;
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        if (w->title() == "Hidden and back") window = w;
    }
    ASSERT_NE(window, nullptr);
    hide(qt.app);
    // Hiding the application is seen here as a minimised window, and unhide_all must clear that
    // state again.
    EXPECT_TRUE(window->windowStates() & Qt::WindowMinimized);
    unhide_all(qt.app);
    EXPECT_FALSE(window->windowStates() & Qt::WindowMinimized);
    qt.app.close_window(handle->id());
}

TEST(QtFolders, StandardFoldersAreAbsolute) {
    QtApp qt;
    for (StandardFolder f : {StandardFolder::Home, StandardFolder::Videos, StandardFolder::Pictures,
                             StandardFolder::Documents, StandardFolder::Temp}) {
        EXPECT_TRUE(qt.app.platform().standard_folder(f).is_absolute());
    }
    // Only the home folder has a value to compare with; for the others an absolute path is all
    // that is checked.
    EXPECT_EQ(qt.app.platform().standard_folder(StandardFolder::Home),
              QDir::homePath().toStdString());
}

}  // namespace
}  // namespace platform::ui
