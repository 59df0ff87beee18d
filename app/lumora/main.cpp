/*
 * Hands the arguments, a shared editor application and the tool table to the shell, whose result
 * becomes the exit status.
 */
#include <memory>
#include <string>
#include <vector>

#include "base/free_memory.hpp"
#include "shell/program_entry.hpp"
#include "vantor_app/ai/tool_table.hpp"
#include "vantor_app/editor/documents/startup.hpp"
#include "vantor_app/editor/window/editor_application.hpp"

int main(int argc, char** argv) {
    // Runs before main's own first heap allocations, the argument copies below.
    base::use_program_heaps();
    const std::vector<std::string> args(argv, argv + argc);
    return shell::program_main(args,
                               std::make_shared<vantor_app::editor::EditorApplication>(
                                   vantor_app::editor::demo_requested(args)),
                               vantor_app::ai::TOOLS);
}
