#pragma once
// The results' side of state/result_ends.hpp: their functions as the ends the commands start.

#include "platform/ui/app.hpp"

namespace vantor_app::editor {

// Installs the ResultEnds of results/ as the application global.
void install_result_ends(platform::ui::App& app);

}  // namespace vantor_app::editor
