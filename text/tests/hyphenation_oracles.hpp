/*
 * Gets hyphenation points from two independent programs in one common form, a list of counts of
 * characters before the break. dictionary_file finds an installed dictionary and word_list the
 * words to try; pyphen_points then asks a Python script once for the whole list, while
 * DirectDictionary loads a dictionary with libhyphen and answers word by word. Where
 * unclosed_dictionary says so, the caller makes a closed copy with closed_by_substrings_pl and
 * loads that instead. Failures are recorded as test expectations and the helper carries on, so a
 * bad input can show up in several checks at once.
 */
#pragma once
// What the hyphenation tests compare with: the word lists of text/tests/data/hyphenation, and
// the points that pyphen and libhyphen, called directly, give for them.

#include <hyphen.h>
#include <iconv.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/testing/scratch_dir.hpp"
#include "font_tools.hpp"

namespace text::test {

// The same code selects the dictionary file, the word list and the library's language.
inline const std::vector<std::string> dictionary_codes = {"cs", "nl", "en", "fr", "de",
                                                          "hu", "it", "pl", "sk", "es"};

// hyph_<code>.dic, else the first hyph_<code>_*.dic by name.
inline std::string dictionary_file(const std::string& code) {
    const std::filesystem::path folder = "/usr/share/hyphen";
    if (std::filesystem::exists(folder / ("hyph_" + code + ".dic")))
        return folder / ("hyph_" + code + ".dic");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename();
        if (name.starts_with("hyph_" + code + "_") && name.ends_with(".dic"))
            names.push_back(entry.path());
    }
    // Directory entries come in no fixed order. Sorting makes the choice repeatable: of
    // hyph_en_GB.dic and hyph_en_US.dic the first is taken.
    std::sort(names.begin(), names.end());
    EXPECT_FALSE(names.empty()) << "no dictionary for " << code;
    return names.empty() ? std::string() : names.front();
}

// Debian ships these three as plain TeX patterns, which libhyphen needs closed by the
// substrings.pl it comes with.
inline bool unclosed_dictionary(const std::string& code) {
    return code == "cs" || code == "sk" || code == "it";
}

// The dictionary closed by libhyphen's substrings.pl, in `folder`.
inline std::string closed_by_substrings_pl(const std::string& file,
                                           const std::filesystem::path& folder) {
    const std::string body = (folder / "patterns.txt").string();
    const std::string closed = (folder / "closed.dic").string();
    std::ifstream in(file, std::ios::binary);
    std::string charset;
    // The first line of a dictionary names its character set. It is split off here and handed to
    // the script as an argument, so that the patterns file holds patterns alone.
    std::getline(in, charset);
    const std::string rest{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    base::test::write_file(body, rest);
    output_of("perl /usr/share/libhyphen/substrings.pl " + shell_quote(body) + " " +
              shell_quote(closed) + " " + shell_quote(charset) + " > /dev/null");
    return closed;
}

inline std::vector<std::string> word_list(const std::string& code) {
    std::ifstream in(std::string(LUMORA_TEST_DATA) + "/hyphenation/" + code + ".txt");
    std::vector<std::string> words;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') words.push_back(line);
    }
    // A missing or emptied list would let a comparison loop pass without comparing anything; the
    // lower bound turns that into a failure.
    EXPECT_GE(words.size(), 40u) << code;
    return words;
}

inline std::vector<std::uint32_t> parse_points(const std::string& line) {
    std::vector<std::uint32_t> points;
    std::istringstream in(line);
    // An empty line stands for a word without points and gives an empty list; "2 5" gives {2, 5}.
    for (std::uint32_t p; in >> p;) points.push_back(p);
    return points;
}

// One dictionary loaded by libhyphen for the test's own calls.
class DirectDictionary {
  public:
    explicit DirectDictionary(const std::string& file) : dict_(hnj_hyphen_load(file.c_str())) {
        EXPECT_NE(dict_, nullptr) << file;
    }
    ~DirectDictionary() {
        if (dict_) hnj_hyphen_free(dict_);
    }
    // The object owns dict_ and frees it when destroyed, so a copy would free it twice.
    DirectDictionary(const DirectDictionary&) = delete;
    DirectDictionary& operator=(const DirectDictionary&) = delete;

    // A dictionary that sets no minimum leaves zero here, for which libhyphen itself uses 2.
    int left_min() const { return dict_->lhmin > 0 ? dict_->lhmin : 2; }
    int right_min() const { return dict_->rhmin > 0 ? dict_->rhmin : 2; }

    // The points of a lower-case UTF-8 word, converted by iconv to the dictionary's set.
    std::vector<std::uint32_t> points(const std::string& word, std::size_t characters) const {
        std::string converted = word;
        if (!dict_->utf8) {
            iconv_t cd = iconv_open(dict_->cset, "UTF-8");
            EXPECT_NE(cd, iconv_t(-1)) << dict_->cset;
            // As many bytes as the UTF-8 word are enough for a set that spends one byte on a
            // character: "für" shrinks from four bytes to three.
            std::string out(word.size(), '\0');
            char* in = const_cast<char*>(word.data());
            char* to = out.data();
            std::size_t in_left = word.size(), out_left = out.size();
            EXPECT_NE(iconv(cd, &in, &in_left, &to, &out_left), std::size_t(-1)) << word;
            iconv_close(cd);
            converted = out.substr(0, out.size() - out_left);
        }
        // libhyphen wants five bytes more than the word's length for its marks.
        std::vector<char> marks(converted.size() + 5, '0');
        char** rep = nullptr;
        int* pos = nullptr;
        int* cut = nullptr;
        hnj_hyphen_hyphenate2(dict_, converted.data(), int(converted.size()), marks.data(), nullptr,
                              &rep, &pos, &cut);
        // The library allocates these arrays just when a non-standard pattern applies, and the
        // caller has to free them, entries first. Otherwise they stay null, which free accepts.
        if (rep) {
            for (std::size_t i = 0; i < converted.size(); ++i) std::free(rep[i]);
        }
        std::free(rep);
        std::free(pos);
        std::free(cut);
        std::vector<std::uint32_t> points;
        // marks[i] is a digit for the place after character i, and odd digits allow a break. '1'
        // is 49, so its lowest bit is set as in the number 1; at i = 2 it gives the point 3. The
        // end of the word is left out, and writing i + 1 keeps a count of zero from wrapping
        // around.
        for (std::size_t i = 0; i + 1 < characters; ++i) {
            if (marks[i] & 1) points.push_back(std::uint32_t(i + 1));
        }
        return points;
    }

  private:
    HyphenDict* dict_;
};

// pyphen's points of every word, with the given least characters before and after a point.
inline std::vector<std::vector<std::uint32_t>> pyphen_points(
    const std::string& file, int left, int right, const std::vector<std::string>& words) {
    base::test::ScratchDir scratch;
    std::string all;
    for (const auto& w : words) all += w + "\n";
    base::test::write_file(scratch / "words.txt", all);
    const std::string output =
        output_of(std::string(LUMORA_PYTHON) + " " +
                  shell_quote(std::string(LUMORA_TEST_DATA) + "/pyphen_points.py") + " " +
                  shell_quote(file) + " " + std::to_string(left) + " " + std::to_string(right) +
                  " < " + shell_quote((scratch / "words.txt").string()));
    std::vector<std::vector<std::uint32_t>> points;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) points.push_back(parse_points(line));
    // The script answers with one line per word, empty where there are no points. Callers pair
    // lines and words by index, so a missing line would shift the answers after it.
    EXPECT_EQ(points.size(), words.size());
    return points;
}

}  // namespace text::test
