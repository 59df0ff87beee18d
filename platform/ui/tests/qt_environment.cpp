// Runs the tests headless: Qt's offscreen platform and a private runtime folder, unless the
// environment already names them.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct QtEnvironment {
    QtEnvironment() {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        if (!std::getenv("XDG_RUNTIME_DIR")) {
            std::string dir = (std::filesystem::temp_directory_path() / "lumora-ui-tests-XXXXXX");
            if (mkdtemp(dir.data())) setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        }
    }
};

const QtEnvironment environment;

}  // namespace
