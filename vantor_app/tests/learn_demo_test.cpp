#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "base/testing/log_capture.hpp"
#include "base/testing/scratch_dir.hpp"
#include "editor_files_fixture.hpp"
#include "editor_window_fixture.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/test_app.hpp"
#include "platform/ui/test_window.hpp"
#include "shell/home/sample_copy.hpp"
#include "ui/widgets/tour.hpp"
#include "vantor_app/editor/commands/history_commands.hpp"
#include "vantor_app/editor/state/editor.hpp"
#include "vantor_app/learn/guide_demo.hpp"

namespace vantor_app::learn {
namespace {

namespace fs = std::filesystem;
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

// The learner's side of "Show me": the guide's button, then waiting until its mark rings the
// guide's control, then Escape.
struct Learner {
    editor::testing::FilesWindow f;

    void show_me(std::string_view guide) {
        SCOPED_TRACE(std::string(guide));
        const GuideRow& row = *std::ranges::find(kGuideRows, guide, &GuideRow::id);
        open_sample_project(row.demo, f.w.window->window(), f.w.app());
        const auto& tour = f.w.app().read(f.w.editor().tour);
        for (int i = 0; i < 200 && !tour.running(); ++i) {
            f.w.test.advance_clock(50ms);
            f.w.test.run_until_parked();
            f.w.window->settle();
        }
        ASSERT_TRUE(tour.running());
        EXPECT_EQ(tour.steps[0].anchor, row.demo.target);
        ASSERT_TRUE(f.w.window->simulate_keystrokes("escape"));
        f.w.test.run_until_parked();
        f.w.window->settle();
        EXPECT_FALSE(tour.running()) << "Escape left the mark";
    }

    std::vector<fs::path> tab_files() {
        std::vector<fs::path> files;
        for (const editor::OpenDocument& tab : f.w.editor().tabs)
            files.push_back(tab.path.value_or("(none)").lexically_relative(samples()));
        return files;
    }
    std::size_t active() { return f.w.editor().active_tab.value_or(99); }
    std::size_t media(std::size_t tab) {
        return f.w.editor().tabs[tab].project().timeline.media->size();
    }
    fs::path samples() { return *shell::home::samples_folder(); }
};

const fs::path kTrip = "A day outdoors/A day outdoors.vproj";
const fs::path kTrip2 = "A day outdoors 2/A day outdoors.vproj";
const fs::path kShort = "Vertical short/Vertical short.vproj";

// "Show me" again, or for another guide of the same practice file, puts the tab of that file
// back in view instead of opening one more copy of it; the interview guides import their film
// into the project in view once. A practice project the film joined is no longer as it came.
TEST(LearnDemo, ShowMeBringsBackTheTabOfItsPracticeFile) {
    Learner l;
    l.show_me("cut");
    l.show_me("cut");
    l.show_me("colour");
    EXPECT_EQ(l.tab_files(), std::vector<fs::path>{kTrip});
    l.show_me("vertical");
    EXPECT_EQ(l.tab_files(), (std::vector<fs::path>{kTrip, kShort}));
    EXPECT_EQ(l.active(), 1u);
    l.show_me("speed");
    EXPECT_EQ(l.tab_files(), (std::vector<fs::path>{kTrip, kShort}));
    EXPECT_EQ(l.active(), 0u);
    const std::size_t media = l.media(0);
    l.show_me("captions");
    EXPECT_EQ(l.media(0), media + 1);
    l.show_me("vertical");
    EXPECT_EQ(l.active(), 1u);
    l.show_me("words");  // the tab holding the film comes back; the film is not imported again
    EXPECT_EQ(l.active(), 0u);
    EXPECT_EQ(l.media(0), media + 1);
    EXPECT_EQ(l.media(1), 3u);
    EXPECT_FALSE(fs::exists(l.samples() / "Short interview 2.mp4"));
    l.show_me("volume");
    EXPECT_EQ(l.tab_files(), (std::vector<fs::path>{kTrip, kShort, kTrip2}));
    EXPECT_EQ(l.active(), 2u);
}

// A practice tab whose project was changed keeps its changes, and the guide gets a fresh copy in
// a tab of its own, which the next "Show me" then uses; a change undone leaves it as it came.
TEST(LearnDemo, AChangedPracticeTabStaysAsItIsAndTheGuideGetsAFreshCopy) {
    const struct {
        const char* name;
        std::function<void(Learner&)> change;
        std::vector<fs::path> tabs;
    } cases[]{
        {"no change", [](Learner&) {}, {kTrip}},
        {"an edit",
         [](Learner& l) { l.f.edit(l.f.w.editor().tabs[0].document_id); },
         {kTrip, kTrip2}},
        {"an edit undone",
         [](Learner& l) {
             l.f.edit(l.f.w.editor().tabs[0].document_id);
             l.f.w.run([](editor::EditorCx& cx) { editor::on_undo(cx); });
         },
         {kTrip}},
        {"the file changed on disk",
         [](Learner& l) { base::test::write_file(l.samples() / kTrip, "other"); },
         {kTrip, kTrip2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Learner l;
        l.show_me("cut");
        c.change(l);
        const bool clean = l.f.w.editor().tabs[0].clean();
        l.show_me("export");
        EXPECT_EQ(l.tab_files(), c.tabs);
        EXPECT_EQ(l.active(), c.tabs.size() - 1);
        EXPECT_EQ(l.f.w.editor().tabs[0].clean(), clean);
        l.show_me("titles");
        EXPECT_EQ(l.tab_files(), c.tabs);
        EXPECT_EQ(l.active(), c.tabs.size() - 1);
    }
}

}  // namespace
}  // namespace vantor_app::learn
