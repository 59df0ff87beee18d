#include "vantor_app/learn/practice_tab.hpp"

#include <algorithm>
#include <ranges>

#include "base/file_read.hpp"
#include "shell/home/sample_copy.hpp"

namespace vantor_app::learn {

namespace {

namespace fs = std::filesystem;
using shell::home::SampleProject;

// Whether the file holds exactly the bytes.
bool holds(const fs::path& path, std::span<const std::uint8_t> bytes) {
    const auto read = base::read_file_limited(path, bytes.size());
    return read && std::ranges::equal(*read, bytes);
}

bool shows_project_as_it_came(const editor::OpenDocument& tab, const SampleProject& sample,
                              const fs::path& samples) {
    return tab.path && shell::home::is_sample_copy(sample, samples, *tab.path) && tab.clean() &&
           tab.pending_imports == 0 && holds(*tab.path, sample.data);
}

bool holds_file(const editor::OpenDocument& tab, const SampleProject& sample,
                const fs::path& samples) {
    return std::ranges::any_of(*tab.project().timeline.media, [&](const auto& item) {
        return shell::home::is_sample_copy(sample, samples, item->path);
    });
}

}  // namespace

std::optional<editor::DocumentId> practice_tab(const editor::Editor& editor,
                                               const SampleProject& sample,
                                               const fs::path& samples) {
    const auto fits = [&](const editor::OpenDocument& tab) {
        return sample.companions.empty() ? holds_file(tab, sample, samples)
                                         : shows_project_as_it_came(tab, sample, samples);
    };
    if (const editor::OpenDocument* active = editor.active_document(); active && fits(*active))
        return active->document_id;
    const auto found = std::ranges::find_if(editor.tabs, fits);
    if (found == editor.tabs.end()) return std::nullopt;
    return found->document_id;
}

}  // namespace vantor_app::learn
