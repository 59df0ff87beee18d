#pragma once
// Application hooks that count their quit requests, run editor steps at once and offer nothing
// else.

#include <memory>
#include <vector>

#include "shell/app_hooks.hpp"

namespace shell::testing {

struct CountingHooks final : AppHooks {
    int quits = 0;
    void quit(platform::ui::App&) override { ++quits; }
    void with_editor(platform::ui::Fn<void(platform::ui::App&)> step,
                     platform::ui::App& app) override {
        step(app);
    }
    bool keeps_recent_projects() const override { return false; }
    bool has_recent_projects(platform::ui::App&) const override { return false; }
    void clear_recent_projects(platform::ui::App&) override {}
    std::vector<AppSettingsPage> settings_pages() const override { return {}; }
    std::shared_ptr<DocumentApp> document_opener() const override { return nullptr; }
    std::vector<platform::ui::AnyElement> settings_page_view(const AppSettingsPageState&,
                                                             platform::ui::Window&,
                                                             platform::ui::App&) override {
        return {};
    }
};

}  // namespace shell::testing
