/*
 * Prepares the process, then exits with the parsed command's result.
 */
#include <string_view>
#include <vector>

#include "drovel/command_line.hpp"
#include "drovel/process_setup.hpp"

int main(int argc, char** argv) {
    drovel::prepare_process();
    // Views into argv, without the program name.
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    return drovel::run_command(drovel::parse_command_line(args));
}
