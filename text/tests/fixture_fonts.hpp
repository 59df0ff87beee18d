#pragma once
// The fixture fonts of the tests, made once per test binary by make_fixture_fonts.py under
// Debian's Python, and a collection of them behind a private fontconfig configuration.

#include <filesystem>
#include <memory>

#include "base/testing/scratch_dir.hpp"
#include "font_tools.hpp"

namespace text::test {

class FixtureFonts {
  public:
    static const FixtureFonts& get() {
        static const FixtureFonts fonts;
        return fonts;
    }

    std::filesystem::path file(const std::string& name) const { return folder_ / name; }
    const std::shared_ptr<const FontCollection>& collection() const { return collection_; }

  private:
    FixtureFonts() {
        output_of(std::string(LUMORA_PYTHON) + " " +
                  shell_quote(std::string(LUMORA_TEST_DATA) + "/make_fixture_fonts.py") + " " +
                  shell_quote(folder_.string()));
        const std::filesystem::path config = scratch_ / "fonts.conf";
        base::test::write_file(config, "<?xml version=\"1.0\"?>\n<fontconfig><dir>" +
                                           folder_.string() + "</dir><cachedir>" +
                                           (scratch_ / "cache").string() +
                                           "</cachedir></fontconfig>\n");
        collection_ = FontCollection::scan({config, std::nullopt});
    }

    base::test::ScratchDir scratch_;
    std::filesystem::path folder_ = scratch_ / "fonts";
    std::shared_ptr<const FontCollection> collection_;
};

}  // namespace text::test
