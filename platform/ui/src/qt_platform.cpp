/*
 * Implements the platform on Qt: one object owns the application, the dispatcher, the desktop
 * settings and the single instance server, and forwards requests to the helpers. Work reaches the
 * main thread as events posted to a receiver living there, while background jobs go to a thread
 * pool. The constructor must run on the main thread, since the receiver belongs to the thread that
 * creates it. run then enters Qt's loop until quit, and handlers set on the platform are called
 * from that loop.
 */
#include "platform/ui/qt_platform.hpp"

#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QDesktopServices>
#include <QEvent>
#include <QLocale>
#include <QMimeData>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <string_view>

#include "qt_desktop_queries.hpp"
#include "qt_desktop_settings.hpp"
#include "qt_file_panels.hpp"
#include "qt_numeric_locale.hpp"
#include "qt_single_instance.hpp"
#include "qt_terminate_signals.hpp"
#include "qt_window.hpp"
#include "thread_pool.hpp"

namespace platform::ui {

namespace {

// Registered with Qt, so that the number does not collide with another registered event type.
const QEvent::Type kStepEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Carries one step through Qt's event queue, which deletes the event, and the step with it, after
// delivery.
class StepEvent final : public QEvent {
public:
    explicit StepEvent(Fn<void()> step) : QEvent(kStepEvent), step(std::move(step)) {}
    Fn<void()> step;
};

// Runs the posted steps on the thread it lives on, the main thread.
class StepReceiver final : public QObject {
public:
    bool event(QEvent* event) override {
        if (event->type() != kStepEvent) return QObject::event(event);
        // Only StepEvent is built with kStepEvent, which is what makes this cast valid.
        static_cast<StepEvent*>(event)->step();
        return true;
    }
};

class QtDispatcher final : public Dispatcher {
public:
    // Keeps between 2 and 8 threads: 4 cores give 4 and 16 give 8. hardware_concurrency may return
    // 0 when it does not know, which gives 2.
    QtDispatcher() : pool_(std::clamp(std::thread::hardware_concurrency(), 2u, 8u)) {}

