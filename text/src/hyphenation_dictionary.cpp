#include <hyphen.h>
#include <unicode/ucnv.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "base/log.hpp"
#include "base/utf8.hpp"
#include "hyphenation_patterns.hpp"
#include "text/hyphenation.hpp"
#include "unicode_properties.hpp"

namespace text {
namespace {

constexpr std::array<std::string_view, 10> language_codes = {"cs", "nl", "en", "fr", "de",
                                                             "hu", "it", "pl", "sk", "es"};

// The spelling changes of non-standard points ("ssz" to "sz-sz"), which the library allocates
// when a pattern has one; the points alone are used.
struct Replacements {
    explicit Replacements(std::size_t size) : size(size) {}
    ~Replacements() {
        if (rep) {
            for (std::size_t i = 0; i < size; ++i) std::free(rep[i]);
        }
        std::free(rep);
        std::free(pos);
        std::free(cut);
    }
    Replacements(const Replacements&) = delete;
    Replacements& operator=(const Replacements&) = delete;

    std::size_t size;
    char** rep = nullptr;
    int* pos = nullptr;
    int* cut = nullptr;
};

class Dictionary {
  public:
    explicit Dictionary(HyphenDict* dict) : dict_(dict) {}
    ~Dictionary() { hnj_hyphen_free(dict_); }
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;

    // The bytes of every character of a one-byte character set, from ICU's converter; false
    // when ICU does not know the set.
    bool map_character_set() {
        if (dict_->utf8) return true;
        UErrorCode status = U_ZERO_ERROR;
        UConverter* converter = ucnv_open(dict_->cset, &status);
        if (U_FAILURE(status)) return false;
        for (int byte = 0x80; byte < 0x100; ++byte) {
            const char in = static_cast<char>(byte);
            UChar out[4];
            status = U_ZERO_ERROR;
            const std::int32_t length = ucnv_toUChars(converter, out, 4, &in, 1, &status);
            if (U_SUCCESS(status) && length == 1 && out[0] != 0xFFFD && out[0] != 0x1A)
                bytes_.emplace(static_cast<char32_t>(out[0]), in);
        }
        ucnv_close(converter);
        return true;
    }

    // The lower-cased word in the dictionary's character set, or nothing when a character is
    // outside it.
    std::optional<std::string> encode(std::span<const char32_t> word) const {
        std::string out;
        for (char32_t c : word) {
            const char32_t lower = simple_lowercase(c);
            if (dict_->utf8) {
                base::append_utf8(out, lower);
            } else if (lower < 0x80) {
                out.push_back(static_cast<char>(lower));
            } else if (const auto found = bytes_.find(lower); found != bytes_.end()) {
                out.push_back(found->second);
            } else {
                return std::nullopt;
            }
        }
        return out;
    }

    std::vector<std::uint32_t> points(std::span<const char32_t> word) const {
        std::vector<std::uint32_t> points;
        const auto encoded = encode(word);
        if (!encoded || encoded->empty()) return points;
        // One mark per byte and a little more; for UTF-8 the library moves the marks to one
        // per character itself. An odd mark allows a break after its character.
        std::vector<char> marks(encoded->size() + 5, '0');
        Replacements replacements(encoded->size());
        if (hnj_hyphen_hyphenate2(dict_, encoded->data(), static_cast<int>(encoded->size()),
                                  marks.data(), nullptr, &replacements.rep, &replacements.pos,
                                  &replacements.cut) != 0)
            return points;
        for (std::size_t i = 0; i + 1 < word.size(); ++i) {
            if (marks[i] & 1) points.push_back(static_cast<std::uint32_t>(i + 1));
        }
        return points;
    }

  private:
    HyphenDict* dict_;
    std::unordered_map<char32_t, char> bytes_;
};

// hyph_<code>.dic, else the first hyph_<code>_*.dic by name.
std::optional<std::filesystem::path> dictionary_file(std::string_view code) {
    const std::filesystem::path folder(hyphenation_folder);
    const std::string stem = "hyph_" + std::string(code);
    std::error_code error;
    if (std::filesystem::exists(folder / (stem + ".dic"), error)) return folder / (stem + ".dic");
    std::vector<std::filesystem::path> regional;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(stem + "_") && name.ends_with(".dic"))
            regional.push_back(entry.path());
    }
    if (regional.empty()) return std::nullopt;
    return *std::min_element(regional.begin(), regional.end());
}

// The dictionary file with its patterns closed, loaded by libhyphen from memory.
HyphenDict* load_closed(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string raw{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in && !in.eof()) return nullptr;
    std::string closed = close_hyphenation_patterns(raw);
    FILE* stream = fmemopen(closed.data(), closed.size(), "r");
    if (!stream) return nullptr;
    HyphenDict* dict = hnj_hyphen_load_file(stream);
    std::fclose(stream);
    return dict;
}

std::unique_ptr<Dictionary> load(std::string_view code) {
    const auto file = dictionary_file(code);
    HyphenDict* dict = file ? load_closed(*file) : nullptr;
    if (!dict) {
        base::log_record(spdlog::level::warn, "text::hyphenation",
                         "no hyphenation dictionary for \"" + std::string(code) + "\" in " +
                             std::string(hyphenation_folder));
        return nullptr;
    }
    auto dictionary = std::make_unique<Dictionary>(dict);
    if (!dictionary->map_character_set()) {
        base::log_record(
            spdlog::level::warn, "text::hyphenation",
            "unknown character set \"" + std::string(dict->cset) + "\" in " + file->string());
        return nullptr;
    }
    return dictionary;
}

const Dictionary* dictionary(HyphenationLanguage language) {
    static std::array<std::once_flag, language_codes.size()> once;
    static std::array<std::unique_ptr<Dictionary>, language_codes.size()> loaded;
    const auto i = static_cast<std::size_t>(language);
    std::call_once(once[i], [i] { loaded[i] = load(language_codes[i]); });
    return loaded[i].get();
}

}  // namespace

std::vector<std::uint32_t> dictionary_hyphenation_points(HyphenationLanguage language,
                                                         std::span<const char32_t> word) {
    const Dictionary* found = dictionary(language);
    return found ? found->points(word) : std::vector<std::uint32_t>{};
}

bool hyphenation_dictionary_available(HyphenationLanguage language) {
    return dictionary(language) != nullptr;
}

}  // namespace text
