#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/program_entry.hpp"
#include "vantor_app/ai/tool_table.hpp"
#include "vantor_app/editor/documents/startup.hpp"
#include "vantor_app/editor/window/editor_application.hpp"

// The allocator's heaps that the program's threads share. By default a machine gets eight a core,
// each keeping the free top of its heap (often a freed frame of several megabytes) long after its
// threads let go; a few cores' worth keep the program at rest hundreds of megabytes smaller.
constexpr int malloc_heaps = 16;

int main(int argc, char** argv) {
    mallopt(M_ARENA_MAX, malloc_heaps);
    const std::vector<std::string> args(argv, argv + argc);
    return shell::program_main(args,
                               std::make_shared<vantor_app::editor::EditorApplication>(
                                   vantor_app::editor::demo_requested(args)),
                               vantor_app::ai::TOOLS);
}