    void post(Fn<void()> step) override {
        // postEvent may be called from any thread and takes ownership of the event. Steps have
        // equal priority, so they run in the order they were posted.
        QCoreApplication::postEvent(&receiver_, new StepEvent(std::move(step)));
    }
    void post_after(Duration delay, Fn<void()> step) override {
        auto shared = std::make_shared<Fn<void()>>(std::move(step));
        // Rounds up so that a step does not run early: 1.2 ms becomes 2 ms, where a plain cast
        // would give 1.
        auto ms = std::chrono::ceil<std::chrono::milliseconds>(delay);
        // With the receiver as context, the step runs on the main thread and is dropped if the
        // receiver goes first.
        QTimer::singleShot(ms, Qt::PreciseTimer, &receiver_, [shared] { (*shared)(); });
    }
    void post_background(Priority priority, Fn<void()> job) override {
        pool_.submit(priority, std::move(job));
    }
    Instant now() const override { return std::chrono::steady_clock::now(); }
    bool is_main_thread() const override { return QThread::currentThread() == receiver_.thread(); }

private:
    // Must stay declared before the pool: members are destroyed in reverse order, and a job still
    // running may post to the receiver.
    StepReceiver receiver_;
    ThreadPool pool_;  // joined before the receiver goes
};

QString to_qstring(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// The order of the members matters, since they are destroyed from the last to the first: the
// application goes after the settings, signal handling and instance server that use Qt. The
// dispatcher is shared with callers of dispatcher() and can outlive this struct.
struct QtPlatform::Impl {
    std::unique_ptr<QApplication> application;  // when none existed
    std::shared_ptr<QtDispatcher> dispatcher;
    std::unique_ptr<DesktopSettings> settings;
    std::unique_ptr<TerminateSignals> terminate;
    Fn<void(std::vector<std::string>)> open_urls;
    Fn<void()> session_end;
    std::unique_ptr<InstanceServer> instances;
    QString app_id;
};

QtPlatform::QtPlatform(int& argc, char** argv, std::string_view app_id) : impl_(std::make_unique<Impl>()) {
    // QApplication keeps references to argc and argv, so both must outlive it. An application that
    // already exists is used and left to its owner.
    if (!QCoreApplication::instance()) impl_->application = std::make_unique<QApplication>(argc, argv);
    // Has to follow the application's construction, which sets the locale from the desktop and
    // would undo an earlier call.
    use_c_numbers();
    // Closing the last window leaves the loop running; the program ends through quit.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    impl_->app_id = to_qstring(app_id);
    if (!app_id.empty()) QGuiApplication::setDesktopFileName(impl_->app_id);
    impl_->dispatcher = std::make_shared<QtDispatcher>();
    // Reads the portal synchronously, so a slow portal delays startup here.
    impl_->settings = std::make_unique<DesktopSettings>(QDBusConnection::sessionBus());
    impl_->settings->make_current();
    // Windows compare the new appearance with the one they show.
    impl_->settings->on_appearance_changed([] {
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            QEvent change(QEvent::ThemeChange);
            // sendEvent delivers before it returns and does not take ownership, so the event can
            // live on the stack; postEvent would need one from the heap.
            QCoreApplication::sendEvent(window, &change);
        }
    });
}

QtPlatform::~QtPlatform() = default;

std::shared_ptr<Dispatcher> QtPlatform::dispatcher() { return impl_->dispatcher; }

WallTime QtPlatform::wall_now() const { return std::chrono::system_clock::now(); }

void QtPlatform::run(Fn<void()> on_launched) {
    // Posted rather than called, so that on_launched runs inside the event loop, after any steps
    // posted earlier.
    impl_->dispatcher->post(std::move(on_launched));
    QCoreApplication::exec();
}

void QtPlatform::quit() { QCoreApplication::quit(); }

void QtPlatform::write_clipboard_text(std::string text) {
    QGuiApplication::clipboard()->setText(to_qstring(text), QClipboard::Clipboard);
}

std::optional<std::string> QtPlatform::read_clipboard_text() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    // nullopt means that the clipboard holds no text, for example only an image.
    if (!data || !data->hasText()) return std::nullopt;
    return data->text().toStdString();
}

void QtPlatform::open_url(std::string_view url) {
    QDesktopServices::openUrl(url_to_open(url));
}

void QtPlatform::reveal(const std::filesystem::path& path) {
    // The answer can arrive after the caller's path is gone, so the lambda keeps its own copy of
    // the folder. If the file manager cannot show /a/b.mp4, the folder /a is opened instead.
    show_in_file_manager(QDBusConnection::sessionBus(), path, [folder = path.parent_path()](bool shown) {
        if (!shown) QDesktopServices::openUrl(QUrl::fromLocalFile(to_qstring(folder.string())));
    });
}

void QtPlatform::prompt_for_paths(const PathPromptOptions& options, OneshotSender<PathsAnswer> answer) {
    open_path_panel(options, std::move(answer));
}

void QtPlatform::prompt_for_new_path(const std::filesystem::path& directory, const std::string& suggested_name,
                                     OneshotSender<NewPathAnswer> answer) {
    open_new_path_panel(directory, suggested_name, std::move(answer));
}

Appearance QtPlatform::appearance() const { return impl_->settings->appearance(); }

bool QtPlatform::reduce_motion() const { return impl_->settings->reduce_motion(); }

void QtPlatform::set_reduce_motion_handler(Fn<void()> on_change) {
    impl_->settings->on_reduce_motion_changed(std::move(on_change));
}

WindowButtonLayout QtPlatform::window_button_layout() const { return impl_->settings->button_layout(); }

void QtPlatform::set_window_buttons_handler(Fn<void()> on_change) {
    impl_->settings->on_button_layout_changed(std::move(on_change));
}

std::filesystem::path QtPlatform::standard_folder(StandardFolder folder) const {
    // Also the answer for a value that matches no case.
    QStandardPaths::StandardLocation location = QStandardPaths::HomeLocation;
    switch (folder) {
        case StandardFolder::Home: location = QStandardPaths::HomeLocation; break;
        case StandardFolder::Videos: location = QStandardPaths::MoviesLocation; break;
        case StandardFolder::Pictures: location = QStandardPaths::PicturesLocation; break;
        case StandardFolder::Documents: location = QStandardPaths::DocumentsLocation; break;
        case StandardFolder::Temp: location = QStandardPaths::TempLocation; break;
    }
    // Qt returns an empty string when it cannot determine the location, which gives an empty path.
    return std::filesystem::path(QStandardPaths::writableLocation(location).toStdString());
}

void QtPlatform::set_terminate_handler(Fn<bool()> handler) {
    // The old handling is torn down before the new one is built, so two never exist together; an
    // empty handler just removes it.
    impl_->terminate.reset();
    if (!handler) return;
    impl_->terminate = std::make_unique<TerminateSignals>(std::move(handler), [impl = impl_.get()] {
        // Looked up when the session ends, so set_session_end_handler may be called before or
        // after this one. The raw pointer holds because the Impl owns the object that keeps this
        // lambda.
        if (impl->session_end) impl->session_end();
    });
}

void QtPlatform::set_session_end_handler(Fn<void()> handler) { impl_->session_end = std::move(handler); }

void QtPlatform::set_open_urls_handler(Fn<void(std::vector<std::string>)> handler) {
    impl_->open_urls = std::move(handler);
}

bool QtPlatform::become_single_instance(const std::vector<std::filesystem::path>& paths) {
    const QString socket = instance_socket_path(impl_->app_id.isEmpty() ? QString("lumora") : impl_->app_id);
    std::vector<std::string> urls;
    for (const auto& path : paths) {
        urls.push_back(QUrl::fromLocalFile(to_qstring(path.string())).toString(QUrl::FullyEncoded).toStdString());
    }
    // Tries a running instance before listening. False tells the caller that the other instance
    // has taken the paths over.
    if (forward_to_instance(socket, urls)) return false;
    impl_->instances = std::make_unique<InstanceServer>([this](std::vector<std::string> forwarded) {
        // Looked up at each delivery, so the handler can be set after this call; URLs that arrive
        // while none is set are dropped.
        if (impl_->open_urls) impl_->open_urls(std::move(forwarded));
    });
    // Without the socket this instance runs on its own.
    impl_->instances->listen(socket);
    return true;
}

std::vector<std::string> QtPlatform::preferred_languages() const {
    return language_tags(QLocale::system().uiLanguages());
}

}  // namespace platform::ui

namespace platform::ui {

std::unique_ptr<PlatformWindow> QtPlatform::open_window(const PlatformWindowOptions& options) {
    return open_qt_window(options);
}

}  // namespace platform::ui
