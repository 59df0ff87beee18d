#include <memory>
#include <string>
#include <vector>

#include "shell/placeholder_editor.hpp"
#include "shell/program_entry.hpp"
#include "vantor_app/ai/tool_table.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    return shell::program_main(args, std::make_shared<shell::PlaceholderEditor>(),
                               vantor_app::ai::TOOLS);
}
