/*
 * Tests the step between a model id and the paths a program may open, with a small catalogue and
 * real files in a temporary folder. Two questions are compared: whether a model is installed,
 * which does not look at the content, and which paths to use, which checks the digest, deletes a
 * damaged model and notes the id that was asked for. Both take in the model that another one
 * needs.
 */
#include "ml/models/model_use.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "catalogue_text.hpp"
#include "ml/models/model_store.hpp"

namespace ml::models {
namespace {

namespace fs = std::filesystem;
using testing::test_catalogue;

class ModelUse : public ::testing::Test {
  protected:
    fs::path root = fs::temp_directory_path() /
                    ("lumora-use-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path folder = root / "models";
    Catalogue catalogue = test_catalogue();

    void SetUp() override {
        fs::create_directories(folder);
        // Every file of the test catalogue holds ten bytes: "0123456789".
        const fs::path probe = folder / "probe";
        std::ofstream(probe, std::ios::binary) << "0123456789";
        // The digest is computed from a probe file and given to every file in the catalogue, so
        // install() with its default bytes writes a file that matches; the probe is removed to
        // leave the folder empty.
        const std::string digest = *file_sha256(probe);
        fs::remove(probe);
        for (Model& model : catalogue.model) {
            for (ModelFile& file : model.file) file.sha256 = digest;
        }
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path install(const std::string& id, const std::string& bytes = "0123456789") {
        // The id must be in the catalogue, as the lookup is used without a check, and the model's
        // first file is the one written.
        const Model& model = *find_model(catalogue.model, id);
        const fs::path path = model_file_path(folder, model, model.file[0]);
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string outcome(std::string_view id) {
        const auto paths = model_paths_for_use(folder, catalogue, id);
        if (!paths) return paths.error().display();
        std::string out;
        for (const fs::path& path : *paths) out += fs::relative(path, folder).string() + " ";
        return out;
    }
};

TEST_F(ModelUse, InstalledStateAndPaths) {
    struct Case {
        const char* installed;  // ids installed, each with its right bytes
        const char* damaged;    // an id installed with one byte changed
        const char* asked;
        bool is_installed;
        const char* paths;  // or the failure's text
    };
    // A damaged model still counts as installed, since its length is right. When people is asked
    // for, a missing runtime is named in the error, and the paths come with the model's own file
    // first.
    const Case cases[] = {
        {"", "", "speech-base", false, "the model speech-base is not downloaded"},
        {"speech-base", "", "speech-base", true, "whisper-base/1/f.bin "},
        {"", "speech-base", "speech-base", true,
         "the model file f.bin does not match its checksum"},
        {"", "", "nothing-such", false, "the model nothing-such is not downloaded"},
        {"people", "", "people", false, "the model runtime is not downloaded"},
        {"runtime", "", "people", false, "the model people is not downloaded"},
        {"people runtime", "", "people", true, "people-model/1/f.bin onnxruntime/1/f.bin "},
        {"people", "runtime", "people", true, "the model file f.bin does not match its checksum"},
    };
    for (const Case& c : cases) {
        // A fresh folder per row: the verified set outlives removals made behind its back.
        folder = root / std::to_string(&c - cases);
        std::string list = c.installed;
        // For "people runtime" the first word ends at 6 and the second starts at 7; with no second
        // space the end is capped to the length 14, and start becomes 15 and ends the loop.
        for (std::size_t start = 0; start < list.size();) {
            const std::size_t end = std::min(list.find(' ', start), list.size());
            install(list.substr(start, end - start));
            start = end + 1;
        }
        if (*c.damaged) install(c.damaged, "0123456780");
        // Asked first, because outcome() deletes a damaged model's folder and would change the
        // answer.
        EXPECT_EQ(is_model_installed(folder, catalogue, c.asked), c.is_installed) << c.asked;
        EXPECT_EQ(outcome(c.asked), c.paths) << c.installed << " / " << c.damaged;
        if (*c.damaged) {
            // The damaged model's folder is gone and the asking id noted, once.
            EXPECT_FALSE(fs::exists(folder / find_model(catalogue.model, c.damaged)->name));
            EXPECT_TRUE(take_damaged_model(c.asked));
            EXPECT_FALSE(take_damaged_model(c.asked));
            // With runtime damaged and people asked for, the note is under people; nothing is
            // noted under runtime.
            EXPECT_FALSE(take_damaged_model(c.damaged));
        }
    }
}

TEST_F(ModelUse, ModelsNotMadeHereAreNeverInstalled) {
    install("speech-base");
    catalogue.model[0].file[0].platform = "other";
    EXPECT_FALSE(is_model_installed(folder, catalogue, "speech-base"));
    EXPECT_EQ(outcome("speech-base"), "the model speech-base is not made for this computer");
    // A needed model the catalogue lacks makes the model unavailable here.
    install("people");
    catalogue.model[1].needs = "gone";
    EXPECT_FALSE(is_model_installed(folder, catalogue, "people"));
}

}  // namespace
}  // namespace ml::models
