#pragma once
// A stand-in editor for the AI tool tests: open documents on real undo histories, the one in
// view, what the tools told it, a scripted answer to its questions and an export queue that
// keeps the requests; the link to it, which a test can cut as if the window had closed.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/history/commit.hpp"
#include "platform/ui/channel.hpp"
#include "platform/ui/test_app.hpp"
#include "shell/ai/tools.hpp"
#include "vantor_app/ai/ai_editor.hpp"
#include "vantor_app/ai/executor.hpp"
#include "vantor_app/ai/export_choices.hpp"

namespace vantor_app::ai::testing {

struct QueuedExport {
    std::string choice;
    std::filesystem::path path;
    bool in_out = false;
    bool captions = false;
    bool toast = true;
    shell::ai::PendingAiRequest request;
};

class TestEditor : public AiEditor {
  public:
    // Opens the project as a saved document in a new tab and puts it in view.
    document::edit::DocumentId open(document::Project project, std::string name,
                                    std::optional<std::filesystem::path> file = std::nullopt) {
        const auto id = static_cast<document::edit::DocumentId>(next_id_++);
        tabs_.push_back(Tab{id, std::move(name), std::move(file),
                            std::make_unique<document::history::DocumentEdits>(
                                document::history::History(std::move(project), true)),
                            base::Time{}, 0});
        active = id;
        return id;
    }
    void close(document::edit::DocumentId id) {
        std::erase_if(tabs_, [&](const Tab& tab) { return tab.id == id; });
        if (active == id) active.reset();
    }
    void set_playhead(document::edit::DocumentId id, base::Time t) { tab(id).playhead = t; }
    void set_missing_media(document::edit::DocumentId id, std::size_t n) { tab(id).missing = n; }
    document::history::DocumentEdits& edits(document::edit::DocumentId id) { return *tab(id).edits; }
    const document::Project& project(document::edit::DocumentId id) {
        return edits(id).history.current_document();
    }

    std::optional<document::edit::DocumentId> active_document() const override { return active; }
    document::history::DocumentEdits* document(document::edit::DocumentId id) override {
        for (Tab& t : tabs_)
            if (t.id == id) return t.edits.get();
        return nullptr;
    }
    void document_changed(document::edit::DocumentId id) override { changed.push_back(id); }
    void show_toast(std::string_view message) override { toasts.emplace_back(message); }
    document::history::Instant now() const override { return clock; }

    std::vector<OpenDocumentView> open_documents() override {
        std::vector<OpenDocumentView> views;
        for (Tab& t : tabs_)
            views.push_back({t.id, t.name, t.file, t.edits.get(), t.playhead, t.missing});
        return views;
    }
    bool window_has_modal_dialog() const override { return modal; }
    platform::ui::Pending<std::optional<std::size_t>> ask(
        platform::ui::App&, platform::ui::PromptRequest question) override {
        questions.push_back(std::move(question));
        auto [sender, receiver] = platform::ui::oneshot<std::optional<std::size_t>>();
        (void)std::move(sender).send(answer);
        return {std::move(receiver), std::nullopt};
    }
    void queue_export(const ExportChoice& choice, std::filesystem::path path, bool in_out,
                      bool captions, bool toast, shell::ai::PendingAiRequest request) override {
        exports.push_back({std::string(choice.id), std::move(path), in_out, captions, toast,
                           std::move(request)});
    }

    std::optional<document::edit::DocumentId> active;
    std::vector<std::string> toasts;
    std::vector<document::edit::DocumentId> changed;
    document::history::Instant clock{100, 0};
    bool modal = false;
    // What every question is answered with.
    std::optional<std::size_t> answer;
    std::vector<platform::ui::PromptRequest> questions;
    std::vector<QueuedExport> exports;

  private:
    struct Tab {
        document::edit::DocumentId id;
        std::string name;
        std::optional<std::filesystem::path> file;
        std::unique_ptr<document::history::DocumentEdits> edits;
        base::Time playhead;
        std::size_t missing;
    };
    Tab& tab(document::edit::DocumentId id) {
        for (Tab& t : tabs_)
            if (t.id == id) return t;
        throw std::logic_error("no such tab");
    }
    std::vector<Tab> tabs_;
    uint32_t next_id_ = 1;
};

class TestLink : public EditorLink {
  public:
    explicit TestLink(TestEditor& editor) : editor_(&editor) {}
    bool update(platform::ui::App& app,
                platform::ui::Fn<void(AiEditor&, platform::ui::App&)> step) override {
        if (gone) return false;
        step(*editor_, app);
        return true;
    }
    // The window or the editor has gone.
    bool gone = false;

  private:
    TestEditor* editor_;
};

// A test application with the stand-in editor linked in.
struct LinkedEditor {
    LinkedEditor() : link(std::make_shared<TestLink>(editor)) {
        test.app().set_global(EditorLinkGlobal{link});
    }
    platform::ui::App& app() { return test.app(); }

    platform::ui::TestApp test;
    TestEditor editor;
    std::shared_ptr<TestLink> link;
};

}  // namespace vantor_app::ai::testing
