// shape_run over 20,000 lines (a quarter each Latin, Arabic, Devanagari and Japanese, one face
// per script) beside hb-shape shaping the same lines from a text file in the same fonts, its
// output discarded. shape_run takes its plan from the face's plan cache; the per-call run adds
// the building of a fresh plan for every line, what the cache saves.

#include <benchmark/benchmark.h>
#include <hb.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "text/face_selection.hpp"
#include "text/shaping.hpp"
#include "text/unicode_script.hpp"

namespace {

// The rate counters multiply this by a literal 4 for the number of scripts, so an entry added to
// scripts() has to be matched there.
constexpr int lines_per_script = 5000;

// The level is passed on to shape_run, and a nonzero one also selects right-to-left for the
// uncached plan and for hb-shape, so the three benchmarks shape in the same direction.
struct Script {
    const char* family;
    std::uint32_t tag;
    std::uint8_t level;
    std::vector<std::string> words;
};

// The position in this list is the key that ties the data together: the vectors of Lines are
// filled in the same order and read with the same index. The Japanese words are all written in Han
// characters, so a single script tag fits each whole line.
const std::vector<Script>& scripts() {
    static const std::vector<Script> all = {
        {"Liberation Sans",
         text::make_tag('L', 'a', 't', 'n'),
         0,
         {"Titles", "and", "captions", "office", "AVATAR", "waffle", "the", "quick", "brown", "fox",
          "jumps", "over", "lazy", "dog", "Typography"}},
        {"Noto Sans Arabic",
         text::make_tag('A', 'r', 'a', 'b'),
         1,
         {"مرحبا", "بالعالم", "العربية", "كتاب", "مدينة", "السلام", "عليكم", "الكتابة"}},
        {"Noto Sans Devanagari",
         text::make_tag('D', 'e', 'v', 'a'),
         0,
         {"नमस्ते", "दुनिया", "हिन्दी", "किताब", "शहर", "प्रधानमंत्री", "विद्यार्थी"}},
        {"Noto Sans CJK JP",
         text::make_tag('H', 'a', 'n', 'i'),
         0,
         {"漢字", "日本語", "東京", "字幕", "映像", "編集", "文字", "組版"}},
    };
    return all;
}

// A folder for the text files, removed when the program ends.
struct TextFolder {
    // The process id keeps two runs at the same time from writing to, or removing, each other's
    // files.
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("lumora-shape-bench-" + std::to_string(getpid()));
    TextFolder() { std::filesystem::create_directories(path); }
    ~TextFolder() {
        // The overload with an error code does not report a failed removal by throwing; an
        // exception leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// Four parallel vectors with one entry per script. The pointers in font_files lead into the font
// collection, so they hold only as long as the context that owns it.
struct Lines {
    std::vector<std::vector<std::string>> per_script;
    std::vector<text::SharedFontFace> faces;
    std::vector<std::string> text_files;  // one per script, for hb-shape
    std::vector<const text::FamilyFace*> font_files;
};

// Finds the collection's entry for a selected face, which supplies the file path and index that
// hb-shape needs. The result points into the collection and is null if no entry matches.
const text::FamilyFace* registered(const text::FontCollection& collection,
                                   const text::FontFace& face) {
    for (const auto& family : collection.families()) {
        for (const auto& registered : family.faces) {
            // The index is compared as well as the file, because one font file can contain several
            // faces.
            if (registered.file_id == face.face_id && registered.index == face.face_index)
                return &registered;
        }
    }
    return nullptr;
}

const Lines& lines() {
    static const Lines made = [] {
        Lines l;
        // The context and the folder are static because the result needs them after this lambda
        // returns: one for the font pointers, the other for the text files. Both are complete
        // before the result is, so at exit the result is destroyed first.
        static text::TextContext context(text::build_font_collection());
        static const TextFolder folder;
        // One generator serves the scripts in turn, so changing the words or line count of one
        // script can also change the lines of those after it.
        std::mt19937 random(5);
        for (const Script& script : scripts()) {
            text::RunStyle style;
            style.family = script.family;
            l.faces.push_back(text::select_face(context, style));
            l.font_files.push_back(registered(context.collection(), *l.faces.back()));
            std::uniform_int_distribution<std::size_t> word(0, script.words.size() - 1);
            auto& out = l.per_script.emplace_back();
            // Named by the number of files so far, 0.txt to 3.txt; the path is added to the list
            // only at the end of the pass.
            const std::string file =
                (folder.path / (std::to_string(l.text_files.size()) + ".txt")).string();
            // The stream is closed at the end of each pass, so the files are fully written before
            // hb-shape is started on them.
            std::ofstream stream(file);
            for (int i = 0; i < lines_per_script; ++i) {
                std::string line;
                for (int w = 0; w < 6; ++w) line += (w ? " " : "") + script.words[word(random)];
                // The same line goes to the file and to memory, which is what makes the tool's
                // work equal to ours. It must be written before it is moved from.
                stream << line << '\n';
                out.push_back(std::move(line));
            }
            l.text_files.push_back(file);
        }
        return l;
    }();
    return made;
}

// The lines are made before the loop and stay out of the time. Glyph counts are summed and handed
// to DoNotOptimize so that the shaping cannot be dropped as unused.
void shape_run_lines(benchmark::State& state) {
    const Lines& l = lines();
    for (auto _ : state) {
        std::size_t glyphs = 0;
        for (std::size_t s = 0; s < scripts().size(); ++s) {
            text::ShapeSettings settings;
            settings.script = scripts()[s].tag;
            for (const std::string& line : l.per_script[s])
                glyphs +=
                    text::shape_run(line, 0, line.size(), *l.faces[s], settings, scripts()[s].level)
                        .size();
        }
        benchmark::DoNotOptimize(glyphs);
    }
    state.counters["lines"] = benchmark::Counter(double(state.iterations()) * lines_per_script * 4,
                                                 benchmark::Counter::kIsRate);
}

// The same shaping with the cost of a plan built afresh for every line added: shape_run and
// an uncached plan for the line's segment properties.
void plan_per_call_lines(benchmark::State& state) {
    const Lines& l = lines();
    for (auto _ : state) {
        std::size_t glyphs = 0;
        for (std::size_t s = 0; s < scripts().size(); ++s) {
            const text::FontFace& face = *l.faces[s];
            text::ShapeSettings settings;
            settings.script = scripts()[s].tag;
            hb_segment_properties_t properties = HB_SEGMENT_PROPERTIES_DEFAULT;
            properties.direction = scripts()[s].level ? HB_DIRECTION_RTL : HB_DIRECTION_LTR;
            properties.script = hb_script_from_iso15924_tag(scripts()[s].tag);
            for (const std::string& line : l.per_script[s]) {
                // This call does not consult HarfBuzz's plan cache. The plan is not handed to
                // shape_run; it is built and destroyed for its cost alone, so the gap to
                // shape_run_lines is the price of 20,000 plans per pass.
                hb_shape_plan_t* plan = hb_shape_plan_create2(
                    hb_font_get_face(face.font.get()), &properties, nullptr, 0,
                    face.coordinates.data(), unsigned(face.coordinates.size()), nullptr);
                glyphs += text::shape_run(line, 0, line.size(), face, settings, scripts()[s].level)
                              .size();
                hb_shape_plan_destroy(plan);
            }
        }
        benchmark::DoNotOptimize(glyphs);
    }
    state.counters["lines"] = benchmark::Counter(double(state.iterations()) * lines_per_script * 4,
                                                 benchmark::Counter::kIsRate);
}

// Starts one hb-shape process per script, so a pass includes four program starts, the loading of
// the fonts and the printing of the glyphs, besides the shaping itself.
void hb_shape_tool_lines(benchmark::State& state) {
    const Lines& l = lines();
    for (auto _ : state) {
        for (std::size_t s = 0; s < scripts().size(); ++s) {
            const text::FamilyFace& font = *l.font_files[s];
            // The script tag is unpacked from its highest byte down, giving back the four letters
            // it was made from, such as Latn.
            const std::string command =
                "hb-shape --face-index=" + std::to_string(font.index) + " --script=" +
                std::string{char(scripts()[s].tag >> 24), char(scripts()[s].tag >> 16),
                            char(scripts()[s].tag >> 8), char(scripts()[s].tag)} +
                " --direction=" + (scripts()[s].level ? "rtl" : "ltr") + " --text-file='" +
                l.text_files[s] + "' '" + font.path + "' > /dev/null";
            if (std::system(command.c_str()) != 0) state.SkipWithError("hb-shape failed");
        }
    }
    state.counters["lines"] = benchmark::Counter(double(state.iterations()) * lines_per_script * 4,
                                                 benchmark::Counter::kIsRate);
}

BENCHMARK(shape_run_lines)->Unit(benchmark::kMillisecond);
BENCHMARK(plan_per_call_lines)->Unit(benchmark::kMillisecond);
// Measured in real time because the work happens in child processes, whose processor time is not
// counted as this program's own.
BENCHMARK(hb_shape_tool_lines)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
