/*
 * Pins the text form of frames, sources and effects, and the keys made from that text. Small
 * helpers run one writer into a CaptureSink and return the result, which is compared with literal
 * strings, with golden files and with the output of jq, b3sum and a Python script. Those tools
 * must be installed, and the golden files and the script are read from LUMORA_TEST_DATA. Because a
 * key is a hash over the text, a change in spacing, field order or number form changes the keys as
 * well.
 */
#include "compositor/frame_text.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "compositor/frame_keys.hpp"
#include "frame_fixtures.hpp"

namespace compositor {
namespace {

using test::CaptureSink;

// Gives the bytes that follow the tag in the frame's key; the key test adds the tag itself.
std::string frame_text(const FrameDescription& d) {
    CaptureSink sink;
    write_frame_key(d, sink);
    return sink.text;
}

std::string source_text(const LayerSource& s) {
    CaptureSink sink;
    write_layer_source(s, sink);
    return sink.text;
}

// The number tests use this too: they put a value into a field of an effect and cut its written
// form out of the text.
std::string effect_text(const raster::LayerEffect& e) {
    CaptureSink sink;
    write_layer_effect(e, sink);
    return sink.text;
}

// Binary mode keeps the line ends as stored. A file that can't be opened gives an empty string, so
// the failure shows up in the caller's comparison.
std::string file_text(const std::string& name) {
    std::ifstream in(std::string(LUMORA_TEST_DATA) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(FrameText, SmallForms) {
    FrameDescription empty;
    empty.width = 1920;
    empty.height = 1080;
    // An absent background is written as null and an empty layer list as [], so neither field is
    // left out.
    EXPECT_EQ(frame_text(empty), R"({"width":1920,"height":1080,"background":null,"layers":[]})");

    const FrameDescription tiny{1, 1, std::nullopt, {}};
    const std::string tiny_text = frame_text(tiny);
    // A wipe with feather 0 has no feather field, and whole numbers keep a fraction, as in 30.0
    // and 1.0. The two nested frames are full frame texts.
    EXPECT_EQ(source_text(TransitionSource{raster::WipeTransition{30, 0}, 1, tiny, tiny}),
              R"({"kind":"transition","transition":{"kind":"wipe","angle":30.0},"progress":1.0,)"
              R"("from":)" +
                  tiny_text + R"(,"to":)" + tiny_text + "}");
    const std::string feathered =
        R"({"kind":"transition","transition":{"kind":"wipe","angle":30.0,"feather":2.5})";
    // Only the start of the text is compared: the feather field is the point here, and the rest
    // was checked just above.
    EXPECT_EQ(source_text(TransitionSource{raster::WipeTransition{30, 2.5}, 0, tiny, tiny})
                  .substr(0, feathered.size()),
              feathered);
    EXPECT_EQ(source_text(NoneSource{}), R"({"kind":"none"})");
    EXPECT_EQ(effect_text(raster::BlurEffect{4}), R"({"kind":"blur","radius":4.0})");

    // Single-precision fields through a blur radius, double precision through a particles time.
    const std::pair<float, const char*> singles[] = {
        {1, "1.0"},      {0.5f, "0.5"},           {100, "100.0"},      {0.000001f, "0.000001"},
        {1e-7f, "1e-7"}, {1.5e13f, "1.5e+13"},    {0.1f, "0.1"},       {-0.0f, "-0.0"},
        {0, "0.0"},      {std::nanf(""), "null"}, {-INFINITY, "null"}, {1e12f, "1000000000000.0"},
    };
    // The plain form reaches further down for floats than for doubles: 0.000001f stays 0.000001,
    // and the exponent starts to show at 1e-7. At the upper end 1e12 is still written out while
    // 1.5e13 is not.
    for (const auto& [value, text] : singles)
        EXPECT_EQ(effect_text(raster::BlurEffect{value}),
                  std::string(R"({"kind":"blur","radius":)") + text + "}");
    // The same 0.000001 that is plain as a float is expected as 1e-6 here, so the two widths can't
    // share one limit.
    const std::pair<double, const char*> doubles[] = {
        {0.000001, "1e-6"}, {0.00001, "0.00001"}, {1e16, "1e+16"}, {0.1, "0.1"}, {-2, "-2.0"}};
    for (const auto& [value, text] : doubles) {
        raster::ParticlesEffect p;
        p.time = value;
        const std::string written = effect_text(p);
        // Time is the last field of a particles record, so its value runs from the last colon to
        // the closing brace. The expected text adds that brace back.
        EXPECT_EQ(written.substr(written.rfind(":") + 1), std::string(text) + "}");
    }
}

// Texts of records of every kind: valid JSON for jq, and byte for byte the golden files.
TEST(FrameText, GoldenTextsOfEveryRecordKind) {
    base::test::ScratchDir dir;
    const std::pair<const char*, std::string> texts[] = {
        {"every_source.golden.json", frame_text(test::every_source_frame())},
        {"every_effect.golden.json", frame_text(test::every_effect_frame())},
    };
    for (const auto& [name, text] : texts) {
        // The text goes to a scratch file first because jq reads it from disk.
        base::test::write_file(dir / name, text);
        // With -e, jq exits with 0 only if it could parse the input and the result is neither null
        // nor false, which holds for an object.
        EXPECT_EQ(
            base::test::run_command("jq -e . " + (dir / name).string() + " > /dev/null").status, 0)
            << name;
        // jq accepts different spacing and number forms, so this comparison is the one that fixes
        // the exact bytes.
        EXPECT_EQ(text, file_text(name)) << name;
    }
}

TEST(FrameText, KeysAreTheBlake3OfTagZeroAndText) {
    base::test::ScratchDir dir;
    // The output is cut to 64 characters, the hex form of a 32-byte hash, which also drops the
    // line end. Bytes go through a file, so the zero byte after the tag needs no quoting in the
    // shell.
    const auto b3sum = [&](const std::string& bytes) {
        base::test::write_file(dir / "keyed", bytes);
        const auto run = base::test::run_command("b3sum --no-names " + (dir / "keyed").string());
        EXPECT_EQ(run.status, 0);
        return run.output.substr(0, 64);
    };
    // Two lower-case digits for each byte, the form b3sum prints. The buffer has room for both and
    // the terminator.
    const auto hex = [](const CacheKey& key) {
        std::string out;
        char two[3];
        for (auto b : key) {
            std::snprintf(two, sizeof two, "%02x", b);
            out += two;
        }
        return out;
    };
    using namespace std::string_literals;
    const FrameDescription d = test::every_source_frame();
    // The s suffix keeps the zero byte: "comp\0"s has five characters, while a plain literal
    // turned into a string would end after four.
    EXPECT_EQ(hex(hash_frame_description(d)), b3sum("comp\0"s + frame_text(d)));
    // Each source is hashed under both tags, whatever its kind, so only the tag separates the two
    // keys. Calling front() relies on the fixture giving every top-level layer at least one
    // sample; its layer without samples sits inside a matte.
    for (const auto& layer : d.layers) {
        const LayerSource& s = layer.samples.front().source;
        EXPECT_EQ(hex(hash_layer_source("raster", s)), b3sum("raster\0"s + source_text(s)));
        EXPECT_EQ(hex(hash_layer_source("transition", s)), b3sum("transition\0"s + source_text(s)));
    }
    raster::PictureKey id{};
    // The products give numbers of one, two and three digits. From index 29 on they pass 255 and
    // keep the low byte: 261 becomes 5.
    for (std::size_t i = 0; i < id.size(); ++i) id[i] = static_cast<std::uint8_t>(i * 9);
    std::string array = "[";
    // The expected id text is a JSON array of decimal numbers without spaces, starting [0,9,18.
    for (std::size_t i = 0; i < id.size(); ++i) array += (i ? "," : "") + std::to_string(id[i]);
    EXPECT_EQ(hex(hash_picture_id(id)), b3sum("pixels\0"s + array + "]"));
    EXPECT_NE(hash_frame_description(d), hash_frame_description(test::every_effect_frame()));
}

// A million random single- and double-precision values, written as independent formatters
// (Python's repr, numpy's shortest float32 form) lay them out.
TEST(FrameText, RandomNumbersAgreeWithIndependentFormatters) {
    // The seed is fixed and the standard defines this generator's output, so a failing value comes
    // back on the next run.
    std::mt19937_64 random(9101);
    std::string input;
    std::vector<std::string> written;
    input.reserve(30 * 1000000);
    written.reserve(1000000);
    // One pair of lines takes 11 and 19 characters; with the terminator that is 31 of the 40.
    char line[40];
    for (int i = 0; i < 500000; ++i) {
        const std::uint64_t bits = random();
        raster::ParticlesEffect p;
        // Every exponent, and values near the edges of the plain range.
        p.rate = i % 4 == 0 ? std::bit_cast<float>(static_cast<std::uint32_t>(bits))
                            : static_cast<float>(std::ldexp(static_cast<double>(bits >> 40) + 1,
                                                            static_cast<int>(bits % 90) - 80));
        // One step in four takes raw bits, which brings in NaN, infinities and subnormals. The
        // others scale a 53-bit integer by 2 to the power of -120 to 29; the 1 added to it keeps
        // zero out.
        p.time = i % 4 == 1 ? std::bit_cast<double>(bits)
                            : std::ldexp(static_cast<double>(bits >> 11) + 1,
                                         static_cast<int>(bits % 150) - 120);
        // Values travel as hex bits, so the reference gets exactly the same number without any
        // decimal conversion on the way.
        std::snprintf(line, sizeof line, "f %08x\nd %016llx\n",
                      std::bit_cast<std::uint32_t>(p.rate),
                      static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(p.time)));
        input += line;
        const std::string text = effect_text(p);
        // The search starts at the quoted field name and takes what lies between its colon and the
        // next comma, so fields in front of rate don't matter.
        const std::size_t rate = text.find(":", text.find("\"rate\"")) + 1;
        written.push_back(text.substr(rate, text.find(',', rate) - rate));
        const std::size_t time = text.rfind(":") + 1;
        // Subtracting 1 leaves off the closing brace. The rate is stored before the time, the same
        // order as the f and d lines in the input.
        written.push_back(text.substr(time, text.size() - 1 - time));
    }
    base::test::ScratchDir dir;
    base::test::write_file(dir / "numbers.txt", input);
    const auto run = base::test::run_command(std::string(LUMORA_PYTHON) +
                                             " " LUMORA_TEST_DATA "/number_text_reference.py < " +
                                             (dir / "numbers.txt").string());
    ASSERT_EQ(run.status, 0);
    std::istringstream lines(run.output);
    // The input is read again alongside the results, only to name the kind and bits of a value
    // that fails.
    std::istringstream inputs(input);
    int failures = 0;
    for (const std::string& got : written) {
        std::string expected, kind, bits;
        // The reference must give one line for each value. If it runs short the test stops here,
        // since later pairs would have nothing to compare with.
        ASSERT_TRUE(std::getline(lines, expected));
        inputs >> kind >> bits;
        // Every mismatch is counted, but only the first ten are printed, so a broad break doesn't
        // flood the log.
        if (got != expected && ++failures <= 10)
            ADD_FAILURE() << kind << " " << bits << ": " << got << " against " << expected;
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace compositor
