#pragma once
// What "Show me" does for a guide: puts the tab holding the guide's practice copy in view, or
// copies the guide's sample into the data folder's "samples", opens it and waits for the editor
// to hold it; then prepares the editor and points a coach mark at the guide's control. Main
// thread.

#include <cstddef>
#include <optional>

#include "platform/ui/async_app.hpp"
#include "platform/ui/fn.hpp"
#include "platform/ui/task.hpp"
#include "shell/learn/learn_guide.hpp"
#include "vantor_app/learn/guide_catalogue.hpp"

namespace vantor_app::learn {

// The wait of a demo, apart from the editor: `open_projects` counts the editor's projects
// (none once the editor or its window is gone), `start_mark` shows the coach mark.
struct DemoWait {
    std::size_t before = 0;
    platform::ui::Fn<std::optional<std::size_t>(platform::ui::App&)> open_projects;
    platform::ui::Fn<void(platform::ui::App&)> start_mark;
};

// Every 50 ms, at most 100 times, counts the projects; once there are more than before, or
// after the last check, starts the mark once. A count of none ends it without the mark.
platform::ui::Task<> guide_demo_task(DemoWait wait, platform::ui::AsyncApp app);

// Without an editor window nothing at all. With a tab that practice_tab gives for the demo's
// sample, that tab comes into view and the mark starts after the current update. Otherwise
// copies and opens the demo's sample ("no sample {id}" is logged when the document
// application has none) and leaves the wait running.
void open_sample_project(const GuideDemo& demo, platform::ui::Window& window,
                         platform::ui::App& app);

// The guide's "Show me": open_sample_project with the demo.
shell::learn::GuideAction guide_action(const GuideDemo& demo);

}  // namespace vantor_app::learn
