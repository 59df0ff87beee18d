#include <gtest/gtest.h>

#include <chrono>

#include "base/testing/log_capture.hpp"
#include "editor_window_fixture.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/test_app.hpp"
#include "platform/ui/test_window.hpp"
#include "ui/widgets/tour.hpp"
#include "vantor_app/editor/state/editor.hpp"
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

// The named elements of a dump (those with an accessible label), with their bounds.
void named_elements(const base::JsonValue& node,
                    std::vector<std::pair<std::string, pui::Bounds>>& out) {
    const base::JsonObject* o = node.as_object();
    if (!o) return;
    const auto label = pui::dump_accessible_text(o, "label");
    const base::JsonValue* bounds = o->find("bounds");
    const base::JsonValue* id = o->find("id");
    const bool ring = id && id->as_string() && id->as_string()->ends_with("tour-ring");
    if (!ring && label && !label->empty() && bounds && bounds->as_array() &&
        bounds->as_array()->size() == 4) {
        const auto& b = *bounds->as_array();
        out.push_back({*label,
                       {{float(*b[0].as_double()), float(*b[1].as_double())},
                        {float(*b[2].as_double()), float(*b[3].as_double())}}});
    }
    if (const base::JsonValue* children = o->find("children"); children && children->as_array())
        for (const base::JsonValue& child : *children->as_array()) named_elements(child, out);
}

// Every guide's "Show me", in the real window: the sample opens and the coach mark rings its
// guide's own control, inside the window, and that control is one a screen reader names (an
// element with an accessible label filling the ring). "Play" and "Export" pointed nowhere and
// "Split at Playhead" rang the whole tool row.
TEST(LearnDemo, EveryGuidesMarkRingsItsOwnNamedControl) {
    for (const GuideRow& row : kGuideRows) {
        SCOPED_TRACE(std::string(row.id));
        editor::testing::EditorWindow w({}, true);
        w.window->resize({1280, 800});
        w.window->settle();
        base::test::LogCapture log;
        open_sample_project(row.demo, w.window->window(), w.app());
        const auto& tour = w.app().read(w.editor().tour);
        for (int i = 0; i < 200 && !tour.running(); ++i) {
            w.test.advance_clock(50ms);
            w.test.run_until_parked();
            w.window->settle();
        }
        w.test.advance_clock(1s);  // the card has slid into its place
        w.window->settle();
        ASSERT_TRUE(tour.running()) << "the mark was skipped";
        for (const auto& record : log.records())
            EXPECT_LT(record.level, spdlog::level::warn) << record.text;
        EXPECT_EQ(tour.steps[0].anchor, row.demo.target);
        const auto ring = ui::components::tour::find_tour_anchor(std::string(row.demo.target),
                                                                 w.window->window().id(), w.app());
        ASSERT_TRUE(ring);
        const pui::Size window = w.window->window().viewport_size();
        EXPECT_GE(ring->origin.x, 0);
        EXPECT_GE(ring->origin.y, 0);
        EXPECT_LE(ring->origin.x + ring->size.width, window.width);
        EXPECT_LE(ring->origin.y + ring->size.height, window.height);
        std::vector<std::pair<std::string, pui::Bounds>> named;
        named_elements(w.window->dump(), named);
        const auto fills = [&](const pui::Bounds& b) {
            return b.origin.x >= ring->origin.x - 1 && b.origin.y >= ring->origin.y - 1 &&
                   b.origin.x + b.size.width <= ring->origin.x + ring->size.width + 1 &&
                   b.origin.y + b.size.height <= ring->origin.y + ring->size.height + 1 &&
                   b.size.width * b.size.height >= 0.6f * ring->size.width * ring->size.height;
        };
        const auto control =
            std::ranges::find_if(named, [&](const auto& n) { return fills(n.second); });
        EXPECT_NE(control, named.end()) << "no named element fills the ring";
        if (row.id == "cut") {
            ASSERT_NE(control, named.end());
            EXPECT_EQ(control->first, "Split at Playhead");
        }
    }
}

}  // namespace
}  // namespace vantor_app::learn
