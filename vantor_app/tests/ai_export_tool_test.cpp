#include <gtest/gtest.h>

#include "ai_test_editor.hpp"
#include "ai_tool_calls.hpp"
#include "base/testing/scratch_dir.hpp"
#include "project_builder.hpp"
#include "ui/i18n/language.hpp"
#include "vantor_app/ai/export_tool.hpp"

namespace vantor_app::ai {
namespace {

using namespace testing;
namespace fs = std::filesystem;
using platform::ui::NewPathAnswer;

TEST(ExportNames, TheDocumentsNameWithTheChoicesExtension) {
    const std::tuple<std::string_view, std::string_view, std::string_view> cases[] = {
        {"Trip", "mp4", "Trip.mp4"},     {"Trip", "mov", "Trip.mov"},
        {"Trip", "m4a", "Trip.m4a"},     {"a.b.c", "mp4", "a.b.mp4"},
        {"", "mp4", "export.mp4"},       {".hidden", "mp4", ".hidden.mp4"},
        {"films/Trip.vantor", "mov", "Trip.mov"}, {"films/", "mp4", "export.mp4"},
        {"..", "mp4", "export.mp4"},     {"bad\xff.x", "mp4", "bad\xef\xbf\xbd.mp4"},
    };
    for (const auto& [name, extension, expected] : cases)
        EXPECT_EQ(suggested_export_name(name, extension), expected) << name;
    EXPECT_EQ(with_export_extension("/m/holiday.mov", "m4a"), fs::path("/m/holiday.m4a"));
    EXPECT_EQ(with_export_extension("/m/holiday", "mp4"), fs::path("/m/holiday.mp4"));
    EXPECT_EQ(with_export_extension("/m/a.b.c", "mov"), fs::path("/m/a.b.mov"));
}

TEST(ExportNames, TheStartFolder) {
    platform::ui::TestApp test;
    test.platform().set_standard_folder(platform::ui::StandardFolder::Videos, "/home/u/Videos");
    const auto& platform = test.platform();
    EXPECT_EQ(export_start_folder(fs::path("/p/Trip.vantor"), platform), fs::path("/p"));
    EXPECT_EQ(export_start_folder(fs::path("Trip.vantor"), platform), fs::path("/home/u/Videos"));
    EXPECT_EQ(export_start_folder(std::nullopt, platform), fs::path("/home/u/Videos"));
    test.platform().set_standard_folder(platform::ui::StandardFolder::Videos, "");
    EXPECT_EQ(export_start_folder(std::nullopt, platform), fs::temp_directory_path());
}

TEST(ExportReplies, HowTheQueuedExportEnded) {
    const std::pair<ExportEnd, std::string_view> cases[] = {
        {{ExportEnd::Kind::Finished, "/m/Trip.mp4", ""}, "Exported Trip.mp4."},
        {{ExportEnd::Kind::Failed, "/m/Trip.mp4", "the disk is full"},
         "failed: The export failed: the disk is full"},
        {{ExportEnd::Kind::Cancelled, "/m/Trip.mp4", ""}, "failed: The export was cancelled."},
    };
    for (const auto& [end, text] : cases) {
        auto [request, receiver] = shell::ai::make_pending_ai_request();
        finish_ai_export(request, end);
        EXPECT_EQ(reply_text(receiver.try_recv()), text);
    }
}

// "Trip", no file yet, in view; the videos folder is a scratch folder.
struct ExportTool : ::testing::Test {
    ExportTool() {
        ProjectBuilder builder;
        builder.clip(2, 10, base::Time{0, 1}, base::Time{4, 1}, "Intro");
        document = linked.editor.open(builder.build(), "Trip");
        linked.test.platform().set_standard_folder(platform::ui::StandardFolder::Videos,
                                                   videos.path());
        ui::set_ui_language(ui::UiLanguage::en);
    }

    // Allows the export call and keeps the reply's receiving end.
    void allow(std::string_view args) {
        auto outcome = call(linked.app(), "export_video", args);
        auto* change = change_of(outcome);
        ASSERT_NE(change, nullptr);
        EXPECT_FALSE(change->request.undoable);
        auto [request, receiver] = shell::ai::make_pending_ai_request();
        reply.emplace(std::move(receiver));
        change->action(std::move(request), linked.app());
        linked.test.run_until_parked();
    }
    const auto& panels() { return linked.test.platform().new_path_panels(); }
    void answer_panel(NewPathAnswer answer) {
        ASSERT_TRUE(linked.test.platform().answer_new_path_panel(std::move(answer)));
        linked.test.run_until_parked();
    }
    std::string reply_now() { return reply_text(reply->try_recv()); }

