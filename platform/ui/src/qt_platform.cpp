#include "platform/ui/qt_platform.hpp"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QEvent>
#include <QLocale>
#include <QMimeData>
#include <QPalette>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "qt_window.hpp"
#include "thread_pool.hpp"

namespace platform::ui {

namespace {

const QEvent::Type kStepEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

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
        static_cast<StepEvent*>(event)->step();
        return true;
    }
};

class QtDispatcher final : public Dispatcher {
public:
    QtDispatcher() : pool_(std::clamp(std::thread::hardware_concurrency(), 2u, 8u)) {}

    void post(Fn<void()> step) override {
        QCoreApplication::postEvent(&receiver_, new StepEvent(std::move(step)));
    }
    void post_after(Duration delay, Fn<void()> step) override {
        auto shared = std::make_shared<Fn<void()>>(std::move(step));
        auto ms = std::chrono::ceil<std::chrono::milliseconds>(delay);
        QTimer::singleShot(ms, Qt::PreciseTimer, &receiver_, [shared] { (*shared)(); });
    }
    void post_background(Priority priority, Fn<void()> job) override {
        pool_.submit(priority, std::move(job));
    }
    Instant now() const override { return std::chrono::steady_clock::now(); }
    bool is_main_thread() const override { return QThread::currentThread() == receiver_.thread(); }

private:
    StepReceiver receiver_;
    ThreadPool pool_;  // joined before the receiver goes
};

QString to_qstring(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

struct QtPlatform::Impl {
    std::unique_ptr<QApplication> application;  // when none existed
    std::shared_ptr<QtDispatcher> dispatcher;
};

QtPlatform::QtPlatform(int& argc, char** argv) : impl_(std::make_unique<Impl>()) {
    if (!QCoreApplication::instance()) impl_->application = std::make_unique<QApplication>(argc, argv);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    impl_->dispatcher = std::make_shared<QtDispatcher>();
}

QtPlatform::~QtPlatform() = default;

std::shared_ptr<Dispatcher> QtPlatform::dispatcher() { return impl_->dispatcher; }

WallTime QtPlatform::wall_now() const { return std::chrono::system_clock::now(); }

void QtPlatform::run(Fn<void()> on_launched) {
    impl_->dispatcher->post(std::move(on_launched));
    QCoreApplication::exec();
}

void QtPlatform::quit() { QCoreApplication::quit(); }

void QtPlatform::write_clipboard_text(std::string text) {
    QGuiApplication::clipboard()->setText(to_qstring(text), QClipboard::Clipboard);
}

std::optional<std::string> QtPlatform::read_clipboard_text() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data || !data->hasText()) return std::nullopt;
    return data->text().toStdString();
}

void QtPlatform::open_url(std::string_view url) {
    QDesktopServices::openUrl(QUrl(to_qstring(url)));
}

void QtPlatform::reveal(const std::filesystem::path& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(to_qstring(path.parent_path().string())));
}

Appearance QtPlatform::appearance() const {
    if (const char* forced = std::getenv("LUMORA_APPEARANCE")) {
        std::string_view value = forced;
        if (value == "dark") return Appearance::Dark;
        if (value == "light") return Appearance::Light;
    }
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128 ? Appearance::Dark
                                                                                  : Appearance::Light;
}

bool QtPlatform::reduce_motion() const { return false; }

std::vector<std::string> QtPlatform::preferred_languages() const {
    std::vector<std::string> languages;
    for (const QString& tag : QLocale::system().uiLanguages()) {
        languages.push_back(QString(tag).replace('_', '-').toStdString());
    }
    return languages;
}

}  // namespace platform::ui

namespace platform::ui {

std::unique_ptr<PlatformWindow> QtPlatform::open_window(const PlatformWindowOptions& options) {
    return open_qt_window(options);
}

}  // namespace platform::ui
