// The C locale's numbers once Qt's application started on a desktop with a decimal comma.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "platform/ui/qt_platform.hpp"
#include "platform/ui/test_app.hpp"

namespace platform::ui {
namespace {

// Starts Qt through `start` under a German desktop; exits 0 when numbers read and write with a
// point while the desktop's text categories stay.
[[noreturn]] void start_under_a_comma_locale(const std::function<void()>& start) {
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    start();
    const char* ctype = std::setlocale(LC_CTYPE, nullptr);
    if (ctype == nullptr || std::strncmp(ctype, "de_DE", 5) != 0) std::_Exit(2);
    if (std::strcmp(std::localeconv()->decimal_point, ".") != 0) std::_Exit(3);
    if (std::strtod("0.5", nullptr) != 0.5) std::_Exit(4);
    std::_Exit(0);
}

TEST(QtNumericLocaleDeathTest, NumbersKeepTheirPointUnderACommaDesktop) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static int argc = 1;
    static char name[] = "platform_ui_tests";
    static char* argv[] = {name, nullptr};
    const struct {
        const char* name;
        std::function<void()> start;
    } starters[] = {
        {"the program's platform",
         [] { static QtPlatform platform(argc, argv, "org.lumora.tests"); }},
        {"the tests' application", [] { static TestApp app; }},
    };
    for (const auto& starter : starters) {
        EXPECT_EXIT(start_under_a_comma_locale(starter.start), ::testing::ExitedWithCode(0), "")
            << starter.name;
    }
}

}  // namespace
}  // namespace platform::ui
