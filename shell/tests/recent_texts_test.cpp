/*
 * Checks the extension label and the date text of recent entries. A table of paths drives the
 * first check, and a table of moments drives the second, each moment read in a given time zone and
 * UI language. Every date text is compared twice: with a literal and with a line printed by a
 * Python script. The script receives all the rows in one go and must answer in the same order, one
 * line per row. Zone and language are process-wide, so each row sets them and puts them back
 * before the next.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sstream>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "shell/home/recent_cards.hpp"
#include "ui/i18n/language.hpp"

namespace shell::home {
namespace {

TEST(RecentTexts, Extensions) {
    struct Row {
        const char* path;
        const char* label;
    };
    // Only the last suffix counts, so "archive.tar.gz" gives "GZ". A leading dot alone, a trailing
    // dot and a byte that is not UTF-8 all give an empty label. Upper-casing may lengthen the
    // text: "straße" becomes "STRASSE".
    for (const Row row : {Row{"/a/archive.tar.gz", "GZ"}, Row{"/a/.bashrc", ""}, Row{"/a/x.", ""},
                          Row{"..", ""}, Row{"/a/a.straße", "STRASSE"}, Row{"/a/Film.MoV", "MOV"},
                          Row{"/a/noext", ""}, Row{"/a/b/", ""}, Row{"/a/x.\xff", ""}}) {
        EXPECT_EQ(file_extension_label(row.path), row.label) << row.path;
    }
}

// Sets TZ for one scope.
class ScopedZone {
  public:
    explicit ScopedZone(const char* zone) {
        // The value is copied at once, because the setenv below may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv("TZ")) old_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedZone() {
        if (old_) {
            ::setenv("TZ", old_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

  private:
    // Empty means TZ was not set at all, so the destructor removes the variable instead of setting
    // it.
    std::optional<std::string> old_;
};

std::time_t utc(int year, int month, int day, int hour, int minute) {
    // timegm reads the fields as UTC whatever TZ says, so the rows can be built before any zone is
    // set. Years count from 1900 and months from 0: January 2026 is stored as 126 and 0.
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    return ::timegm(&t);
}

struct DateRow {
    const char* zone;
    std::time_t then;
    std::time_t now;
    ui::UiLanguage language;
    const char* expected;  // also checked against the reference
};

// Days are told apart by the local calendar, not by elapsed hours. In the first row 22:59 UTC is
// 23:59 in Budapest and 23:01 UTC is already 00:01 the next day, so two minutes make a
// "Yesterday".
TEST(RecentTexts, DatesAgainstPythonsCalendar) {
    using ui::UiLanguage;
    // Budapest is UTC+1 in winter, UTC+2 in summer (from the last Sunday of March).
    const std::vector<DateRow> rows{
        {"Europe/Budapest", utc(2026, 1, 14, 22, 59), utc(2026, 1, 14, 23, 1), UiLanguage::en,
         "Yesterday, 23:59"},
        {"Europe/Budapest", utc(2026, 1, 14, 22, 59), utc(2026, 1, 16, 23, 1), UiLanguage::en,
         "14 Jan"},
        {"Europe/Budapest", utc(2025, 12, 31, 12, 0), utc(2026, 1, 1, 9, 0), UiLanguage::en,
         "Yesterday, 13:00"},
        {"Europe/Budapest", utc(2024, 6, 3, 8, 0), utc(2026, 1, 1, 9, 0), UiLanguage::en,
         "3 Jun 2024"},
        {"Europe/Budapest", utc(2026, 3, 28, 22, 30), utc(2026, 3, 29, 21, 30), UiLanguage::en,
         "Yesterday, 23:30"},
        {"Europe/Budapest", utc(2026, 3, 29, 1, 30), utc(2026, 3, 29, 21, 30), UiLanguage::en,
         "Today, 03:30"},
        {"Europe/Budapest", utc(2026, 10, 25, 0, 30), utc(2026, 10, 25, 22, 59), UiLanguage::en,
         "Today, 02:30"},
        {"Europe/Budapest", utc(2026, 5, 4, 10, 0), utc(2026, 5, 1, 10, 0), UiLanguage::en,
         "4 May"},
        {"Europe/Budapest", utc(2026, 5, 4, 10, 0), utc(2026, 5, 9, 10, 0), UiLanguage::hu,
         "máj. 4."},
        {"Europe/Budapest", utc(2025, 5, 4, 10, 0), utc(2026, 5, 9, 10, 0), UiLanguage::hu,
         "2025. máj. 4."},
        {"UTC", utc(2026, 1, 14, 23, 59), utc(2026, 1, 15, 0, 1), UiLanguage::en,
         "Yesterday, 23:59"},
        {"UTC", utc(2026, 2, 28, 12, 0), utc(2026, 3, 1, 12, 0), UiLanguage::en,
         "Yesterday, 12:00"},
        {"UTC", utc(2024, 2, 28, 12, 0), utc(2024, 3, 1, 12, 0), UiLanguage::en, "28 Feb"},
        {"UTC", utc(2026, 7, 9, 7, 5), utc(2026, 7, 9, 7, 6), UiLanguage::en, "Today, 07:05"},
    };
    std::ostringstream input;
    for (const DateRow& row : rows)
        input << row.zone << ' ' << row.then << ' ' << row.now << ' '
              << (row.language == UiLanguage::hu ? "hu" : "en") << '\n';
    base::test::ScratchDir dir;
    base::test::write_file(dir / "rows", input.str());
    const auto run =
        base::test::run_command(std::string(LUMORA_PYTHON) + " '" + LUMORA_TEST_DATA +
                                "/recent_dates.py' < '" + (dir / "rows").string() + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    std::istringstream lines(run.output);
    for (const DateRow& row : rows) {
        std::string reference;
        ASSERT_TRUE(std::getline(lines, reference));
        ScopedZone zone(row.zone);
        ui::set_ui_language(row.language);
        const auto text = recent_date_text(FileState::modified(row.then, 0),
                                           std::chrono::system_clock::from_time_t(row.now));
        // Back to English before the assertions: a failing ASSERT leaves the test at once, and
        // later tests would otherwise run in Hungarian.
        ui::set_ui_language(ui::UiLanguage::en);
        ASSERT_TRUE(text);
        EXPECT_EQ(*text, row.expected);
        EXPECT_EQ(*text, reference) << row.zone << " " << row.then << " " << row.now;
    }
}

TEST(RecentTexts, NoDateWithoutATime) {
    const auto now = std::chrono::system_clock::now();
    EXPECT_FALSE(recent_date_text(FileState::pending(), now));
    EXPECT_FALSE(recent_date_text(FileState::unknown(), now));
    EXPECT_FALSE(recent_date_text(FileState::missing(), now));
}

}  // namespace
}  // namespace shell::home
