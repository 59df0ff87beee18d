// The approval dialog's content and drawing, and the AI Connect catalogue.

#include "shell/ai/approval.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/kit/components/root.hpp"
#include "shell/ai/ai_texts.hpp"
#include "shell/app.hpp"
#include "shell/lumora_identity.hpp"
#include "ui/testing/catalog_check.hpp"
#include "widget_window.hpp"

namespace shell::ai::approval {
namespace {

namespace pui = platform::ui;
namespace wt = ui::widgets::testing;

// n counts repeats of the unit and not bytes: "é" 200 times is 200 characters but 400 bytes, a
// difference the clipping tests rely on.
std::string repeat(std::string_view unit, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += unit;
    return out;
}

TEST(AiTexts, EveryMessageHasItsSevenLanguages) {
    EXPECT_TRUE(ui::testing::catalog_is_complete(ai_texts.data()));
    // The exact count makes a message that is added or dropped show up here, even when the
    // catalogue is complete in itself.
    EXPECT_EQ(ai_texts.data().messages.size(), 44u);
    EXPECT_EQ(ai_texts.text(AiText::title, ui::UiLanguage::en), "AI Connect");
}

// The limit is 200 characters. A text of exactly 200 stays as it is; at 201 the first 200 are kept
// and an ellipsis is added, so the result has 201 characters. The film clapper takes four bytes,
// so a cut by bytes would keep only 50 of them.
TEST(ClipText, CountsCharactersNotBytes) {
    const struct {
        std::string text;
        std::string clipped;
    } cases[] = {
        {"", ""},
        {repeat("a", 200), repeat("a", 200)},
        {repeat("a", 201), repeat("a", 200) + "…"},
        {repeat("é", 200), repeat("é", 200)},
        {repeat("é", 201), repeat("é", 200) + "…"},
        {repeat("🎬", 250), repeat("🎬", 200) + "…"},
        // Broken UTF-8 is replaced before counting.
        {"a\xff" "b", "a\xef\xbf\xbd" "b"},
    };
    for (const auto& c : cases) EXPECT_EQ(clip_text(c.text), c.clipped);
}

TEST(ApprovalContent, KeepsEightDetailsClipsEveryTextAndNamesOnlyANamedDocument) {
    document::edit::ChangeRequest request;
    request.summary = repeat("s", 300);
    for (int i = 0; i < 10; ++i) request.lines.push_back("line " + std::to_string(i));
    // The first preview line is one character over the limit and the second is well under it, so
    // only the first gets an ellipsis.
    request.preview = {repeat("p", 201), "short"};
    request.document_name = "";
    request.undoable = true;
    const ApprovalContent content = approval_content(request, "Claude", ToolKind::Change);
    EXPECT_EQ(content.summary, repeat("s", 200) + "…");
    ASSERT_EQ(content.details.size(), 8u);
    EXPECT_EQ(content.details.back(), "line 7");
    EXPECT_EQ(content.preview, (std::vector<std::string>{repeat("p", 200) + "…", "short"}));
    // An empty name counts as no document at all and not as a document with an empty name.
    EXPECT_FALSE(content.document.has_value());
    request.document_name = "Trip";
    // The same request with a name filled in shows that the name alone decides whether a document
    // is given.
    EXPECT_EQ(approval_content(request, "Claude", ToolKind::Change).document, "Trip");
}

// Opens dialogs over a blank window and keeps the receiving end of their answers. The app lives in
// the fixture and the windows in the test bodies, so the windows go first.
class ApprovalDialog : public ::testing::Test {
  public:
    ApprovalDialog() { set_app(lumora_identity()); }

    pui::TestWindow open(ApprovalContent content) {
        auto window = wt::open_tree(widgets_, {900, 700}, [](pui::Window&, pui::App&) {
            return pui::AnyElement(pui::div().size_full());
        });
        // A channel with room for one answer. Each call replaces answers_, so it belongs to the
        // dialog opened last.
        auto [sender, receiver] = pui::bounded<ApprovalAnswer>(1);
        answers_.emplace(std::move(receiver));
        open_approval_dialog(window.window(), widgets_.app(), std::move(content), sender);
        window.settle();
        return window;
    }
    std::vector<std::string> texts(const pui::TestWindow& window) { return wt::drawn_texts(window); }
    // Compares whole drawn texts and not parts of them, so looking for "Marker 1" is not satisfied
    // by "Marker 12".
    bool shows(const pui::TestWindow& window, std::string_view text) {
        const auto all = texts(window);
        return std::find(all.begin(), all.end(), text) != all.end();
    }

