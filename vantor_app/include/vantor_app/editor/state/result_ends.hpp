#pragma once
// The background work that a command starts and results/ finishes, handed to the commands as an
// application global so that neither folder includes the other. results/ installs the program's
// own (install_result_ends) when the editor's root is made; a command run without it ends the
// program ("no global of type"). Main thread, inside an update of the editor.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "document/media_item.hpp"
#include "document/project.hpp"
#include "platform/ui/channel.hpp"
#include "platform/ui/pending.hpp"
#include "platform/ui/platform.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/transcribe/transcription_job.hpp"

namespace vantor_app::editor {

// The clip a colour file is for, and where it was selected.
struct LutRequest {
    DocumentId document = 0;
    std::uint64_t sequence = 0;
    std::uint64_t clip = 0;
};

// What imports a chosen timeline file on the editor.
using TimelineImport = std::function<void(EditorCx&, std::filesystem::path)>;

// Each member is the results/ function of the same name; its header says what it does.
struct ResultEnds {
    void (*await_transcription)(EditorCx&,
                                platform::ui::OneshotReceiver<transcribe::TranscriptionOutcome>);
    void (*relink_in_folders)(EditorCx&, DocumentId, std::vector<document::MediaItem>,
                              std::vector<std::filesystem::path>,
                              std::optional<std::filesystem::path>);
    void (*load_lut_file)(EditorCx&, const LutRequest&, std::filesystem::path);
    void (*export_captions)(EditorCx&, platform::ui::Pending<platform::ui::NewPathAnswer>,
                            std::vector<document::Caption>);
    void (*import_captions)(EditorCx&, platform::ui::Pending<platform::ui::PathsAnswer>);
    void (*export_timeline)(EditorCx&, platform::ui::Pending<platform::ui::NewPathAnswer>,
                            document::Project);
    void (*import_timeline_file)(EditorCx&, platform::ui::Pending<platform::ui::PathsAnswer>,
                                 TimelineImport);
};

// The installed ends.
inline const ResultEnds& result_ends(platform::ui::App& app) {
    return app.global<ResultEnds>();
}

}  // namespace vantor_app::editor
