#pragma once
// Running a test under a desktop locale, set the way Qt sets it at start: setlocale(LC_ALL, …)
// for the whole process, restored afterwards.

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace base::test {

// Desktop locales whose decimal separator is a comma (scripts/setup.sh generates them), and the
// C locale beside them.
inline constexpr const char* kDesktopLocales[] = {"C", "de_DE.UTF-8", "hu_HU.UTF-8"};

class DesktopLocale {
  public:
    explicit DesktopLocale(const char* name) {
        if (const char* old = std::setlocale(LC_ALL, nullptr)) old_ = old;
        if (std::setlocale(LC_ALL, name) == nullptr)
            ADD_FAILURE() << "the locale " << name << " is not installed: run scripts/setup.sh";
    }
    ~DesktopLocale() { std::setlocale(LC_ALL, old_.c_str()); }
    DesktopLocale(const DesktopLocale&) = delete;
    DesktopLocale& operator=(const DesktopLocale&) = delete;

  private:
    std::string old_ = "C";
};

}  // namespace base::test
