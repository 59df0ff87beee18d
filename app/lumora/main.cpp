#include <memory>
#include <string>
#include <vector>

#include "shell/program_entry.hpp"
#include "vantor_app/ai/tool_table.hpp"
#include "vantor_app/editor/editor_application.hpp"
#include "vantor_app/editor/startup.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    return shell::program_main(args,
                               std::make_shared<vantor_app::editor::EditorApplication>(
                                   vantor_app::editor::demo_requested(args)),
                               vantor_app::ai::TOOLS);
}
