#include "platform/ui/test_app.hpp"

#include <QApplication>
#include <atomic>

#include "qt_numeric_locale.hpp"

namespace platform::ui {

namespace {

// The Qt application the first TestApp made (text shaping needs one); the tests share it, as
// Qt allows only one at a time.
QApplication* shared_application = nullptr;
std::atomic<int> live_test_apps{0};

void ensure_qt_application() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "lumora-test";
    static char* argv[] = {name, nullptr};
    shared_application = new QApplication(argc, argv);
    use_c_numbers();
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

}  // namespace

TestApp::TestApp(std::uint64_t seed, std::unique_ptr<AssetSource> assets) {
    ensure_qt_application();
    ++live_test_apps;
    auto platform = std::make_unique<TestPlatform>(seed);
    platform_ = platform.get();
    app_ = std::make_unique<Application>(std::move(platform), std::move(assets));
}

TestApp::~TestApp() {
    app_.reset();
    --live_test_apps;
}

bool end_shared_qt_application() {
    if (!shared_application || live_test_apps > 0 ||
        QCoreApplication::instance() != shared_application)
        return false;
    delete shared_application;
    shared_application = nullptr;
    return true;
}

}  // namespace platform::ui
