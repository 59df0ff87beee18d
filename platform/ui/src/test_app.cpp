#include "platform/ui/test_app.hpp"

#include <QApplication>

#include "qt_numeric_locale.hpp"

namespace platform::ui {

namespace {

// Text shaping needs a Qt application object; the tests share one for the whole process,
// as Qt allows only one.
void ensure_qt_application() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "lumora-test";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    (void)application;
    use_c_numbers();
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

}  // namespace

TestApp::TestApp(std::uint64_t seed, std::unique_ptr<AssetSource> assets) {
    ensure_qt_application();
    auto platform = std::make_unique<TestPlatform>(seed);
    platform_ = platform.get();
    app_ = std::make_unique<Application>(std::move(platform), std::move(assets));
}

}  // namespace platform::ui
