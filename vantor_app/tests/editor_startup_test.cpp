/*
 * Checks the order in which the editor opens things when it starts: the files it was given, then
 * the demo, then a question about recovered work. A recorder stands in for the opening commands
 * and a responder answers the prompt, and both write to one list, so their order can be compared.
 * The last test uses real files to see what an answer does to them when the editor's window has
 * closed in the meantime.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/testing/scratch_dir.hpp"
#include "editor_window_fixture.hpp"
#include "vantor_app/editor/documents/document_commands.hpp"
#include "vantor_app/editor/documents/startup.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;
namespace pui = platform::ui;
using testing::EditorWindow;

// Records the opening commands in order, the questions among them.
struct Recorder final : DocumentCommands {
    // Points at the test's own list and does not own it. The prompt responder adds to the same
    // list.
    std::vector<std::string>* events;
    explicit Recorder(std::vector<std::string>& e) : events(&e) {}
    void open_path(EditorCx&, const fs::path& path) override { events->push_back(path.string()); }
    void open_demo(EditorCx&) override { events->push_back("demo"); }
    // Goes on at once, as if nothing were unsaved, so this question cannot hold up the startup.
    void confirm_unsaved_then(EditorCx& cx, std::vector<DocumentId>, EditorThen then) override {
        then(cx);
    }
    void close_tab_asking(EditorCx&, DocumentId) override {}
};

// Only the data file's name and the title differ between slots. The paths are made up, so these
// tests read nothing from disk.
document::RecoverySlot slot(std::string data, std::string name) {
    return {"/recovery/s",   "/recovery/s/" + data, "/recovery/s/1.json",
            std::move(name), std::nullopt,          1};
}

TEST(EditorStartup, FilesThenTheDemoThenTheRecoveryQuestion) {
    struct Case {
        const char* name;
        std::vector<fs::path> paths;
        bool demo;
        std::vector<document::RecoverySlot> slots;
        std::vector<std::string> events;
    };
    // Names just the slots on offer, in their order and joined by commas. Each row that asks is
    // left with Trip and Short, so they share this text.
    const std::string asked =
        "ask: Unsaved work was found | Lumora closed before Trip, Short was saved. Open what "
        "was kept?";
    // In std::filesystem a leading dot belongs to the stem, so "journal" and ".journal" both lack
    // an extension, while "1.journal" has the stem "1". With no slot of the last kind there is no
    // question.
    const Case cases[] = {
        {"two files, in order, before the question",
         {"/p/One.vproj", "/p/Two.vproj"},
         false,
         {slot("1.journal", "Trip"), slot("2.journal", "Short")},
         {"/p/One.vproj", "/p/Two.vproj", asked}},
        {"the demo after the files and before the question",
         {"/p/One.vproj"},
         true,
         {slot("1.journal", "Trip"), slot("2.journal", "Short")},
         {"/p/One.vproj", "demo", asked}},
        {"slots without a stem or extension are not offered",
         {},
         false,
         {slot("journal", "Plain"), slot("1.journal", "Trip"), slot(".journal", "Dot"),
          slot("2.journal", "Short")},
         {asked}},
        {"no question when no slot is left",
         {},
         true,
         {slot("journal", "Plain"), slot(".journal", "Dot")},
         {"demo"}},
    };
    for (const Case& c : cases) {
        EditorWindow w;
        std::vector<std::string> events;
        // Has to be in place before finish_startup, which opens the files and the demo through
        // these commands.
        w.app().set_global(DocumentCommandsGlobal{std::make_shared<Recorder>(events)});
        w.test.platform().set_prompt_responder([&](const pui::PromptRequest& request) {
            events.push_back("ask: " + request.message + " | " + request.detail.value_or(""));
            // The lists expect nothing after the question, so this answer must not lead to another
            // recorded command.
            return std::optional<std::size_t>(2);
        });
        w.run([&](EditorCx& cx) { finish_startup(cx, c.slots, c.paths, c.demo); });
        // The answer may arrive only once the pending work runs, so the events are compared after
        // that.
        w.test.run_until_parked();
        EXPECT_EQ(events, c.events) << c.name;
    }
}

TEST(EditorStartup, TheDemoIsAskedForByItsArgument) {
    const std::vector<std::string> with{"lumora", "/p/a.vproj", "--demo"};
    // The argument has to match as a whole: neither a longer option nor the bare word counts.
    const std::vector<std::string> without{"lumora", "--demo-x", "demo"};
    EXPECT_TRUE(demo_requested(with));
    EXPECT_FALSE(demo_requested(without));
}

TEST(EditorStartup, AnAnswerThatComesAfterTheEditorWentLeavesTheSlots) {
    for (const bool editor_goes : {false, true}) {
        base::test::ScratchDir scratch;
        const fs::path session = scratch.path() / "session";
        // The slot's data is a directory here, so throwing it away must remove a directory as well
        // as the file beside it.
        fs::create_directories(session / "1.journal");
        std::ofstream(session / "1.json") << "{}";
        std::ofstream(session / "2.json") << "{}";
        const document::RecoverySlot kept{session, session / "1.journal", session / "1.json",
                                          "Trip",  std::nullopt,          1};
        EditorWindow w;
        w.test.platform().set_prompt_responder(
            [](const pui::PromptRequest&) { return std::optional<std::size_t>(1); });
        w.run([&](EditorCx& cx) { finish_startup(cx, {kept}, {}, false); });
        // The window closes after the question is asked and before the pending work runs, so the
        // answer finds no editor and the files stay.
        if (editor_goes) w.app().close_window(w.window->handle().id());
        w.test.run_until_parked();
        EXPECT_EQ(fs::exists(session / "1.json"), editor_goes) << "thrown away unless it went";
        EXPECT_EQ(fs::exists(session / "1.journal"), editor_goes);
    }
}

}  // namespace
}  // namespace vantor_app::editor
