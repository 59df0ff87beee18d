/*
 * Follows a preference change from the call that makes it to its effects: the installed record,
 * the saved text, observers, window redraws, and global settings such as language and guides.
 * UpdateApp sets up an app with a logging saver, an observer and a window, and its update method
 * runs the loop so the posted save finishes before a test looks. Other tests cover recent colours,
 * guide hints, and the saver with real threads. A record is either the shared ShellPreferences or
 * the fuller Preferences, and a change must keep the kind that was installed.
 */
#include "shell/preference_updates.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/kit/reduce_motion.hpp"
#include "platform/ui/test_app.hpp"
#include "platform/ui/test_window.hpp"
#include "platform/ui/ui.hpp"
#include "shell/reduce_motion.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "ui/theme/recent_colours.hpp"
#include "ui/theme/tip.hpp"

namespace shell {
namespace {

namespace pui = platform::ui;

// Counts the writes, the most that ran at once, and keeps the last text.
struct WriteLog {
    // Guards the counters and the text while writes run. Tests read them without it, so they must
    // do so only when no write is in progress.
    std::mutex mutex;
    int writes = 0;
    int running = 0;
    int most_at_once = 0;
    std::string last;

    // The callback keeps a pointer to this log, so the log must outlive any write the saver makes.
    std::shared_ptr<PreferenceSaver> saver() {
        return std::make_shared<PreferenceSaver>([this](const std::string& text) {
            {
                // The lock is released between entering and leaving the write. Holding it
                // throughout would keep a second writer out, and most_at_once could not rise above
                // 1 even if writes overlapped.
                std::lock_guard lock(mutex);
                most_at_once = std::max(most_at_once, ++running);
            }
            std::this_thread::yield();
            std::lock_guard lock(mutex);
            --running;
            ++writes;
            last = text;
        });
    }
};

struct Blank {
    pui::AnyElement render(pui::Window&, pui::Context<Blank>&) { return pui::div(); }
};

struct UpdateApp {
    pui::TestApp test;
    WriteLog log;
    int notified = 0;
    pui::Subscription observer;
    // Optional because the window can only be opened in the constructor body, after the saver and
    // the record are in place.
    std::optional<pui::TestWindow> window;

    // A null record leaves the app with no preferences installed, which is how tests reach the
    // defaults.
    explicit UpdateApp(std::shared_ptr<const PreferencesRecord> installed) {
        install_preference_saver(log.saver(), test.app());
        if (installed) install_preferences(std::move(installed), test.app());
        observer = test.app().observe_global<PreferencesGlobal>([this](pui::App&) { ++notified; });
        pui::WindowOptions options;
        options.size = {100, 40};
        window.emplace(pui::open_test_window<Blank>(test, options, [](pui::Window&, pui::App& a) {
            return a.new_entity<Blank>([](pui::Context<Blank>&) { return Blank{}; });
        }));
        window->settle();
        test.run_until_parked();
        // Setup may itself notify the observer, so counting starts from zero once everything has
        // settled.
        notified = 0;
    }
    pui::App& app() { return test.app(); }

    void update(const Preferences& next) {
        update_preferences(installed_preferences(app()), std::make_shared<const Preferences>(next),
                           app());
        // Lets the posted save job run, so the write count is final when update returns.
        test.run_until_parked();
    }
};

// Sets the language environment for one scope.
class ScopedLanguages {
  public:
    explicit ScopedLanguages(const char* value) {
        for (const char* name : kNames) {
            // The old value is copied into a string before setenv, which may invalidate the
            // pointer getenv returned.
            const char* old = std::getenv(name);
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            ::setenv(name, value, 1);
        }
    }
    ~ScopedLanguages() {
        for (const auto& [name, value] : saved_) {
            // A variable that wasn't set before is removed again, since an empty value isn't the
            // same as none.
            if (value) {
                ::setenv(name, value->c_str(), 1);
            } else {
                ::unsetenv(name);
            }
        }
    }

