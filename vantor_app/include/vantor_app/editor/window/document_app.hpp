#pragma once
// What the editor gives the start screen and the learn panel: its icon, colour and tagline, the
// seven goals, the five new-project sizes, the recent files and the way files reach the editor
// window. Stateless; every answer is built anew in the interface language. Main thread.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/app_hooks.hpp"
#include "ui/i18n/app_texts.hpp"

namespace vantor_app::editor {

class EditorDocumentApp final : public shell::DocumentApp {
  public:
    bool offers_welcome() const override { return true; }
    bool offers_reduce_motion() const override { return true; }

    // "icons/clapperboard.svg".
    std::string icon() const override;
    // hsla(0.7106741, 1, 0.6509804, 1).
    platform::ui::Hsla colour() const override;
    // "video editing".
    std::string tagline() const override;
    // The seven goals in order; choosing one hands its index to
    // run_editor_continuation_start_goal in the main window.
    std::vector<shell::home::StartEntry> goals() const override;
    // The first five sequence presets; choosing one hands its index to
    // run_editor_continuation_new_project_of_size in the main window.
    std::vector<shell::home::StartEntry> new_project_sizes() const override;
    // Opens the sequence sheet for a new project in the main window.
    shell::home::StartAction custom_size_action() const override;
    // "Your own frame size and rate".
    std::optional<std::string> custom_size_label() const override;
    // The editor's list, or none without an editor window.
    std::vector<std::filesystem::path> recent_files(platform::ui::App& app) const override;
    // Removes every entry with the path's components and writes "recent.json" at once.
    void forget_recent_file(const std::filesystem::path& path, platform::ui::App& app) override;
    // Opens each path in turn in the main window, after the current update.
    void open_files(std::vector<std::filesystem::path> paths, platform::ui::Window& window,
                    platform::ui::App& app) override;
    // The six sample projects (learn::sample_projects).
    std::vector<shell::home::SampleProject> samples() const override;
    // The thirteen learn guides (learn::learn_guides).
    std::vector<shell::learn::LearnGuide> guides() const override;
    // A project file's stored thumbnail.
    shell::ThumbnailLoader thumbnail_loader() const override;
};

// The one instance.
std::shared_ptr<shell::DocumentApp> editor_document_app();

// The learn panel's thirteen topics, in the order of its table of guides.
enum class LearnTopic : std::uint8_t {
    media,
    split,
    export_video,
    titles,
    captions,
    words,
    colour,
    size_position,
    effects,
    speed,
    music_under_speech,
    timeline,
    track_volume,
};
inline constexpr std::size_t learn_topic_count = 13;

// A topic's title and description in the language; the same messages the panels show.
std::pair<std::string_view, std::string_view> learn_topic_texts(LearnTopic topic,
                                                                ui::UiLanguage language);

}  // namespace vantor_app::editor
