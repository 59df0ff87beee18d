/*
 * Tests how model files on disk are judged: hashed, checked for platform, length and digest,
 * reported with their paths or an error, and deleted by folder. It also covers what the catalogue
 * alone decides, namely whether a model can run here, how much it downloads and whether it is
 * hosted at all. The disk tests share a fixture with a temporary folder. The order of writing,
 * resolving and deleting matters there, because a successful check is remembered until the model's
 * folder is deleted.
 */
#include "ml/models/model_store.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>

#include "catalogue_text.hpp"

namespace ml::models {
namespace {

namespace fs = std::filesystem;
using testing::test_file;
using testing::test_model;

std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[256];
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    if (pipe != nullptr) ::pclose(pipe);
    return out;
}

void write_bytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string random_bytes(std::size_t size, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::string out(size, '\0');
    for (char& c : out) c = static_cast<char>(random());
    return out;
}

class ModelStore : public ::testing::Test {
  protected:
    fs::path folder = fs::temp_directory_path() /
                      ("lumora-store-" + std::to_string(::getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::create_directories(folder); }
    void TearDown() override { fs::remove_all(folder); }
};

TEST_F(ModelStore, HashesAsSha256sumDoes) {
    // The sizes sit on, one below and one above 1 MiB, and at three times it, where a reader that
    // works in blocks could lose or repeat bytes.
    for (const std::size_t size : {std::size_t{1}, std::size_t{1'048'575}, std::size_t{1'048'576},
                                   std::size_t{1'048'577}, std::size_t{3 * 1'048'576}}) {
        const fs::path path = folder / "f";
        write_bytes(path, random_bytes(size, size));
        const auto digest = file_sha256(path);
        ASSERT_TRUE(digest);
        EXPECT_EQ(*digest, run("sha256sum '" + path.string() + "'").substr(0, 64)) << size;
    }
}

TEST_F(ModelStore, PlatformLengthAndContent) {
    const std::string content = random_bytes(1000, 1);
    const fs::path plain = folder / "plain";
    write_bytes(plain, content);
    const std::string digest = *file_sha256(plain);
    enum class Length { Right, OneShort, Folder };
    struct Case {
        const char* platform;
        Length length;
        bool changed;
        const char* expected;
    };
    // The rows put length before digest: a file one byte short and also changed counts as not
    // downloaded, not as damaged. A folder in the file's place is judged the same way, and a file
    // with no platform set is accepted on this computer.
    const Case cases[] = {
        {"other", Length::Right, false, "the model m is not made for this computer"},
        {"linux-x86_64", Length::Right, false, "ok"},
        {nullptr, Length::Right, false, "ok"},
        {nullptr, Length::Right, true, "the model file f.bin does not match its checksum"},
        {nullptr, Length::OneShort, false, "the model m is not downloaded"},
        {nullptr, Length::OneShort, true, "the model m is not downloaded"},
        {nullptr, Length::Folder, false, "the model m is not downloaded"},
        {"linux-x86_64", Length::Folder, true, "the model m is not downloaded"},
    };
    int round = 0;
    for (const Case& c : cases) {
        // Each row has its own model name, and so its own folder, so a check remembered from an
        // earlier row cannot answer for this one.
        Model model = test_model("m", "n" + std::to_string(round++));
        model.file[0] = test_file("f.bin", content.size());
        model.file[0].sha256 = digest;
        if (c.platform) model.file[0].platform = c.platform;
        const fs::path path = model_file_path(folder, model, model.file[0]);
        std::string bytes = content;
        // One flipped bit keeps the length at 1000, so the digest alone can tell the change.
        if (c.changed) bytes[500] ^= 1;
        if (c.length == Length::OneShort) bytes.pop_back();
        if (c.length == Length::Folder) {
            fs::create_directories(path);
        } else {
            write_bytes(path, bytes);
        }
        const auto resolved = resolve_model_files(folder, model);
        EXPECT_EQ(resolved ? "ok" : resolved.error().display(), c.expected) << round;
        if (resolved) {
            EXPECT_EQ(*resolved, std::vector{path});
        }
    }
}

TEST_F(ModelStore, SameSizeChangeUnseenUntilDeletion) {
    Model model = test_model("m", "n");
    const std::string content = random_bytes(100, 2);
    model.file[0] = test_file("f.bin", content.size());
    const fs::path path = model_file_path(folder, model, model.file[0]);
    write_bytes(path, content);
    model.file[0].sha256 = *file_sha256(path);
    ASSERT_TRUE(resolve_model_files(folder, model));
    std::string changed = content;
    changed[0] ^= 1;
    write_bytes(path, changed);
    // The file passed once and is still the same size, so it is accepted without being hashed
    // again.
    EXPECT_TRUE(resolve_model_files(folder, model));
    ASSERT_TRUE(delete_model_folder(folder, "n"));
    EXPECT_FALSE(fs::exists(folder / "n"));
    write_bytes(path, changed);
    // Deleting the folder also dropped the remembered check, so the same changed bytes are now
    // hashed and refused.
    EXPECT_EQ(resolve_model_files(folder, model).error().kind(), ModelError::Kind::Damaged);
    EXPECT_TRUE(delete_model_folder(folder, "n"));  // and once more, with nothing there
    EXPECT_TRUE(delete_model_folder(folder, "n"));
}

TEST_F(ModelStore, LinksAreNeitherFollowedNorTheirTargetsRemoved) {
    Model model = test_model("m", "n");
    model.file[0] = test_file("f.bin", 4);
    const fs::path target = folder / "outside" / "kept";
    write_bytes(target, "abcd");
    const fs::path path = model_file_path(folder, model, model.file[0]);
    fs::create_directories(path.parent_path());
    fs::create_symlink(target, path);
    // The target has the expected 4 bytes, so it is the link itself that makes the file count as
    // absent.
    EXPECT_FALSE(model_file_present(folder, model, model.file[0]));
    ASSERT_TRUE(delete_model_folder(folder, "n"));
    EXPECT_FALSE(fs::exists(folder / "n"));
    EXPECT_TRUE(fs::exists(target));
}

TEST(ModelStoreSizes, AvailabilityAndDownloadSize) {
    std::vector<Model> models{test_model("people", "p"), test_model("runtime", "r"),
                              test_model("lonely", "l"), test_model("elsewhere", "e")};
    models[0].needs = "runtime";
    models[0].file = {test_file("a", 10), test_file("b", 5)};
    models[0].file[1].platform = "other";
    models[1].file[0].size = 100;
    models[2].needs = "gone";
    models[3].file[0].platform = "other";
    models[3].needs = "runtime";
    EXPECT_TRUE(model_is_available_here(models[0], models));
    // Files for other platforms are left out: 10 for a, nothing for b, and 100 for the needed
    // runtime.
    EXPECT_EQ(model_download_size(models[0], models), 110u);
    EXPECT_FALSE(model_is_available_here(models[2], models));
    EXPECT_EQ(model_download_size(models[2], models), 10u);
    EXPECT_FALSE(model_is_available_here(models[3], models));
    // Its own file is for another platform and adds 0; the needed runtime still adds 100, though
    // the model cannot be used here.
    EXPECT_EQ(model_download_size(models[3], models), 100u);
    models[1].file[0].platform = "other";
    // The model's own file still fits; the needed runtime no longer does, and that is enough.
    EXPECT_FALSE(model_is_available_here(models[0], models));
}

TEST(ModelStoreHosting, OnlyARealAddressWithRealDigestsIsHosted) {
    const std::string placeholder(64, '0');
    // The reserved domain is recognised in capitals, before a port and as a bare host name. The
    // digest of a needed model counts as much as the model's own.
    const struct {
        const char* what;
        const char* base_url;
        const char* people_digest;   // nullptr: the test file's
        const char* runtime_digest;  // of the model people needs
        bool hosted;
    } cases[] = {
        {"address and digests", "https://example.org/models", nullptr, nullptr, true},
        {"a loopback server", "https://127.0.0.1:8443/m", nullptr, nullptr, true},
        {"the reserved domain", "https://models.invalid/lumora", nullptr, nullptr, false},
        {"the reserved domain in capitals", "https://MODELS.INVALID:443", nullptr, nullptr, false},
        {"the reserved name alone", "https://invalid/x", nullptr, nullptr, false},
        {"a host that only ends in the word", "https://notinvalid.org/m", nullptr, nullptr, true},
        {"a placeholder digest", "https://example.org/models", placeholder.c_str(), nullptr,
         false},
        {"the needed model's placeholder", "https://example.org/models", nullptr,
         placeholder.c_str(), false},
        {"no address", "", nullptr, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh catalogue per row keeps one row's changes out of the next; entry 1 is people and
        // entry 2 the model it needs.
        Catalogue catalogue = testing::test_catalogue();
        catalogue.base_url = c.base_url;
        if (c.people_digest) catalogue.model[1].file[0].sha256 = c.people_digest;
        if (c.runtime_digest) catalogue.model[2].file[0].sha256 = c.runtime_digest;
        EXPECT_EQ(model_is_hosted(catalogue, catalogue.model[1]), c.hosted);
    }
}

}  // namespace
}  // namespace ml::models
