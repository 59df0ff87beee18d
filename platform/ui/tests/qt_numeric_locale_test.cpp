// The C locale's numbers once the Qt platform started on a desktop with a decimal comma.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/ui/qt_platform.hpp"

namespace platform::ui {
namespace {

// Exits 0 when numbers read and write with a point while the desktop's text categories stay.
[[noreturn]] void start_under_a_comma_locale() {
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    static int argc = 1;
    static char name[] = "platform_ui_tests";
    static char* argv[] = {name, nullptr};
    const auto platform = std::make_unique<QtPlatform>(argc, argv, "org.lumora.tests");
    const char* ctype = std::setlocale(LC_CTYPE, nullptr);
    if (ctype == nullptr || std::strncmp(ctype, "de_DE", 5) != 0) std::_Exit(2);
    if (std::strcmp(std::localeconv()->decimal_point, ".") != 0) std::_Exit(3);
    if (std::strtod("0.5", nullptr) != 0.5) std::_Exit(4);
    std::_Exit(0);
}

TEST(QtPlatformDeathTest, NumbersKeepTheirPointUnderACommaDesktop) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(start_under_a_comma_locale(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform::ui
