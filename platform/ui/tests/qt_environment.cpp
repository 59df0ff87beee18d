// Runs the tests headless: Qt's offscreen platform, a private runtime folder and the font
// configuration of the goldens, unless the environment already names them. The folder goes when
// the process that made it ends.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

struct QtEnvironment {
    QtEnvironment() {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        setenv("FONTCONFIG_FILE", LUMORA_GOLDEN_FONTS, 0);
        if (!std::getenv("XDG_RUNTIME_DIR")) {
            std::string dir = (std::filesystem::temp_directory_path() / "lumora-ui-tests-XXXXXX");
            if (mkdtemp(dir.data())) {
                setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
                runtime_dir = dir;
            }
        }
    }
    ~QtEnvironment() {
        // A forked child that exits normally must not take its parent's folder.
        if (!runtime_dir.empty() && ::getpid() == owner) {
            std::error_code ignored;
            std::filesystem::remove_all(runtime_dir, ignored);
        }
    }

    std::filesystem::path runtime_dir;
    pid_t owner = ::getpid();
};

const QtEnvironment environment;

}  // namespace
