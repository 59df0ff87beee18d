#pragma once
// The editor application's tools as the AI Connect session runs them.

#include <span>

#include "media/export_preset.hpp"
#include "shell/ai/tools.hpp"

namespace vantor_app::ai {

class AiToolHost final : public shell::ai::ToolHost {
  public:
    // The encoders this computer has.
    AiToolHost();
    // A stand-in list, for tests.
    explicit AiToolHost(media::ExportEncoders encoders) : encoders_(std::move(encoders)) {}

    // TOOLS.
    std::span<const shell::ai::ToolSpec> tools() const override;
    // The editor's window shows a modal dialog; false without the editor.
    bool editor_waiting(platform::ui::App& app) override;
    shell::ai::ToolOutcome execute(const shell::ai::ToolSpec& tool, base::JsonValue args,
                                   platform::ui::App& app) override;

  private:
    media::ExportEncoders encoders_;
};

}  // namespace vantor_app::ai