    wt::WidgetApp widgets_;
    // Empty until open() has been called, so a test must open a dialog before it reads an answer.
    std::optional<pui::Receiver<ApprovalAnswer>> answers_;
};

// Content with every optional part filled in, apart from the preview when preview_lines is 0. The
// kind is left at its default, so a test that depends on it sets its own.
ApprovalContent sample(std::size_t preview_lines) {
    ApprovalContent content;
    content.summary = "Add the marker “Intro” at 0:04";
    content.details = {"On the sequence “Trip”", "Between the first two clips"};
    for (std::size_t i = 1; i <= preview_lines; ++i)
        content.preview.push_back("Marker " + std::to_string(i));
    content.document = "Trip";
    content.undoable = true;
    content.client = "Claude";
    return content;
}

TEST_F(ApprovalDialog, ShowsTwelvePreviewLinesAndCountsTheRest) {
    // Twelve lines fit without a count. Beyond that the rest is counted: 13 - 12 gives "and 1
    // more", and 20 - 12 gives "and 8 more".
    const struct {
        std::size_t lines;
        bool shows_twelfth;
        std::optional<std::string> more;
    } cases[] = {{12, true, std::nullopt}, {13, true, "and 1 more"}, {20, true, "and 8 more"}};
    for (const auto& c : cases) {
        auto window = open(sample(c.lines));
        EXPECT_TRUE(shows(window, "Claude wants to do this"));
        EXPECT_TRUE(shows(window, "Document: Trip"));
        EXPECT_TRUE(shows(window, "You can undo this afterwards with Undo."));
        EXPECT_TRUE(shows(window, "Marker 1"));
        // The preview scrolls: at its end, the twelfth line and the count of the rest.
        window.simulate_scroll(wt::centre_of(window, "ai-approval-preview"),
                               pui::ScrollDelta::pixels({0, -10000}));
        window.settle();
        EXPECT_TRUE(shows(window, "Marker 12"));
        // Checked at the end of the scroll, so the thirteenth line is really left out and not just
        // out of sight.
        EXPECT_FALSE(shows(window, "Marker 13"));
        if (c.more) {
            EXPECT_TRUE(shows(window, *c.more)) << c.lines;
        } else {
            const auto all = texts(window);
            // With exactly twelve lines there must be no count of any number, so the beginning of
            // the text is searched for and not one fixed wording.
            EXPECT_TRUE(std::none_of(all.begin(), all.end(), [](const std::string& t) {
                return t.starts_with("and ");
            }));
        }
        EXPECT_TRUE(wt::has_node(window, "ai-approval-preview"));
    }
}

TEST_F(ApprovalDialog, OffersTheSessionAllowanceOnlyForChanges) {
    for (ToolKind kind : {ToolKind::Change, ToolKind::Export}) {
        // No preview lines here, and the document and undo note are taken away below, so the
        // checks can show that those parts vanish completely and leave no empty heading or box.
        ApprovalContent content = sample(0);
        content.kind = kind;
        content.document.reset();
        content.undoable = false;
        auto window = open(std::move(content));
        EXPECT_TRUE(wt::has_node(window, "ai-deny"));
        EXPECT_TRUE(wt::has_node(window, "ai-allow-once"));
        // Denying and allowing once are offered for both kinds; allowing for the session appears
        // for Change and is absent for Export.
        EXPECT_EQ(wt::has_node(window, "ai-allow-session"), kind == ToolKind::Change);
        EXPECT_FALSE(wt::has_node(window, "ai-approval-preview"));
        EXPECT_FALSE(shows(window, "You can undo this afterwards with Undo."));
        const auto all = texts(window);
        EXPECT_TRUE(std::none_of(all.begin(), all.end(), [](const std::string& t) {
            return t.starts_with("Document:");
        }));
        // Element 2 is the width, and kApprovalWidth is its upper limit.
        EXPECT_LE(wt::bounds_of(window, "ai-approval")[2], kApprovalWidth);
    }
}

// A screen reader names the dialog by its heading.
TEST_F(ApprovalDialog, IsNamedByItsHeading) {
    auto window = open(sample(0));
    const auto* node = wt::find_node(window.dump(), "kit-dialog");
    EXPECT_EQ(pui::dump_accessible_text(node, "role"), "dialog");
    EXPECT_EQ(pui::dump_accessible_text(node, "label"), "Claude wants to do this");
}

TEST_F(ApprovalDialog, OnlyTheFirstAnswerCounts) {
    auto window = open(sample(2));
    wt::click(window, "ai-allow-once");
    window.settle();
    // The click must close the dialog as well as answer, so the count is read once the window has
    // settled.
    EXPECT_EQ(platform::kit::Root::read(window.window(), widgets_.app()).dialog_count(), 0u);
    // try_recv does not wait, so the answer must already be in the channel by now.
    EXPECT_EQ(answers_->try_recv(), ApprovalAnswer::AllowOnce);
    // The close that followed the click sent nothing more.
    EXPECT_EQ(answers_->try_recv(), std::nullopt);
}

TEST_F(ApprovalDialog, DrawsToAPicture) {
    // Thirteen lines are one more than the preview shows, so the count of the rest is part of the
    // drawing too.
    auto window = open(sample(13));
    const auto path = std::filesystem::path(::testing::TempDir()) / "ai-approval.png";
    // Stops the test when drawing fails, since the size of a file that was not written cannot be
    // read.
    ASSERT_TRUE(pui::render_png(window.window(), path, 1));
    // Only guards against an empty or nearly empty picture; what it shows is not compared with
    // anything.
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace shell::ai::approval
