#pragma once
// A stand-in for the editor in the gesture and transcription tests: open documents by id, the
// one in view, and what the operations told it.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "document/edit/editor_access.hpp"

namespace document::edit::testing {

class EditorDouble : public EditorAccess {
  public:
    // Opens the project as a saved document and puts it in view.
    DocumentId open(Project project) {
        const DocumentId id = static_cast<DocumentId>(documents_.size() + 1);
        documents_.emplace(id, history::DocumentEdits(history::History(std::move(project), true)));
        active = id;
        return id;
    }
    void close(DocumentId id) {
        documents_.erase(id);
        if (active == id) active.reset();
    }
    history::DocumentEdits& edits(DocumentId id) { return documents_.at(id); }
    const Project& project(DocumentId id) { return edits(id).history.current_document(); }

    std::optional<DocumentId> active_document() const override { return active; }
    history::DocumentEdits* document(DocumentId id) override {
        const auto it = documents_.find(id);
        return it == documents_.end() ? nullptr : &it->second;
    }
    void document_changed(DocumentId id) override { changed.push_back(id); }
    void show_toast(std::string_view message) override { toasts.emplace_back(message); }
    history::Instant now() const override { return clock; }

    // Moves the clock on by milliseconds.
    void wait_ms(int64_t ms) {
        const int64_t total = clock.nanoseconds + ms * 1'000'000;
        clock.seconds += total / 1'000'000'000;
        clock.nanoseconds = static_cast<uint32_t>(total % 1'000'000'000);
    }

    std::optional<DocumentId> active;
    std::vector<std::string> toasts;
    std::vector<DocumentId> changed;
    history::Instant clock{100, 0};

  private:
    std::map<DocumentId, history::DocumentEdits> documents_;
};

}  // namespace document::edit::testing
