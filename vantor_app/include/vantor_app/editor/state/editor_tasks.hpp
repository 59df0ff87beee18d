#pragma once
// The editor's 16 ms tick and its task, the background journal writes it starts, and the
// import probe that media imports run on the background executor.

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "document/media_item.hpp"
#include "document/recovery/tab_autosave.hpp"
#include "platform/ui/app.hpp"
#include "platform/ui/fn.hpp"
#include "platform/ui/task.hpp"
#include "platform/ui/window_options.hpp"

namespace vantor_app::editor {

class Editor;
class EditorCx;

inline constexpr std::chrono::milliseconds tick_period{16};

// Every 30th tick is a slow one (about every 480 ms).
constexpr bool is_slow_tick(std::uint32_t counter) {
    return counter % 30 == 0;
}

// One step of the tick that the monitor and sound requests of the views add.
using TickStep = platform::ui::Fn<void(EditorCx&, bool slow_tick)>;
// One step run after a change of the document in view.
using ChangeStep = platform::ui::Fn<void(EditorCx&)>;

// One tick: the playback audio, the added steps, the job events (drained, then the progress
// copied once), the due background journal writes, and the unsaved-work flag. Allocates
// nothing when there is nothing to do.
void tick(EditorCx& cx, bool slow_tick);

// Waits tick_period, counts the tick (wrapping) and runs `tick` on the editor in `window`;
// ends at the first tick that finds the editor or its window gone.
platform::ui::Task<> spawn_tick_task(platform::ui::Context<Editor>& cx,
                                     platform::ui::AnyWindowHandle window);

// Runs each journal write on the background executor, then finishes it on the editor in its
// window; a write whose editor or window went is dropped with its journal.
class EditorAutosaveRunner final : public document::AutosaveRunner {
  public:
    explicit EditorAutosaveRunner(EditorCx& cx) : cx_(cx) {}
    void run(document::BackgroundAutosave write) override;

  private:
    EditorCx& cx_;
};

struct ImportProbeResult {
    std::filesystem::path path;
    std::expected<document::MediaItem, std::string> item;
};

// Probes each path with the identifier first + its index, in order; a failure does not stop the
// others. Any thread.
std::vector<ImportProbeResult> import_probe_job(std::vector<std::filesystem::path> paths,
                                                std::uint64_t first_id);

}  // namespace vantor_app::editor
