/*
 * Checks where the models folder lands for a given environment and bundle id, and how the GPU
 * choice survives in that folder's settings.json. The path test is a pure table, while the
 * settings tests go through real files, writing raw text to test the reader and reading raw text
 * to test the writer.
 */
#include "ml/models/models_folder.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace ml::models {
namespace {

namespace fs = std::filesystem;
using platform::sys::DataFolderEnvironment;

TEST(ModelsFolder, BesideTheDataFolder) {
    struct Case {
        DataFolderEnvironment environment;
        const char* bundle_id;
        std::optional<fs::path> expected;
    };
    // The last dotted part of the id gives way to "models", so "a.b.c" becomes "a.b.models", while
    // an id without a dot gets it appended. A relative data path is passed over for the home
    // folder, and the third field counts when both others are empty.
    const Case cases[] = {
        {{"/x/data", "/home/u", {}}, "a.b.c", fs::path("/x/data/a.b.models")},
        {{"/x/data", "/home/u", {}}, "lumora", fs::path("/x/data/lumora.models")},
        {{"relative", "/home/u", {}}, "a.b.c", fs::path("/home/u/.local/share/a.b.models")},
        {{{}, "/home/u", {}}, "a.b.c", fs::path("/home/u/.local/share/a.b.models")},
        {{{}, {}, "/home/db"}, "a.b.c", fs::path("/home/db/.local/share/a.b.models")},
        {{{}, {}, {}}, "a.b.c", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(models_folder(c.environment, c.bundle_id), c.expected) << c.bundle_id;
    }
}

class ModelsSettings : public ::testing::Test {
  protected:
    // The process id and test name keep parallel runs out of each other's folder.
    fs::path folder = fs::temp_directory_path() /
                      ("lumora-models-settings-" + std::to_string(::getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void TearDown() override { fs::remove_all(folder); }

    void write(const std::string& text) {
        fs::create_directories(folder);
        std::ofstream(folder / "settings.json", std::ios::binary) << text;
    }
    std::string read() {
        std::ifstream in(folder / "settings.json", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(ModelsSettings, OnlyAFalseGpuSaysNo) {
    EXPECT_TRUE(read_models_gpu(folder));  // no folder at all
    // Only a complete JSON document whose gpu is literally false turns it off: 0 is not false, and
    // trailing text spoils the whole document.
    const std::pair<const char*, bool> cases[] = {
        {R"({"gpu":false})", false},
        {"{\"gpu\":false}\n", false},
        {R"({"gpu":0})", true},
        {"[]", true},
        {" \n\t", true},
        {"", true},
        {R"({"gpu":false} x)", true},
        {R"({"gpu":true})", true},
        {R"({"other":false})", true},
    };
    for (const auto& [text, expected] : cases) {
        write(text);
        EXPECT_EQ(read_models_gpu(folder), expected) << text;
    }
}

TEST_F(ModelsSettings, WritingReplacesTheWholeFile) {
    write(R"({"gpu":true,"other":1})");
    write_models_gpu(folder, false);
    EXPECT_EQ(read(), R"({"gpu":false})");
    EXPECT_FALSE(read_models_gpu(folder));
    write_models_gpu(folder, true);
    EXPECT_EQ(read(), R"({"gpu":true})");
    fs::remove_all(folder);
    // Two levels are absent here, so the parent has to be created as well.
    write_models_gpu(folder / "new", false);  // creates the folder
    EXPECT_FALSE(read_models_gpu(folder / "new"));
    // The only entries are the file itself: no temporary file is left.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "new"), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace ml::models