    LinkedEditor linked;
    base::test::ScratchDir videos;
    document::edit::DocumentId document = 0;
    std::optional<platform::ui::OneshotReceiver<shell::ai::ReplyResult>> reply;
};

TEST_F(ExportTool, ThePanelProposesTheNameAndTheExportIsQueuedWithTheRequest) {
    allow("{}");
    ASSERT_EQ(panels().size(), 1u);
    EXPECT_EQ(panels()[0].directory, videos.path());
    EXPECT_EQ(panels()[0].suggested_name, "Trip.mp4");
    answer_panel(NewPathAnswer(std::optional<fs::path>(videos / "Holiday")));
    ASSERT_EQ(linked.editor.exports.size(), 1u);
    const QueuedExport& queued = linked.editor.exports[0];
    EXPECT_EQ(queued.choice, "youtube_1080p");
    EXPECT_EQ(queued.path, videos / "Holiday.mp4");
    EXPECT_FALSE(queued.in_out);
    EXPECT_FALSE(queued.captions);
    EXPECT_FALSE(queued.toast);
    EXPECT_TRUE(linked.editor.questions.empty());
    // The queue holds the request until the export ends.
    EXPECT_EQ(reply_now(), "(no reply)");
    finish_ai_export(queued.request, {ExportEnd::Kind::Finished, queued.path, ""});
    EXPECT_EQ(reply_now(), "Exported Holiday.mp4.");
}

TEST_F(ExportTool, SoundOnlyTakesItsOwnExtensionAndAsksBeforeReplacingAFileNobodyChose) {
    base::test::write_file(videos / "holiday.m4a", "old");
    linked.editor.answer = 1;  // Cancel
    allow(R"({"preset":"audio","captions":true})");
    EXPECT_EQ(panels()[0].suggested_name, "Trip.m4a");
    answer_panel(NewPathAnswer(std::optional<fs::path>(videos / "holiday.mov")));
    ASSERT_EQ(linked.editor.questions.size(), 1u);
    const auto& question = linked.editor.questions[0];
    EXPECT_EQ(question.message, "“holiday.m4a” already exists. Replace it?");
    ASSERT_EQ(question.answers.size(), 2u);
    EXPECT_EQ(question.answers[0].label, "Replace");
    EXPECT_EQ(question.answers[1].label, "Cancel");
    EXPECT_TRUE(linked.editor.exports.empty());
    EXPECT_EQ(reply_now(), "cancelled: The user closed it without finishing.");
    EXPECT_EQ(base::test::read_file(videos / "holiday.m4a"), "old");
}

TEST_F(ExportTool, ReplacingThatFileWhenTheUserSaysSo) {
    base::test::write_file(videos / "holiday.m4a", "old");
    linked.editor.answer = 0;  // Replace
    allow(R"({"preset":"audio","captions":true})");
    answer_panel(NewPathAnswer(std::optional<fs::path>(videos / "holiday.mov")));
    ASSERT_EQ(linked.editor.exports.size(), 1u);
    EXPECT_EQ(linked.editor.exports[0].path, videos / "holiday.m4a");
    EXPECT_TRUE(linked.editor.exports[0].captions);
    // A name the user typed with the right extension was the panel's to ask about.
    linked.editor.questions.clear();
    base::test::write_file(videos / "again.m4a", "old");
    allow(R"({"preset":"audio"})");
    answer_panel(NewPathAnswer(std::optional<fs::path>(videos / "again.m4a")));
    EXPECT_TRUE(linked.editor.questions.empty());
    EXPECT_EQ(linked.editor.exports.size(), 2u);
}

TEST_F(ExportTool, ACancelledPanelOrAFailingOneCancels) {
    allow("{}");
    answer_panel(NewPathAnswer(std::optional<fs::path>()));
    EXPECT_EQ(reply_now(), "cancelled: The user closed it without finishing.");
    allow("{}");
    answer_panel(NewPathAnswer(std::unexpected(platform::ui::UiError::AppReleased)));
    EXPECT_EQ(reply_now(), "cancelled: The user closed it without finishing.");
    EXPECT_TRUE(linked.editor.exports.empty());
}

TEST_F(ExportTool, AnotherProjectInViewWhenThePathArrivesGetsNothing) {
    allow("{}");
    linked.editor.open(ProjectBuilder().build(), "Other");
    answer_panel(NewPathAnswer(std::optional<fs::path>(videos / "Trip.mp4")));
    EXPECT_TRUE(linked.editor.exports.empty());
    EXPECT_EQ(reply_now(),
              "failed: The project named in the question is no longer the one in view; nothing "
              "was changed.");
}

TEST_F(ExportTool, NotInViewAtTheStartOpensNoPanel) {
    auto outcome = call(linked.app(), "export_video", "{}");
    linked.editor.open(ProjectBuilder().build(), "Other");
    EXPECT_EQ(reply_text(run_change(outcome, linked.app())),
              "failed: The project named in the question is no longer the one in view; nothing "
              "was changed.");
    EXPECT_TRUE(panels().empty());
}

TEST_F(ExportTool, TheProjectFilesFolderAndAClosedWindow) {
    const auto saved = linked.editor.open(ProjectBuilder().build(), "Saved",
                                          fs::path("/films/Saved.vantor"));
    (void)saved;
    allow(R"({"preset":"prores"})");
    EXPECT_EQ(panels().back().directory, fs::path("/films"));
    EXPECT_EQ(panels().back().suggested_name, "Saved.mov");
    linked.link->gone = true;
    answer_panel(NewPathAnswer(std::optional<fs::path>(fs::path("/films/x.mov"))));
    EXPECT_EQ(reply_now(), "cancelled: The user closed it without finishing.");
}

}  // namespace
}  // namespace vantor_app::ai