  private:
    // All four are set to the same value, so the result doesn't depend on which one is looked at
    // first.
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(PreferenceUpdates, UnchangedRecordDoesNothing) {
    UpdateApp u(std::make_shared<const Preferences>());
    // A new but equal record is passed, so the comparison must go by value, not by pointer.
    u.update(Preferences{});
    EXPECT_EQ(u.log.writes, 0);
    EXPECT_EQ(u.notified, 0);
    EXPECT_FALSE(u.window->frame_requested());
}

TEST(PreferenceUpdates, ShowGuidesAloneSavesNotifiesRedrawsAndSetsTheFlag) {
    UpdateApp u(std::make_shared<const Preferences>());
    // Flag and language start out different from what the new record would give. The flag must
    // then follow the change, while Spanish must stay, because the language preference didn't
    // change.
    ui::set_show_guides(true, u.app());
    ui::set_ui_language(ui::UiLanguage::es);
    // Uses up any redraw already asked for, so the later frame request can only come from the
    // update.
    u.window->settle();
    Preferences next;
    next.show_guides = false;
    u.update(next);
    EXPECT_EQ(u.log.writes, 1);
    EXPECT_EQ(u.log.last, preferences_file_text(next));
    EXPECT_EQ(u.notified, 1);
    EXPECT_TRUE(u.window->frame_requested());
    EXPECT_FALSE(ui::show_guides_enabled(u.app()));
    EXPECT_EQ(ui::ui_language(), ui::UiLanguage::es);
    EXPECT_FALSE(ui::advanced_mode_enabled(u.app()));
    ASSERT_NE(installed_preferences(u.app())->as<Preferences>(), nullptr);
    EXPECT_FALSE(installed_preferences(u.app())->as<Preferences>()->show_guides);
}

TEST(PreferenceUpdates, Language) {
    // With no language chosen, the app falls back to the environment, so going from German to the
    // default must give French.
    ScopedLanguages french("fr_FR.UTF-8");
    Preferences german;
    german.language = ui::UiLanguage::de;
    {
        UpdateApp u(std::make_shared<const Preferences>(german));
        ui::set_ui_language(ui::UiLanguage::de);
        u.update(Preferences{});
        EXPECT_EQ(ui::ui_language(), ui::UiLanguage::fr);
    }
    {
        UpdateApp u(std::make_shared<const Preferences>());
        ui::set_ui_language(ui::UiLanguage::hu);
        Preferences next;
        // Only snap changes here, so Hungarian must stay. Applying the language on every update
        // would replace it with French.
        next.snap = false;
        u.update(next);
        EXPECT_EQ(ui::ui_language(), ui::UiLanguage::hu);
        next.language = static_cast<ui::UiLanguage>(7);
        u.update(next);
        EXPECT_EQ(ui::ui_language(), ui::UiLanguage::ro);
    }
    // The language is set without an app, so it would outlive this test and carry over into later
    // ones.
    ui::set_ui_language(ui::UiLanguage::en);
}

TEST(PreferenceUpdates, ReduceMotionUnderAReducingSystemStaysOn) {
    // The new preference and the desktop both ask for reduced motion, so applying the update must
    // not switch it off.
    UpdateApp u(std::make_shared<const Preferences>());
    u.test.platform().set_reduce_motion(true);
    reduce_motion_enabled(u.app());
    EXPECT_TRUE(platform::kit::reduce_motion(u.app()));
    Preferences next;
    next.reduce_motion = true;
    u.update(next);
    EXPECT_TRUE(platform::kit::reduce_motion(u.app()));
}

TEST(PreferenceUpdates, AdvancedAndDefaults) {
    {
        // With nothing installed, setting the advanced flag creates a ShellPreferences record from
        // the defaults, not a Preferences one.
        UpdateApp u(nullptr);
        EXPECT_EQ(Preferences::global_or_default(u.app()), Preferences{});
        set_advanced_preference(true, u.app());
        u.test.run_until_parked();
        const auto* installed = installed_preferences(u.app())->as<ShellPreferences>();
        ASSERT_NE(installed, nullptr);
        ShellPreferences expected;
        expected.advanced = true;
        EXPECT_EQ(*installed, expected);
        EXPECT_TRUE(ui::advanced_mode_enabled(u.app()));
        EXPECT_EQ(u.log.writes, 1);
        EXPECT_EQ(u.log.last, preferences_file_text(expected));
    }
    {
        ShellPreferences common;
        common.appearance = ui::Appearance::Dark;
        UpdateApp u(std::make_shared<const ShellPreferences>(common));
        // A ShellPreferences record doesn't count as Preferences: the result is plain defaults,
        // and even the dark appearance isn't carried over.
        EXPECT_EQ(Preferences::global_or_default(u.app()), Preferences{});
    }
    {
        Preferences p;
        p.snap = false;
        UpdateApp u(std::make_shared<const Preferences>(p));
        set_advanced_preference(true, u.app());
        // Read without running the loop, so the new record must be installed at once, even though
        // saving it may come later.
        const Preferences now = Preferences::global_or_default(u.app());
        EXPECT_TRUE(now.advanced);
        EXPECT_FALSE(now.snap);
    }
}

// The store reads and replaces the six slots of whichever record is installed, and of a default
// ShellPreferences when there is none.
TEST(RecentColoursStore, WorksOnTheInstalledRecordOrTheDefaults) {
    // Only the first and last slots are filled, so the empty ones between must keep their places
    // instead of being closed up.
    const ui::RecentColours colours{std::array<std::uint8_t, 3>{255, 0, 0},
                                    std::nullopt,
                                    std::nullopt,
                                    std::nullopt,
                                    std::nullopt,
                                    std::array<std::uint8_t, 3>{0, 0, 9}};
    {
        UpdateApp u(nullptr);
        install_recent_colours_store(u.app());
        EXPECT_EQ(ui::load_recent_colours(u.app()), ui::RecentColours{});
        ui::save_recent_colours(colours, u.app());
        u.test.run_until_parked();
        ShellPreferences expected;
        expected.recent_colors = colours;
        const auto* installed = installed_preferences(u.app())->as<ShellPreferences>();
        ASSERT_NE(installed, nullptr);
        EXPECT_EQ(*installed, expected);
        EXPECT_EQ(u.log.last, preferences_file_text(expected));
        EXPECT_EQ(ui::load_recent_colours(u.app()), colours);
    }
    // Runs once for each kind of record, with the same shared fields in both.
    for (const bool shell_record : {false, true}) {
        ShellPreferences common;
        common.recent_colors[2] = std::array<std::uint8_t, 3>{1, 2, 3};
        common.welcomed = true;
        Preferences full = Preferences{}.with_common(common);
        // snap belongs to Preferences alone, so it would return to its default if the store
        // rebuilt the record from the shared fields.
        full.snap = false;
        UpdateApp u(shell_record ? std::shared_ptr<const PreferencesRecord>(
                                       std::make_shared<const ShellPreferences>(common))
                                 : std::make_shared<const Preferences>(full));
        install_recent_colours_store(u.app());
        EXPECT_EQ(ui::load_recent_colours(u.app()), common.recent_colors);
        ui::save_recent_colours(colours, u.app());
        u.test.run_until_parked();
        const auto installed = installed_preferences(u.app());
        EXPECT_EQ(installed->base().recent_colors, colours);
        // Replacing the colours must leave the other shared fields as they were.
        EXPECT_TRUE(installed->base().welcomed);
        if (shell_record) {
            EXPECT_NE(installed->as<ShellPreferences>(), nullptr);
        } else {
            ASSERT_NE(installed->as<Preferences>(), nullptr);
            EXPECT_FALSE(installed->as<Preferences>()->snap);
        }
        EXPECT_EQ(u.log.writes, 1);
    }
}

TEST(GuideHints, DismissAndTarget) {
    pui::TestApp test;
    int notified = 0;
    auto observer = test.app().observe_global<GuideHintGlobal>([&](pui::App&) { ++notified; });
    // Dismissing when there is no hint must neither create the global nor notify anyone.
    dismiss_guide_hint(test.app());
    test.run_until_parked();
    EXPECT_EQ(notified, 0);
    EXPECT_FALSE(test.app().has_global<GuideHintGlobal>());
    test.app().set_global(GuideHintGlobal{GuideHint{"trim", "timeline"}});
    test.run_until_parked();
    // Setting the global may notify the observer too, so the count restarts before the dismissal.
    notified = 0;
    EXPECT_EQ(guide_hint_target(test.app()), "timeline");
    dismiss_guide_hint(test.app());
    test.run_until_parked();
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(guide_hint_target(test.app()), std::nullopt);
    dismiss_guide_hint(test.app());
    test.run_until_parked();
    EXPECT_EQ(notified, 1);
}

TEST(PreferenceUpdates, FlushWritesAChangeMadeJustBeforeQuitting) {
    UpdateApp u(std::make_shared<const Preferences>());
    Preferences next;
    next.linked = false;
    // Calls update_preferences directly, because u.update would run the loop and finish the save
    // before flush is tried.
    update_preferences(installed_preferences(u.app()), std::make_shared<const Preferences>(next),
                       u.app());
    EXPECT_EQ(u.log.writes, 0);
    EXPECT_TRUE(flush_preference_saves(u.app()));
    EXPECT_EQ(u.log.writes, 1);
    EXPECT_EQ(u.log.last, preferences_file_text(next));
    u.test.run_until_parked();  // the job finds nothing left
    EXPECT_EQ(u.log.writes, 1);
}

// Saves 100 texts while each posted job gets its own thread. The saver may skip texts that a newer
// one has replaced, so 1 to 100 writes are allowed, but they must not overlap and the last must
// hold the final text.
TEST(PreferenceSaver, QuickTogglesNeverOverlapAndEndWithTheLast) {
    WriteLog log;
    auto saver = log.saver();
    std::mutex threads_mutex;
    std::vector<std::thread> threads;
    const PreferenceSaver::Post post = [&](std::function<void()> job) {
        // Guards the thread list in case the saver posts from more than one thread.
        std::lock_guard lock(threads_mutex);
        threads.emplace_back(std::move(job));
    };
    Preferences p;
    for (int i = 0; i < 100; ++i) {
        p.snap = !p.snap;
        // snap alone would switch between two texts. The loop number makes all 100 different, so
        // only a write of the last one, with 99, can match at the end.
        p.sequence_preset = static_cast<std::uint64_t>(i);
        saver->save(preferences_file_text(p), post);
    }
    EXPECT_TRUE(saver->flush(std::chrono::minutes(1)));
    {
        std::lock_guard lock(threads_mutex);
        // Destroying a std::thread that hasn't been joined ends the program, and joining also
        // makes sure no job is still touching the log when it is read below.
        for (auto& thread : threads) thread.join();
    }
    EXPECT_EQ(log.most_at_once, 1);
    EXPECT_GE(log.writes, 1);
    EXPECT_LE(log.writes, 100);
    EXPECT_EQ(log.last, preferences_file_text(p));
}

}  // namespace
}  // namespace shell
