/*
 * Checks how catalogue text is read, which rules it must keep and which message names each breach.
 * Most tests build a Catalogue value, turn it into TOML with catalogue_text() and pass that to
 * parse_model_catalogue(), so the writer and the parser have to agree on field names and escapes.
 * manifest_error() reduces a parse to one string that tables of cases can compare. The later tests
 * leave made-up catalogues behind: they compare the built-in catalogue with the manifest in the
 * source tree and with a library on disk, and have load_model_catalogue() end the process on bad
 * bytes.
 */
#include "ml/models/catalogue.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "base/testing/command_run.hpp"
#include "base/unscramble.hpp"
#include "catalogue_text.hpp"

namespace ml::models {
namespace {

using testing::catalogue_text;
using testing::test_catalogue;
using testing::test_file;
using testing::test_model;

// Folds success and failure into one string, so a table can list accepted and refused inputs side
// by side. An error of another kind is recorded as a test failure but does not end the test, and
// its text is still returned for comparison.
std::string manifest_error(const std::string& text) {
    auto parsed = parse_model_catalogue(text);
    if (parsed) return "ok";
    EXPECT_EQ(parsed.error().kind(), ModelError::Kind::Manifest);
    return parsed.error().text();
}

// Each case starts from a valid catalogue and breaks one rule or sits exactly on a limit. Several
// limits are tried from both sides: 64 models pass and 65 fail, 16 files pass and 17 fail, a size
// of 2^32 passes and 2^32 + 1 fails.
TEST(ModelCatalogue, RulesAndTheirMessages) {
    struct Case {
        const char* what;
        std::function<void(Catalogue&)> change;
        const char* expected;
    };
    // A message about a model names it by id even when another field is at fault, and one about a
    // file gives the file name and then the model's id. So "name twice" expects "x twice", the id
    // of the added model, not the shared name whisper-base. Ids and names are separate namespaces:
    // a name equal to another model's id is accepted.
    const Case cases[] = {
        {"valid", [](Catalogue&) {}, "ok"},
        {"format 2", [](Catalogue& c) { c.format = 2; }, "format 2"},
        {"url with /", [](Catalogue& c) { c.base_url = "https://a.org/"; },
         "base url https://a.org/"},
        {"http url", [](Catalogue& c) { c.base_url = "http://a.org"; }, "base url http://a.org"},
        {"bare https", [](Catalogue& c) { c.base_url = "https://"; }, "base url https://"},
        {"65 models",
         [](Catalogue& c) {
             // The three models of test_catalogue() stay, and i runs from 3 to 64, adding 62
             // models: 65 in all. Each gets its own id and name so that the count is the one rule
             // broken.
             c.model.resize(3);
             for (int i = 3; i < 65; ++i) {
                 c.model.push_back(test_model("m" + std::to_string(i), "n" + std::to_string(i)));
             }
         },
         "model count"},
        {"64 models",
         [](Catalogue& c) {
             // Adds 61 models to the three already there, which makes exactly the 64 allowed.
             for (int i = 3; i < 64; ++i) {
                 c.model.push_back(test_model("m" + std::to_string(i), "n" + std::to_string(i)));
             }
         },
         "ok"},
        {"id twice", [](Catalogue& c) { c.model.push_back(test_model("people", "other")); },
         "people twice"},
        {"name twice", [](Catalogue& c) { c.model.push_back(test_model("x", "whisper-base")); },
         "x twice"},
        {"name equal to an id", [](Catalogue& c) { c.model.push_back(test_model("x", "people")); },
         "ok"},
        {"upper-case id", [](Catalogue& c) { c.model[0].id = "Speech"; }, "names of Speech"},
        {"id of 49", [](Catalogue& c) { c.model[0].id = std::string(49, 'a'); },
         "names of aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
        {"id of 48 beginning with -",
         [](Catalogue& c) { c.model[0].id = "-" + std::string(47, 'a'); }, "ok"},
        {"name with .", [](Catalogue& c) { c.model[0].name = ".w"; }, "names of speech-base"},
        {"name ..", [](Catalogue& c) { c.model[0].name = ".."; }, "names of speech-base"},
        {"name with /", [](Catalogue& c) { c.model[0].name = "a/b"; }, "names of speech-base"},
        {"name with space", [](Catalogue& c) { c.model[0].name = "a b"; }, "names of speech-base"},
        {"name of 97", [](Catalogue& c) { c.model[0].name = std::string(97, 'a'); },
         "names of speech-base"},
        {"empty version", [](Catalogue& c) { c.model[0].version = ""; }, "names of speech-base"},
        {"needs itself", [](Catalogue& c) { c.model[1].needs = "people"; }, "people needs people"},
        {"needs nobody", [](Catalogue& c) { c.model[1].needs = "x"; }, "people needs x"},
        {"needs a needing model", [](Catalogue& c) { c.model[0].needs = "people"; },
         "speech-base needs people"},
        {"no files", [](Catalogue& c) { c.model[0].file.clear(); }, "files of speech-base"},
        {"17 files",
         [](Catalogue& c) {
             // The model already has f.bin, so 16 more files make 17. They are named "0" to "15"
             // and cannot clash with it.
             for (int i = 0; i < 16; ++i) c.model[0].file.push_back(test_file(std::to_string(i)));
         },
         "files of speech-base"},
        {"16 files",
         [](Catalogue& c) {
             // Fifteen files added to f.bin give the permitted 16.
             for (int i = 0; i < 15; ++i) c.model[0].file.push_back(test_file(std::to_string(i)));
         },
         "ok"},
        {"size 0", [](Catalogue& c) { c.model[0].file[0].size = 0; }, "f.bin in speech-base"},
        {"size 2^32 + 1", [](Catalogue& c) { c.model[0].file[0].size = 4'294'967'297; },
         "f.bin in speech-base"},
        {"size 2^32", [](Catalogue& c) { c.model[0].file[0].size = 4'294'967'296; }, "ok"},
        {"capital digest", [](Catalogue& c) { c.model[0].file[0].sha256 = std::string(64, 'A'); },
         "f.bin in speech-base"},
        {"63 digits", [](Catalogue& c) { c.model[0].file[0].sha256 = std::string(63, 'a'); },
         "f.bin in speech-base"},
        {"bad archive digest",
         [](Catalogue& c) { c.model[0].file[0].archive_sha256 = std::string(64, 'g'); },
         "f.bin in speech-base"},
        {"file name ..", [](Catalogue& c) { c.model[0].file[0].name = ".."; }, ".. in speech-base"},
        {"one name, both without platform",
         [](Catalogue& c) { c.model[0].file.push_back(test_file("f.bin")); },
         "f.bin in speech-base"},
        {"one name, one with platform",
         [](Catalogue& c) {
             // The same pair of equal names is refused in the case before. Here the second entry
             // gets a platform and the first has none, which is enough to tell them apart.
             c.model[0].file.push_back(test_file("f.bin"));
             c.model[0].file[1].platform = "linux-x86_64";
         },
         "ok"},
    };
    for (const Case& c : cases) {
        // Built anew for each case, because the change edits it in place and would otherwise leak
        // into the cases that follow.
        Catalogue catalogue = test_catalogue();
        c.change(catalogue);
        EXPECT_EQ(manifest_error(catalogue_text(catalogue)), c.expected) << c.what;
    }
}

TEST(ModelCatalogue, ModelCountZero) {
    // Written by hand because catalogue_text() writes no model key at all when there are no
    // models, and an absent key is not the same input as an empty array.
    EXPECT_EQ(manifest_error("format = 1\nbase_url = \"https://a.org\"\nmodel = []\n"),
              "model count");
}

TEST(ModelCatalogue, TextSizeLimit) {
    const std::string text = catalogue_text(test_catalogue());
    // Pads with newlines, which TOML ignores, so the length changes and the meaning does not. The
    // size asked for must not be below the length of the text, or the unsigned subtraction would
    // wrap round.
    const auto padded = [&](std::size_t size) {
        return text + std::string(size - text.size(), '\n');
    };
    // The limit itself is accepted and one byte more is refused.
    EXPECT_EQ(manifest_error(padded(kMaxCatalogueText)), "ok");
    EXPECT_EQ(manifest_error(padded(kMaxCatalogueText + 1)), "too large");
    // Refused before reading: the text need not be TOML at all.
    EXPECT_EQ(manifest_error(std::string(kMaxCatalogueText + 1, '[')), "too large");
}

TEST(ModelCatalogue, ReaderErrorsNameLineColumnAndKey) {
    const std::string good = catalogue_text(test_catalogue());
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {replaced("size = 10", "sise = 10"),
         "line 16, column 1: model[0].file[0].sise: unknown key"},
        {replaced("quality = 0", "quality = 256"),
         "line 9, column 11: model[0].quality: out of range"},
        {replaced("quality = 0", "quality = \"0\""),
         "line 9, column 11: model[0].quality: expected an integer"},
        {replaced("kind = \"speech\"", "kind = \"Speech\""),
         "line 8, column 8: model[0].kind: not a model kind"},
        {replaced("licence = \"MIT\"\n", ""), "line 4, column 1: model[0].licence: missing"},
        {replaced("format = 1", "format = -1"), "line 1, column 10: format: out of range"},
        {replaced("format = 1", "colour = 1\nformat = 1"), "line 1, column 1: colour: unknown key"},
        {replaced("id = \"speech-base\"", "id = 3"),
         "line 5, column 6: model[0].id: expected text"},
        // the first of two failures is the one named
        {replaced("format = 1", "colour = 1\nshade = 1\nformat = 1"),
         "line 1, column 1: colour: unknown key"},
        {"format = 1\nbase_url = \"https://models.invalid\"\nmodel = [1, 2]\n",
         "line 3, column 9: model: expected an array of tables"},
        {"format = 1\nbase_url = \"https://models.invalid\"\n[[model]]\n",
         "line 3, column 1: model[0].id: missing"},
    };
    for (const Case& c : cases) EXPECT_EQ(manifest_error(c.text), c.expected) << c.text;

    // toml++ refuses a repeated key and bad syntax itself, naming the place.
    const std::string twice = manifest_error(replaced("format = 1", "format = 1\nformat = 1"));
    // Just the place is compared, as the rest of the message is worded by toml++.
    EXPECT_TRUE(twice.starts_with("line 2, column ")) << twice;
    const std::string syntax = manifest_error(replaced("format = 1", "format = = 1"));
    EXPECT_TRUE(syntax.starts_with("line 1, column ")) << syntax;
    EXPECT_NE(manifest_error(""), "ok");
}

TEST(ModelCatalogue, DefaultsAndOrder) {
    auto parsed = parse_model_catalogue(catalogue_text(test_catalogue()));
    ASSERT_TRUE(parsed);
    // Compares whole catalogues, so the order of models and files counts as well as their fields.
    EXPECT_EQ(*parsed, test_catalogue());
    EXPECT_EQ(parsed->model[0].quality, 0);
    EXPECT_FALSE(parsed->model[0].needs);
    // The address is compared, not the contents: find_model() hands back a pointer into the vector
    // it was given. The two lookups after it show that case matters and that a prefix is no match.
    EXPECT_EQ(find_model(parsed->model, "people"), &parsed->model[1]);
    EXPECT_EQ(find_model(parsed->model, "People"), nullptr);
    EXPECT_EQ(find_model(parsed->model, "peopl"), nullptr);
}

// Random valid catalogues read back as written.
TEST(ModelCatalogue, RandomCataloguesReadBack) {
    // The fixed seed makes a failing round come back on the next run with the same standard
    // library.
    std::mt19937_64 random(48);
    // Gives a text of low to high characters, both ends included, drawn from the alphabet. It
    // advances the shared generator, so adding or moving a call changes all later values.
    const auto pick = [&](std::string_view alphabet, std::size_t low, std::size_t high) {
        std::string out(std::uniform_int_distribution<std::size_t>(low, high)(random), ' ');
        for (char& c : out) c = alphabet[random() % alphabet.size()];
        return out;
    };
    const std::string_view id_chars = "abcdefghijklmnopqrstuvwxyz0123456789-";
    const std::string_view name_chars = "ABCxyz019._-";
    for (int round = 0; round < 200; ++round) {
        Catalogue catalogue;
        catalogue.base_url = "https://" + pick(id_chars, 1, 20);
        const std::size_t models = 1 + random() % 8;
        for (std::size_t i = 0; i < models; ++i) {
            // At most eight models are made, so the leading index is one digit and keeps ids and
            // names unique whatever follows it. The lengths stay within the rules: an id has at
            // most 41 characters and a name at most 81.
            Model m = test_model(std::to_string(i) + pick(id_chars, 0, 40),
                                 std::to_string(i) + pick(name_chars, 0, 80));
            m.version = "v" + pick(name_chars, 0, 90);
            m.kind = static_cast<ModelKind>(random() % 6);
            // The cast keeps the low eight bits, so the whole range 0 to 255 turns up.
            m.quality = static_cast<std::uint8_t>(random());
            // Quotes, backslashes, tabs and a two-byte UTF-8 letter exercise the escaping in
            // quoted(); the source below adds newlines and apostrophes.
            m.licence = pick("a \"\\\t", 0, 12) + "\u00e9";
            m.source = pick("xyz\n'", 0, 12);
            m.file.clear();
            const std::size_t files = 1 + random() % 16;
            for (std::size_t f = 0; f < files; ++f) {
                // The remainder is at most 2^32 - 1, so sizes run from 1 to 2^32, the smallest and
                // largest that the rules accept.
                ModelFile file = test_file(std::to_string(f) + pick(name_chars, 0, 20),
                                           1 + random() % 4'294'967'296);
                file.sha256 = pick("0123456789abcdef", 64, 64);
                // The picked text may be empty. A platform that is present but empty must read
                // back as present, not as absent.
                if (random() % 2) file.platform = pick(id_chars, 0, 12);
                if (random() % 2) file.archive_sha256 = pick("0123456789abcdef", 64, 64);
                if (random() % 2) file.member = pick(name_chars, 0, 12);
                m.file.push_back(std::move(file));
            }
            catalogue.model.push_back(std::move(m));
        }
        // Model 1 has no needs of its own, which matters because a model may not need one that
        // itself needs another.
        if (models > 1 && random() % 2) catalogue.model[0].needs = catalogue.model[1].id;
        auto parsed = parse_model_catalogue(catalogue_text(catalogue));
        ASSERT_TRUE(parsed) << parsed.error().debug() << "\n" << catalogue_text(catalogue);
        EXPECT_EQ(*parsed, catalogue);
    }
}

TEST(ModelCatalogue, BuiltInTextValidates) {
    const Catalogue& catalogue = model_catalogue();
    // Equal addresses show that repeated calls hand out one and the same object.
    EXPECT_EQ(&catalogue, &model_catalogue());
    for (const char* id : {"speech-base", "speech-small", "speech-best", "people"}) {
        EXPECT_NE(find_model(catalogue.model, id), nullptr) << id;
    }
    // The stored text is the file in the source tree.
    std::ifstream in(LUMORA_MANIFEST, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(parse_model_catalogue(text.str()), catalogue);
}

TEST(ModelCatalogue, RuntimeEntryIsThePinnedLibrary) {
    const Catalogue& catalogue = model_catalogue();
    const Model* people = find_model(catalogue.model, "people");
    ASSERT_NE(people, nullptr);
    // Stops here if people needs nothing, since the next line dereferences the optional.
    ASSERT_TRUE(people->needs);
    const Model* runtime = find_model(catalogue.model, *people->needs);
    ASSERT_NE(runtime, nullptr);
    EXPECT_EQ(runtime->kind, ModelKind::Runtime);
    ASSERT_EQ(runtime->file.size(), 1u);
    EXPECT_EQ(runtime->file[0].name, "libonnxruntime.so");
    EXPECT_EQ(runtime->file[0].platform, "linux-x86_64");
    EXPECT_EQ(runtime->file[0].size, 28'497'752u);
    // The entry describes the set-up's library byte for byte.
    EXPECT_EQ(runtime->file[0].size, std::filesystem::file_size(LUMORA_ORT_LIBRARY));
    // The digest comes from an outside tool, so the check does not lean on the program's own
    // hashing. sha256sum prints 64 hex digits and then the file name, hence the cut at 64.
    const auto summed = base::test::run_command("sha256sum '" LUMORA_ORT_LIBRARY "'");
    ASSERT_EQ(summed.status, 0) << summed.output;
    EXPECT_EQ(runtime->file[0].sha256, summed.output.substr(0, 64));
}

TEST(ModelCatalogueDeathTest, BrokenBuiltInTextStopsTheProcess) {
    // The text breaks two things, format 2 and a missing base_url. The expected message names the
    // missing key, so the reader's errors come before the catalogue's rules.
    const std::string text = "format = 2\n";
    const std::vector<std::uint8_t> plain(text.begin(), text.end());
    // Stores readable text by running the unscrambler over it: the test relies on a second pass
    // with the same number giving the first text back.
    const auto stored = base::unscramble_bytes(plain, 7);
    EXPECT_DEATH(
        load_model_catalogue(stored, 7),
        R"(models/manifest.toml is checked by a test: Manifest\("line 1, column 1: base_url: missing"\))");
    // The expected message is the one for a text without any keys, so such bytes still end the
    // process through the manifest error.
    const std::vector<std::uint8_t> not_utf8{0xff, 0xfe};
    EXPECT_DEATH(
        load_model_catalogue(not_utf8, 0),
        R"(models/manifest.toml is checked by a test: Manifest\("line 1, column 1: format: missing"\))");
}

}  // namespace
}  // namespace ml::models
