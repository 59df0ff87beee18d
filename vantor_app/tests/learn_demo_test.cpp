#include <gtest/gtest.h>

#include <chrono>

#include "base/testing/log_capture.hpp"
#include "editor_window_fixture.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/test_app.hpp"
#include "vantor_app/learn/guide_demo.hpp"

namespace vantor_app::learn {
namespace {

namespace pui = platform::ui;
using namespace std::chrono_literals;

struct Wait {
    pui::TestApp test;
    int checks = 0;
    std::vector<pui::Duration> marks;  // when the mark started, from the start

    // Counts one project more from the `rises_at`th check on; none from `gone_at` on.
    void run(std::optional<int> rises_at, std::optional<int> gone_at = std::nullopt) {
        DemoWait wait;
        wait.before = 1;
        wait.open_projects = [this, rises_at, gone_at](pui::App&) -> std::optional<std::size_t> {
            ++checks;
            if (gone_at && checks >= *gone_at) return std::nullopt;
            return rises_at && checks >= *rises_at ? 2 : 1;
        };
        wait.start_mark = [this, start = test.app().now()](pui::App& a) {
            marks.push_back(a.now() - start);
        };
        test.app()
            .spawn([wait = std::move(wait)](pui::AsyncApp app) mutable {
                return guide_demo_task(std::move(wait), std::move(app));
            })
            .detach();
        for (int step = 0; step < 120; ++step) {
            test.advance_clock(10ms);
            test.run_until_parked();
        }
    }
};

TEST(LearnDemo, TheMarkFollowsTheNewProject) {
    Wait wait;
    wait.run(3);
    ASSERT_EQ(wait.marks.size(), 1u);
    EXPECT_EQ(wait.marks[0], 150ms);
    EXPECT_EQ(wait.checks, 3);
}

TEST(LearnDemo, WithoutANewProjectTheMarkComesAfterTheLastCheck) {
    Wait wait;
    wait.run(std::nullopt);
    EXPECT_TRUE(wait.marks.empty());  // 1.2 s: still waiting
    for (int step = 0; step < 400; ++step) {
        wait.test.advance_clock(10ms);
        wait.test.run_until_parked();
    }
    ASSERT_EQ(wait.marks.size(), 1u);
    EXPECT_EQ(wait.marks[0], 5000ms);
    EXPECT_EQ(wait.checks, 100);
}

TEST(LearnDemo, AGoneEditorRunsNothing) {
    Wait wait;
    wait.run(std::nullopt, 2);
    EXPECT_TRUE(wait.marks.empty());
    EXPECT_EQ(wait.checks, 2);
}

struct Blank {
    pui::AnyElement render(pui::Window&, pui::Context<Blank>&) { return pui::div(); }
};

TEST(LearnDemo, NoEditorWindowDoesNothingAtAll) {
    pui::TestApp test;
    base::test::LogCapture log;
    shell::set_app(shell::lumora_identity());
    auto window = pui::open_test_window<Blank>(test, {}, [](pui::Window&, pui::App& a) {
        return a.new_entity<Blank>([](pui::Context<Blank>&) { return Blank{}; });
    });
    open_sample_project(kGuideRows[5].demo, window.window(), test.app());
    test.advance_clock(6s);
    test.run_until_parked();
    EXPECT_TRUE(log.records().empty());
}

TEST(LearnDemo, AMissingSampleIsLogged) {
    editor::testing::EditorWindow w;
    base::test::LogCapture log;
    GuideDemo demo = kGuideRows[5].demo;
    demo.sample = "nowhere";
    open_sample_project(demo, w.window->window(), w.app());
    const auto records = log.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].target, "shell::learn");
    EXPECT_EQ(records[0].text, "no sample nowhere");
    EXPECT_EQ(records[0].level, spdlog::level::warn);
}

}  // namespace
}  // namespace vantor_app::learn
