/*
 * Checks the sample projects and guide pictures that the program carries as embedded bytes. The
 * list comes from the samples() of the editor's document app, and the lookups by id and name hand
 * views of those bytes to the tests. Most checks write the bytes to a scratch folder and let
 * ffprobe, identify or Python's zipfile read them, so the result does not rest on the program's
 * own readers alone. The project files are also read through the container reader and compared
 * clip by clip, and the last tests copy samples into the data folder and open them in a test
 * window. The interface language is state shared by the whole process, so a test that changes it
 * must put it back.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/json_parse.hpp"
#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "document/container/project_read.hpp"
#include "document/title_spec.hpp"
#include "editor_files_fixture.hpp"
#include "shell/home/sample_copy.hpp"
#include "shell/home/thumbnails.hpp"
#include "ui/i18n/app_texts.hpp"
#include "ui/theme/colours.hpp"
#include "vantor_app/editor/window/document_app.hpp"
#include "vantor_app/learn/guide_catalogue.hpp"
#include "vantor_app/learn/guide_demo.hpp"
#include "vantor_app/learn/sample_table.hpp"

namespace vantor_app::learn {
namespace {

namespace fs = std::filesystem;
using shell::home::SampleProject;
using ui::AppText;

// Sets English when the scope ends, also when an ASSERT leaves the test early. Without it the last
// language of the loop would stay set for the tests that run later in this process. It does not
// remember the earlier language.
struct LanguageScope {
    ~LanguageScope() { ui::set_ui_language(ui::UiLanguage::en); }
};

// Returns void because ASSERT_TRUE needs that. A failed write ends this helper but not the calling
// test, which goes on and reports its own failures as well.
void write_bytes(const fs::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary);
    // The stream takes char and a signed count, hence the two casts; binary mode keeps the bytes
    // unchanged on platforms that translate line ends.
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

// Makes one shell word of a path with spaces, such as "A day outdoors.vproj". It holds for paths
// that contain no single quote themselves.
std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// The result refers into the given vector, so callers keep that vector in a named variable for as
// long as they use the sample. The list must not be empty, because an unknown id is answered with
// its first element.
const SampleProject& find(const std::vector<SampleProject>& samples, std::string_view id) {
    for (const SampleProject& s : samples)
        if (s.id == id) return s;
    // ADD_FAILURE marks the test as failed without returning, which lets a function with a result
    // report an error; the ASSERT macros work only where nothing is returned.
    ADD_FAILURE() << "no sample " << id;
    return samples.front();
}

// Gives a view of the sample's own bytes, not a copy, which is what lets same_bytes compare
// addresses. An unknown name records a failure and gives an empty span.
std::span<const std::uint8_t> companion(const SampleProject& sample, std::string_view name) {
    for (const auto& c : sample.companions)
        if (c.name == name) return c.data;
    ADD_FAILURE() << sample.id << " has no " << name;
    return {};
}

// Compares addresses, not contents: two equal copies in different places give false. Empty spans
// are turned down because two failed lookups would otherwise count as the same storage.
bool same_bytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    return a.data() == b.data() && a.size() == b.size() && !a.empty();
}

// The list is fetched anew after each change of language, and the expected texts are looked up
// with that language named explicitly, so a text left in the previous language fails here.
TEST(SampleTable, SixRowsInOrderWithTheirFilesAndTextsInEveryLanguage) {
    const LanguageScope restore;
    const struct {
        const char* id;
        const char* file_name;
        std::vector<std::string> companions;
        bool vertical;
        AppText title, description, details;
    } rows[]{
        {"trip",
         "A day outdoors.vproj",
         {"Coast.mp4", "Waterfall.mp4", "Wildlife.mp4", "Valley.mp4", "Earth.mp4", "Music.mp3"},
         false,
         AppText::sample_outdoors,
         AppText::sample_outdoors_about,
         AppText::sample_outdoors_kind},
        {"short",
         "Vertical short.vproj",
         {"Vertical.mp4", "Coast.mp4", "Music.mp3"},
         true,
         AppText::sample_vertical,
         AppText::sample_vertical_about,
         AppText::sample_vertical_kind},
        {"talk",
         "Short interview.mp4",
         {},
         false,
         AppText::sample_interview,
         AppText::sample_interview_about,
         AppText::sample_interview_kind},
        {"coast",
         "Coast.mp4",
         {},
         false,
         AppText::sample_waves,
         AppText::sample_waves_about,
         AppText::sample_waves_kind},
        {"waterfall",
         "Waterfall.mp4",
         {},
         false,
         AppText::sample_waterfall,
         AppText::sample_waterfall_about,
         AppText::sample_waterfall_kind},
        {"earth",
         "Earth from orbit.mp4",
         {},
         false,
         AppText::sample_orbit,
         AppText::sample_orbit_about,
         AppText::sample_orbit_kind},
    };
    // Counts through the languages by number, which relies on the enum's values running from 0 to
    // language_count - 1.
    for (std::size_t l = 0; l < ui::language_count; ++l) {
        const auto language = ui::UiLanguage(l);
        ui::set_ui_language(language);
        const std::vector<SampleProject> samples = editor::editor_document_app()->samples();
        // Must stop the test on a mismatch, since the loop uses the sample's index for rows as
        // well and a longer list would read past its end.
        ASSERT_EQ(samples.size(), std::size(rows));
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const SampleProject& s = samples[i];
            SCOPED_TRACE(s.id + " in language " + std::to_string(l));
            EXPECT_EQ(s.id, rows[i].id);
            EXPECT_EQ(s.file_name, rows[i].file_name);
            std::vector<std::string> names;
            for (const auto& c : s.companions) {
                names.push_back(c.name);
                EXPECT_FALSE(c.data.empty()) << c.name;
            }
            // Comparing the whole list catches a missing, extra or misplaced companion in one
            // step.
            EXPECT_EQ(names, rows[i].companions);
            EXPECT_EQ(s.vertical, rows[i].vertical);
            EXPECT_EQ(s.title, ui::app_texts.text(rows[i].title, language));
            EXPECT_EQ(s.description, ui::app_texts.text(rows[i].description, language));
            EXPECT_EQ(s.details, ui::app_texts.text(rows[i].details, language));
            EXPECT_FALSE(s.data.empty());
            EXPECT_FALSE(s.thumbnail.empty());
        }
    }
}

TEST(SampleTable, TheMediaBytesAreStoredOnce) {
    const std::vector<SampleProject> samples = editor::editor_document_app()->samples();
    const SampleProject& trip = find(samples, "trip");
    const SampleProject& vertical = find(samples, "short");
    EXPECT_TRUE(same_bytes(companion(trip, "Coast.mp4"), find(samples, "coast").data));
    EXPECT_TRUE(same_bytes(companion(trip, "Waterfall.mp4"), find(samples, "waterfall").data));
    EXPECT_TRUE(same_bytes(companion(trip, "Earth.mp4"), find(samples, "earth").data));
    EXPECT_TRUE(same_bytes(companion(vertical, "Coast.mp4"), companion(trip, "Coast.mp4")));
    EXPECT_TRUE(same_bytes(companion(vertical, "Music.mp3"), companion(trip, "Music.mp3")));

}

// What ffprobe reads of one file: "video WxH rate" and "audio codec rate channels" per stream,
// and the length in seconds.
struct Probe {
    std::vector<std::string> streams;
    double seconds = 0;
};

// Flattens ffprobe's JSON into one string per stream, so a test can compare a whole file at once,
// for example with "video h264 1280x720 30/1". Output that is no JSON object records a failure and
// gives a probe without streams, of length 0.
Probe probe(const fs::path& file) {
    const auto run = base::test::run_command(
        "ffprobe -v error -show_entries "
        "stream=codec_type,codec_name,width,height,r_frame_rate,sample_rate,channels:format="
        "duration "
        "-of json " +
        quoted(file));
    EXPECT_EQ(run.status, 0) << run.output;
    Probe p;
    const auto json = base::parse_json_value(run.output);
    if (!json || !json->as_object()) {
        ADD_FAILURE() << run.output;
        return p;
    }
    // ffprobe writes width and height as JSON numbers but the sample rate and the duration as
    // strings; this turns both kinds into text. A number goes through long long, so 1280 becomes
    // "1280" without decimals. A missing key gives "?", and a value that is neither kind gives
    // "-1".
    auto text = [](const base::JsonValue* o, const char* key) {
        const base::JsonValue* v = o->as_object()->find(key);
        if (!v) return std::string("?");
        if (const std::string* s = v->as_string()) return *s;
        return std::to_string(static_cast<long long>(v->as_double().value_or(-1)));
    };
    for (const base::JsonValue& s : *json->as_object()->find("streams")->as_array()) {
        const std::string type = text(&s, "codec_type");
        if (type == "video")
            p.streams.push_back("video " + text(&s, "codec_name") + " " + text(&s, "width") + "x" +
                                text(&s, "height") + " " + text(&s, "r_frame_rate"));
        else
            p.streams.push_back(type + " " + text(&s, "codec_name") + " " +
                                text(&s, "sample_rate") + " " + text(&s, "channels"));
    }
    // The duration arrives as text such as "8.300000". With the key missing, std::stod would be
    // given "?" and throw.
    p.seconds = std::stod(text(json->as_object()->find("format"), "duration"));
    return p;
}

// Coast, Waterfall and Earth are probed only as samples of their own, since the test of stored
// bytes shows that the companions of the trip are the same memory.
TEST(SampleMedia, EveryFileHasTheSizeRateLengthAndSoundOfTheTable) {
    const std::vector<SampleProject> samples = editor::editor_document_app()->samples();
    const std::string h720 = "video h264 1280x720 30/1";
    const std::string stereo = "audio aac 48000 2";
    const struct {
        const char* sample;
        const char* file;  // a companion's name, or none for the sample's own file
        std::vector<std::string> streams;
        double seconds;
    } files[]{
        {"talk", nullptr, {h720, stereo}, 8.3},
        {"coast", nullptr, {h720, stereo}, 6},
        {"waterfall", nullptr, {h720, stereo}, 6},
        {"trip", "Wildlife.mp4", {h720}, 6},
        {"trip", "Valley.mp4", {h720}, 9},
        {"earth", nullptr, {h720}, 10},
        {"short", "Vertical.mp4", {"video h264 540x960 30/1"}, 8},
        {"trip", "Music.mp3", {"audio mp3 48000 2"}, 46},
    };
    const base::test::ScratchDir dir;
    for (const auto& f : files) {
        const SampleProject& sample = find(samples, f.sample);
        // The name also carries the extension into the scratch folder, so ffprobe meets the file
        // under the name it has in the table.
        const std::string name = f.file ? f.file : sample.file_name;
        SCOPED_TRACE(name);
        const fs::path path = dir.path() / name;
        write_bytes(path, f.file ? companion(sample, f.file) : sample.data);
        const Probe p = probe(path);
        EXPECT_EQ(p.streams, f.streams);
        // Allows one frame at 30 frames a second, about 0.033 s: a file listed with 8.3 s may
        // measure from about 8.267 to 8.333.
        EXPECT_NEAR(p.seconds, f.seconds, 1.0 / 30);
    }
}

// A build without one of the programs or the palette stops with the reason and leaves no file
// behind.
TEST(SampleMedia, TheMakerFailsClearlyAndWritesNothingWithoutItsPrograms) {
    const base::test::ScratchDir dir;
    const std::string palette = quoted(LUMORA_GUIDE_PALETTE);
    const struct {
        // A shell assignment placed before `sh`, so it holds for that one command and leaves the
        // test's own environment alone. It is empty where the output name or the palette is what
        // is wrong.
        const char* environment;
        const char* file;
        std::string arguments;
        // Only the start of the output is compared, so the row "no recipe for " passes whatever
        // name follows it.
        const char* message;
    } cases[]{
        {"FFMPEG=/nowhere/ffmpeg", "Coast.mp4", "",
         "make_sample_media.sh: /nowhere/ffmpeg is missing"},
        {"ESPEAK_NG=/nowhere/espeak-ng", "Short interview.mp4", "",
         "make_sample_media.sh: /nowhere/espeak-ng is missing"},
        {"CONVERT=/nowhere/convert", "coast.jpg", "",
         "make_sample_media.sh: /nowhere/convert is missing"},
        {"CONVERT=/nowhere/convert", "guide-cut.jpg", palette,
         "make_sample_media.sh: /nowhere/convert is missing"},
        {"", "Other.mp4", "", "make_sample_media.sh: no recipe for "},
        {"", "guide-cut.jpg", "", "make_sample_media.sh: guide-cut.jpg needs the palette file"},
        {"", "guide-cut.jpg", quoted(dir.path() / "none.sh"),
         "make_sample_media.sh: guide-cut.jpg needs the palette file"},
        {"", "guide-titles.jpg", palette, "guide_pictures.sh: no picture of titles"},
    };
    for (const auto& c : cases) {
        const fs::path out = dir.path() / c.file;
        // The first row becomes `FFMPEG=/nowhere/ffmpeg sh <maker> '<scratch>/Coast.mp4' 2>&1`.
        // The redirection brings the error text into run.output, where it must come first.
        const auto run = base::test::run_command(std::string(c.environment) + " sh " +
                                                 LUMORA_SAMPLE_MAKER + " " + quoted(out) + " " +
                                                 c.arguments + " 2>&1");
        EXPECT_EQ(run.status, 1) << c.file;
        EXPECT_TRUE(run.output.starts_with(c.message)) << run.output;
        // The rows share one folder and guide-cut.jpg occurs in several of them, so a file left
        // behind by one row would also show up in a later one.
        EXPECT_FALSE(fs::exists(out)) << c.file;
    }
}

TEST(SampleMedia, TheCardPicturesAreProgressiveJpegsOfTheirSizes) {
    const base::test::ScratchDir dir;
    for (const SampleProject& s : editor::editor_document_app()->samples()) {
        const fs::path path = dir.path() / (s.id + ".jpg");
        write_bytes(path, s.thumbnail);
        const auto run =
            base::test::run_command("identify -format '%m %wx%h %[interlace]' " + quoted(path));
        // identify prints the format, the size and the interlace mode. For a progressive JPEG that
        // mode is again "JPEG", while a baseline file prints "None", so the last word is the check
        // for progressive coding.
        EXPECT_EQ(run.output, s.vertical ? "JPEG 360x640 JPEG" : "JPEG 640x400 JPEG") << s.id;
    }
}

// Every guide shows a picture of its own, a progressive JPEG of 640 x 400 that the learn panel's
// decoder reads, drawn on the dark set's background; "titles" shows the card picture of "trip".
TEST(SampleMedia, EveryGuideHasAProgressiveJpegPictureThatDecodes) {
    const base::test::ScratchDir dir;
    const std::vector<SampleProject> samples = editor::editor_document_app()->samples();
    const SampleProject& trip = find(samples, "trip");
    const platform::ui::Rgba ground = ui::dark_theme_colours().background.to_rgba();
    // Holds addresses, not contents: an insertion that fails means two guides point to the same
    // stored picture.
    std::set<const std::uint8_t*> seen;
    for (const auto& guide : learn_guides()) {
        SCOPED_TRACE(guide.id);
        EXPECT_TRUE(seen.insert(guide.picture.data()).second) << "a picture of its own";
        // Tested in both directions: "titles" has to share the storage of the trip's card picture,
        // and no other guide may.
        EXPECT_EQ(same_bytes(guide.picture, trip.thumbnail), guide.id == "titles");
        const fs::path path = dir.path() / (guide.id + ".jpg");
        write_bytes(path, guide.picture);
        const auto run =
            base::test::run_command("identify -format '%m %wx%h %[interlace]' " + quoted(path));
        EXPECT_EQ(run.output, "JPEG 640x400 JPEG");
        const auto picture = shell::home::decode_thumbnail(guide.picture);
        ASSERT_TRUE(picture);
        // The decoder hands back a smaller picture than the stored one, three quarters of each
        // side: 640 becomes 480 and 400 becomes 300.
        EXPECT_EQ(picture->width(), 480u);
        EXPECT_EQ(picture->height(), 300u);
        // This picture is the trip's card, not a drawing on the theme's background, so its corner
        // has no expected colour.
        if (guide.id == "titles") continue;
        // The top left corner, B, G, R.
        const std::uint8_t* corner = picture->bgra().data();
        // The theme's colour parts are fractions, scaled here to the range of a byte. The margin
        // of 3 leaves room for JPEG's lossy coding, which seldom returns a flat colour exactly.
        EXPECT_NEAR(corner[0], ground.b * 255, 3);
        EXPECT_NEAR(corner[1], ground.g * 255, 3);
        EXPECT_NEAR(corner[2], ground.r * 255, 3);
    }
}

// The maker draws each guide's picture again to the same bytes as the program carries, here
// with the palette named from its own folder.
TEST(SampleMedia, TheGuidePicturesAreTheSameBytesOnEveryRun) {
    const base::test::ScratchDir dir;
    const fs::path palette(LUMORA_GUIDE_PALETTE);
    for (const auto& guide : learn_guides()) {
        // The maker draws no picture for this id; the test of its failures expects it to be
        // refused.
        if (guide.id == "titles") continue;
        SCOPED_TRACE(guide.id);
        // The maker picks its recipe by the output's file name, so the "guide-" prefix and the id
        // must be kept exactly.
        const fs::path out = dir.path() / ("guide-" + guide.id + ".jpg");
        // The shell changes folder first and then names the palette by its bare file name, which
        // tries a palette path without a folder. The maker and the output must therefore be
        // absolute paths.
        const auto run = base::test::run_command(
            "cd " + quoted(palette.parent_path()) + " && sh " + LUMORA_SAMPLE_MAKER + " " +
            quoted(out) + " " + quoted(palette.filename()) + " 2>&1");
        ASSERT_EQ(run.status, 0) << run.output;
        const std::string made = base::test::read_file(out);
        const std::string carried(guide.picture.begin(), guide.picture.end());
        // Written as a plain comparison so that a difference reports the two sizes; EXPECT_EQ
        // would print the binary contents of both pictures.
        EXPECT_TRUE(made == carried) << made.size() << " bytes made, " << carried.size()
                                     << " carried";
    }
}

// Both parts become double before the division, as whole-number division would drop the fraction:
// 7/2 has to give 3.5, not 3.
double seconds(base::Time t) {
    return static_cast<double>(t.num) / static_cast<double>(t.den);
}

// "start+duration" of each clip, in seconds.
std::vector<std::string> spans(const document::Track& track) {
    // The {:g} format leaves out trailing zeros, so a clip that starts at 1/2 s and lasts 7/2 s
    // reads "0.5+3.5", and one from 0 lasting 5 s reads "0+5".
    std::vector<std::string> out;
    for (const document::ClipRef clip : track.clips)
        out.push_back(fmt::format("{:g}+{:g}", seconds(clip.start()), seconds(clip->duration)));
    return out;
}

// One sample project seen in two ways: the document at the history's current step, and the raw
// entries of the zip file that held it.
struct ReadSample {
    document::Project project;
    std::vector<std::string> entries;  // "name method" in file order
};

// Only the project file is written to the scratch folder, without its companions, so reading it
// must succeed while the media are absent. The media checks run in here too, which applies them to
// both sample projects.
ReadSample read_sample(const SampleProject& sample) {
    const base::test::ScratchDir dir;
    const fs::path path = dir.path() / sample.file_name;
    write_bytes(path, sample.data);
    auto opened = document::container::read_project_file(path);
    EXPECT_TRUE(opened) << sample.id;
    // After a failed read an empty project stands in, because this function returns a value and
    // cannot use ASSERT.
    ReadSample read{opened ? opened->history.current_document() : document::Project{}, {}};
    // With `-c`, sys.argv[0] is "-c" itself and the quoted path is sys.argv[1]. A compress_type of
    // 0 means stored and 8 means deflated.
    const auto zip = base::test::run_command(
        std::string(LUMORA_PYTHON) +
        " -c 'import sys, zipfile\n"
        "for i in zipfile.ZipFile(sys.argv[1]).infolist(): print(i.filename, i.compress_type)' " +
        quoted(path));
    std::istringstream lines(zip.output);
    for (std::string line; std::getline(lines, line);) read.entries.push_back(line);
    // Every media item names its file beside the project, with the companion's size.
    for (const auto& item : *read.project.timeline.media) {
        const std::string name = item->path.string();
        SCOPED_TRACE(name);
        // The project stores bare file names, with no folder of the machine that made it, so it
        // can find its media wherever the whole folder is copied.
        EXPECT_EQ(item->relative, fs::path(name));
        EXPECT_EQ(item->fingerprint.size, companion(sample, name).size());
        // The media get their file times only when they are copied out, so no time fixed in the
        // project could match them.
        EXPECT_EQ(item->fingerprint.modified_ns, 0);
    }
    return read;
}

TEST(SampleProjects, TheProjectFilesReadBackAsTheTableDescribesThem) {
    const std::vector<SampleProject> samples = editor::editor_document_app()->samples();
    // The list is compared in order: "mimetype" must be the first entry and uncompressed, so that
    // its text can be read near the start of the raw file.
    const std::vector<std::string> entries{"mimetype 0", "manifest.json 8", "document.json 8"};
    {
        SCOPED_TRACE("trip");
        const ReadSample trip = read_sample(find(samples, "trip"));
        EXPECT_EQ(trip.entries, entries);
        EXPECT_EQ(trip.project.timeline.media->size(), 6u);
        const document::Sequence& sequence = *trip.project.timeline.sequences->front();
        EXPECT_EQ(sequence.name, "Sequence 1");
        EXPECT_EQ(sequence.video, (document::VideoFormat{1280, 720, {30, 1}, false, {1, 1}}));
        EXPECT_EQ(sequence.audio, (document::AudioFormat{48000, 2}));
        const document::Track& v1 = *(*sequence.video_tracks)[0];
        // The clips leave no gap, each starting where the one before ends: 0+5=5, 5+4=9, 9+5=14,
        // 14+5=19 and 19+6=25. The music below runs for the same 25 s.
        EXPECT_EQ(spans(v1), (std::vector<std::string>{"0+5", "5+4", "9+5", "14+5", "19+6"}));
        // Starting one second into the source leaves material before the cut. The dissolve centred
        // at 5 runs from 4.5 to 5.5 and needs half a second of this clip from before its start.
        EXPECT_EQ(seconds(v1.clips[1]->source_in), 1.0);
        std::vector<std::string> transitions;
        // Each transition becomes "type position duration alignment", with the enums as numbers,
        // so the whole track can be compared as one list of strings.
        for (const auto& t : *v1.transitions)
            transitions.push_back(fmt::format("{} {:g} {:g} {}", int(t->kind.type), seconds(t->at),
                                              seconds(t->duration), int(t->alignment)));
        const auto dissolve = int(document::TransitionType::CrossDissolve);
        const auto centre = int(document::TransitionAlignment::Center);
        // The four dissolves sit on the inner cuts. The dip to black is aligned to end at its cut,
        // so it fills 24 to 25 and finishes with the last clip; a centred one would run past the
        // end.
        EXPECT_EQ(transitions,
                  (std::vector<std::string>{
                      fmt::format("{} 5 1 {}", dissolve, centre),
                      fmt::format("{} 9 1 {}", dissolve, centre),
                      fmt::format("{} 14 1 {}", dissolve, centre),
                      fmt::format("{} 19 1 {}", dissolve, centre),
                      fmt::format("{} 25 1 {}", int(document::TransitionType::DipToBlack),
                                  int(document::TransitionAlignment::EndAtCut))}));
        const document::Track& v2 = *(*sequence.video_tracks)[1];
        EXPECT_EQ(spans(v2), (std::vector<std::string>{"0.5+3.5"}));
        // std::get throws if the clip's source is of another kind, so this line also checks that
        // the clip is a title.
        const auto title =
            document::read_title_spec(std::get<document::TitleSource>(v2.clips[0]->source).fields);
        EXPECT_EQ(title.text, "A day outdoors");
        EXPECT_EQ(title.template_name, "headline");
        EXPECT_EQ(title.size, 110);
        EXPECT_EQ(title.enter, document::TitleMotion::Rise);
        EXPECT_EQ(title.exit, document::TitleMotion::Fade);
        const document::Track& nature = *(*sequence.audio_tracks)[0];
        EXPECT_EQ(nature.name, "Nature");
        EXPECT_EQ(nature.role, document::TrackRole::Ambience);
        // Two clips of sound for five of picture: of the trip's videos, only Coast and Waterfall
        // have an audio stream in the media table.
        EXPECT_EQ(spans(nature), (std::vector<std::string>{"0+5", "5+4"}));
        for (const document::ClipRef clip : nature.clips)
            EXPECT_EQ(clip->audio->volume_db.number_at({}), -9.0);
        const document::Track& music = *(*sequence.audio_tracks)[1];
        EXPECT_EQ(music.role, document::TrackRole::Music);
        EXPECT_EQ(spans(music), (std::vector<std::string>{"0+25"}));
        EXPECT_EQ(music.clips[0]->audio->volume_db.number_at({}), -3.0);
        EXPECT_EQ(seconds(music.clips[0]->audio->fade_in), 1.0);
        // The fade covers 22.5 to 25, so the sound is still fading while the picture dips to
        // black.
        EXPECT_EQ(seconds(music.clips[0]->audio->fade_out), 2.5);
    }
    {
        SCOPED_TRACE("short");
        const ReadSample vertical = read_sample(find(samples, "short"));
        EXPECT_EQ(vertical.entries, entries);
        EXPECT_EQ(vertical.project.timeline.media->size(), 3u);
        const document::Sequence& sequence = *vertical.project.timeline.sequences->front();
        EXPECT_EQ(sequence.video, (document::VideoFormat{1080, 1920, {30, 1}, false, {1, 1}}));
        const document::Track& v1 = *(*sequence.video_tracks)[0];
        // The picture ends at 8+5=13, which is also the length of the music clip below.
        EXPECT_EQ(spans(v1), (std::vector<std::string>{"0+8", "8+5"}));
        EXPECT_EQ(seconds(v1.clips[1]->source_in), 1.0);
        // Coast.mp4 is 1280x720 in a frame of 1080x1920. Fitted to the width it is 1080x607.5, and
        // 1920/607.5 is 3.1605, so 316.05 percent fills the height. The first clip, 540x960, has
        // the frame's own shape and stays at 100.
        EXPECT_EQ(v1.clips[1]->transform->scale.number_at({}), 316.05);
        EXPECT_EQ(v1.clips[0]->transform->scale.number_at({}), 100.0);
        ASSERT_EQ(v1.transitions->size(), 1u);
        EXPECT_EQ(seconds((*v1.transitions)[0]->at), 8.0);
        // An exact comparison works here because dividing 4 by 5 in double gives the same nearest
        // value as the literal 0.8.
        EXPECT_EQ(seconds((*v1.transitions)[0]->duration), 0.8);
        const document::Track& v2 = *(*sequence.video_tracks)[1];
        EXPECT_EQ(spans(v2), (std::vector<std::string>{"0.4+3"}));
        const auto title =
            document::read_title_spec(std::get<document::TitleSource>(v2.clips[0]->source).fields);
        EXPECT_EQ(title.text, "Slow down");
        EXPECT_EQ(title.y, 0.32);
        const document::Track& nature = *(*sequence.audio_tracks)[0];
        // Sound starts only with the second clip, because Vertical.mp4 has no audio stream.
        EXPECT_EQ(spans(nature), (std::vector<std::string>{"8+5"}));
        EXPECT_EQ(nature.clips[0]->audio->volume_db.number_at({}), -9.0);
        const document::Track& music = *(*sequence.audio_tracks)[1];
        EXPECT_EQ(spans(music), (std::vector<std::string>{"0+13"}));
        EXPECT_EQ(seconds(music.clips[0]->audio->fade_out), 2.5);
    }
}

// Each in an editor of its own, with no project open, as on the start screen.
TEST(SampleProjects, EverySampleCopiesIntoTheDataFolderAndOpensAsATabWithItsMedia) {
    // A project gets a folder of its own, since its companions must lie beside it; a single video
    // goes straight into the samples folder. A sample without a row here makes at() throw.
    const std::map<std::string, fs::path> copies{
        {"trip", "A day outdoors/A day outdoors.vproj"},
        {"short", "Vertical short/Vertical short.vproj"},
        {"talk", "Short interview.mp4"},
        {"coast", "Coast.mp4"},
        {"waterfall", "Waterfall.mp4"},
        {"earth", "Earth from orbit.mp4"},
    };
    for (const SampleProject& sample : editor::editor_document_app()->samples()) {
        SCOPED_TRACE(sample.id);
        editor::testing::FilesWindow f;
        const fs::path copy = *shell::data_folder() / "samples" / copies.at(sample.id);
        // Counted before the copy, so the check asks for exactly one more tab whatever the window
        // started with.
        const std::size_t tabs = f.w.editor().tabs.size();
        shell::home::copy_sample_project(sample, f.w.window->window(), f.w.app());
        // Two rounds, with the window settled in between, so that work queued by the settling is
        // also done before the checks.
        f.w.test.run_until_parked();
        f.w.window->settle();
        f.w.test.run_until_parked();
        ASSERT_TRUE(fs::is_regular_file(copy)) << copy;
        for (const auto& c : sample.companions)
            EXPECT_EQ(fs::file_size(copy.parent_path() / c.name), c.data.size());
        ASSERT_EQ(f.w.editor().tabs.size(), tabs + 1);
        const editor::OpenDocument& tab = *f.w.editor().active_document();
        EXPECT_TRUE(tab.missing_media.empty());
        // A set drops duplicates, so matching its size to the number of companions also shows that
        // no two items point to the same path.
        std::set<fs::path> media;
        for (const auto& item : *tab.project().timeline.media) media.insert(item->path);
        if (sample.companions.empty()) {
            // A video opens in a new project, which says it took the file in.
            EXPECT_EQ(media, std::set<fs::path>{copy});
            EXPECT_EQ(f.toast(), "1 file imported");
        } else {
            EXPECT_EQ(f.toast(), "") << "nothing is missing";
            EXPECT_EQ(tab.path, copy);
            EXPECT_EQ(media.size(), sample.companions.size());
            // The fingerprints the project carries are the sizes Python reads of the copies
            // beside it.
            for (const auto& item : *tab.project().timeline.media) {
                // The joined path is right for either kind of item->path: a relative one is taken
                // from the copy's folder, and an absolute one replaces the folder. Python's print
                // ends the number with a line break, hence the "\n" in the comparison.
                const auto size = base::test::run_command(
                    std::string(LUMORA_PYTHON) +
                    " -c 'import os, sys; print(os.stat(sys.argv[1]).st_size)' " +
                    quoted(copy.parent_path() / item->path));
                EXPECT_EQ(size.output, std::to_string(item->fingerprint.size) + "\n")
                    << item->path;
            }
        }
    }
}

// The guide to captions copies the interview, opens it, shows the Captions workspace and points
// at the inspector.
TEST(SampleProjects, TheCaptionsDemoOpensTheInterviewAndPointsAtTheInspector) {
    using namespace std::chrono_literals;
    editor::testing::FilesWindow f;
    const GuideRow* captions = nullptr;
    // The pointer stays null if the table has no such row, and the ASSERT after the loop stops the
    // test before it is used.
    for (const GuideRow& row : kGuideRows)
        if (row.id == "captions") captions = &row;
    ASSERT_TRUE(captions);
    open_sample_project(captions->demo, f.w.window->window(), f.w.app());
    // Moves the clock on by one second in 100 steps of 10 ms. Queued work runs after each step, so
    // a timer that this work starts can still fire in a later step, which a single jump would not
    // allow.
    for (int step = 0; step < 100; ++step) {
        f.w.test.advance_clock(10ms);
        f.w.test.run_until_parked();
    }
    ASSERT_EQ(f.w.editor().tabs.size(), 1u);
    const auto& media = *f.w.editor().active_document()->project().timeline.media;
    ASSERT_EQ(media.size(), 1u);
    EXPECT_EQ(media[0]->path, *shell::data_folder() / "samples" / "Short interview.mp4");
    EXPECT_EQ(f.w.editor().workspace, editor::EditorWorkspace::Captions);
    const auto& tour = f.w.app().read(f.w.editor().tour);
    // Must hold before steps[0] is read, as must the check of the number of steps; the demo's tour
    // is a single pointer, not a walk through the window.
    ASSERT_TRUE(tour.running());
    ASSERT_EQ(tour.steps.size(), 1u);
    EXPECT_EQ(tour.steps[0].anchor, "inspector");
    EXPECT_EQ(tour.steps[0].title, ui::app_texts(AppText::workspace_captions));
}

}  // namespace
}  // namespace vantor_app::learn
