/*
 * Tests that work handed to the editor runs only while both its editor and its window exist, and
 * is otherwise dropped with its captures released. A parameterised test takes three routes, an
 * explicit target, the stored target and the AI link, through each mix of live and gone. The tests
 * after it cover when deferred work runs, what happens with no stored editor, and the answer an AI
 * caller gets when the window has closed. The death tests show the two misuses that end the
 * program: running a continuation twice, and running one inside the editor's own update.
 */
#include <gtest/gtest.h>

#include <memory>

#include "base/testing/log_capture.hpp"
#include "editor_window_fixture.hpp"
#include "platform/ui/div.hpp"
#include "vantor_app/ai/ai_editor.hpp"
#include "vantor_app/editor/state/continuations.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;
using testing::EditorWindow;

// Root view of the second window, which exists only to be closed and needs no editor.
struct Blank {
    pui::AnyElement render(pui::Window&, pui::Context<Blank>&) { return pui::div().size_full(); }
};

enum class Variant { Deferred, DeferredToStored, AiLink };

struct Case {
    Variant variant;
    bool editor_alive;
    bool window_open;
};

// Editor gone: a released editor entity as the target's (or stored) editor. Window closed: a
// second window, opened and closed, as the target's window.
class ContinuationRoute : public ::testing::TestWithParam<Case> {};

TEST_P(ContinuationRoute, RunsOnlyWithItsEditorAndWindowAndDropsWhatItHeldQuietly) {
    const Case c = GetParam();
    EditorWindow w;
    EditorWindowGlobal target = w.global();
    if (!c.editor_alive) {
        // other goes out of scope with this block, so the weak handle kept in the target refers to
        // a released entity, while the editor of w stays alive.
        auto other = w.app().new_entity<Editor>([](pui::Context<Editor>&) { return Editor{}; });
        target.editor = other.downgrade();
    }
    if (!c.window_open) {
        auto closed = w.app().open_window<Blank>({}, [](pui::Window&, pui::App& a) {
            return a.new_entity<Blank>([](auto&) { return Blank{}; });
        });
        target.window = *closed;
        // Only the second window closes; its handle stays in the target, and the window of w
        // remains open.
        w.app().close_window(closed->id());
    }
    // Deferred leaves the globals pointing at the live editor and window of w, so a route that
    // wrongly fell back to them would run the step and fail the test.
    if (c.variant != Variant::Deferred) {
        w.app().set_global(target);
        w.app().set_global(shell::MainWindow{target.window});
    }

    base::test::LogCapture log;
    auto held = std::make_shared<int>(0);
    bool ran = false;
    // step captures held by reference and the lambda it returns captures it by value. Only a
    // continuation therefore raises the use count, and it must be back at 1 once the work has run
    // or been dropped.
    auto step = [&ran, &held] {
        return [&ran, held](EditorCx& cx) {
            ran = true;
            EXPECT_EQ(cx.editor.next_document_id, 1u);
        };
    };
    switch (c.variant) {
        case Variant::Deferred:
            defer_to_editor_window(w.app(), target, step());
            break;
        case Variant::DeferredToStored:
            defer_to_editor_window(w.app(), std::nullopt, step());
            break;
        case Variant::AiLink: {
            // The link reports at once whether the call ran, so its result is checked here; the
            // deferred routes can be judged only after the app is parked.
            const auto link = w.app().global<ai::EditorLinkGlobal>().link;
            EXPECT_EQ(link->update(w.app(),
                                   [inner = step()](ai::AiEditor& editor, pui::App&) mutable {
                                       // The cast down is valid only because the link passes an
                                       // EditorCx as the AiEditor.
                                       inner(static_cast<EditorCx&>(editor));
                                   }),
                      c.editor_alive && c.window_open);
            break;
        }
    }
    w.test.run_until_parked();
    EXPECT_EQ(ran, c.editor_alive && c.window_open);
    EXPECT_EQ(held.use_count(), 1) << "the captures are released";
    // Dropping work is an expected outcome, so a single log record of any level fails the case.
    for (const auto& record : log.records()) ADD_FAILURE() << record.target << ": " << record.text;
}

INSTANTIATE_TEST_SUITE_P(
    Continuations, ContinuationRoute,
    ::testing::Values(Case{Variant::Deferred, true, true}, Case{Variant::Deferred, false, true},
                      Case{Variant::Deferred, true, false}, Case{Variant::Deferred, false, false},
                      Case{Variant::DeferredToStored, true, true},
                      Case{Variant::DeferredToStored, false, true},
                      Case{Variant::DeferredToStored, true, false},
                      Case{Variant::DeferredToStored, false, false},
                      Case{Variant::AiLink, true, true}, Case{Variant::AiLink, false, true},
                      Case{Variant::AiLink, true, false}, Case{Variant::AiLink, false, false}));

// Nothing may run inside the update, where the editor could be in use. The work runs as the update
// ends, with no need to park the app first.
TEST(Continuations, WaitForTheCurrentUpdateToEnd) {
    EditorWindow w;
    bool ran = false;
    w.app().update([&](pui::App& app) {
        defer_to_editor_window(app, std::nullopt, [&](EditorCx&) { ran = true; });
        EXPECT_FALSE(ran);
    });
    EXPECT_TRUE(ran);
}

// A bare TestApp has no editor window, so there is no stored target to find.
TEST(Continuations, WithoutAStoredEditorAreDropped) {
    pui::TestApp test;
    auto held = std::make_shared<int>(0);
    defer_to_editor_window(test.app(), std::nullopt, [held](EditorCx&) { FAIL(); });
    test.run_until_parked();
    EXPECT_EQ(held.use_count(), 1);
}

TEST(Continuations, AnAiCallWhoseWindowClosedAnswersCancelled) {
    EditorWindow w;
    // The request moves into the callback. When the link refuses the call, the callback is
    // destroyed with the request unanswered, and the waiting side receives an error instead of
    // waiting on.
    auto [request, reply] = shell::ai::make_pending_ai_request();
    w.app().close_window(w.window->handle().id());
    const auto link = w.app().global<ai::EditorLinkGlobal>().link;
    EXPECT_FALSE(
        link->update(w.app(), [request = std::move(request)](ai::AiEditor&, pui::App&) {}));
    const auto answer = reply.try_recv();
    // Two layers are checked: first that an answer has arrived, then that it is an error.
    ASSERT_TRUE(answer);
    ASSERT_FALSE(*answer);
    EXPECT_EQ(answer->error().message, shell::ai::kUnfinishedRequestMessage);
}

using ContinuationsDeathTest = ::testing::Test;

TEST_F(ContinuationsDeathTest, ASecondRunEndsTheProgram) {
    EditorWindow w;
    // The name given here is the one the fatal message repeats, which tells which continuation ran
    // twice.
    EditorContinuation continuation("open_system_paths", std::nullopt, [](EditorCx&) {});
    EXPECT_TRUE(continuation(w.app()));
    EXPECT_DEATH((void)continuation(w.app()),
                 "an editor continuation ran twice: open_system_paths");
}

// w.run already holds the editor's update, and calling a continuation directly starts a second
// one. Code inside an update has to go through defer_to_editor_window.
TEST_F(ContinuationsDeathTest, AnUpdateInsideTheEditorsOwnEndsTheProgram) {
    EditorWindow w;
    EXPECT_DEATH(w.run([&](EditorCx& cx) {
        (void)EditorContinuation("inner", std::nullopt, [](EditorCx&) {})(cx.app());
    }),
                 "re-entrant update of entity");
}

}  // namespace
}  // namespace vantor_app::editor
