/*
 * Tests how a sound file is reduced to levels of minimum and maximum peaks, and the editor job
 * that does this for the clips of a tab. The analysis tests write small files into a scratch
 * folder and compare the result with a reference script or with values worked out by hand. The job
 * tests request waveforms, look at the media marked as in flight, then let the work run until it
 * parks and read the tab's stored results. Request and completion are separate steps, so a test
 * can act between them, for instance by closing the tab.
 */
#include "vantor_app/editor/state/media/waveform_job.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "base/fingerprint.hpp"
#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "editor_window_fixture.hpp"
#include "results_fixture.hpp"
#include "vantor_app/editor/state/open_tabs.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;

using testing::kFfmpeg;
using testing::make;

// Level 0 as the reference script computes it from ffmpeg's decode: per channel, the pairs.
std::vector<std::vector<media::Peak>> reference_peaks(const fs::path& file, int channels) {
    const auto run = base::test::run_command(std::string(LUMORA_PYTHON) + " " + LUMORA_TEST_DATA +
                                             "/waveform_peaks_reference.py " + file.string() + " " +
                                             std::to_string(channels));
    // An EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(run.status, 0);
    std::vector<std::vector<media::Peak>> peaks;
    std::istringstream lines(run.output);
    // Each output line is one channel and each blank-separated word one "min,max" pair: "-3,7 0,5"
    // becomes a channel with the peaks {-3, 7} and {0, 5}.
    for (std::string line; std::getline(lines, line);) {
        peaks.emplace_back();
        std::istringstream pairs(line);
        for (std::string pair; pairs >> pair;) {
            const auto comma = pair.find(',');
            peaks.back().push_back({std::int16_t(std::stoi(pair.substr(0, comma))),
                                    std::int16_t(std::stoi(pair.substr(comma + 1)))});
        }
    }
    return peaks;
}

TEST(AnalyseWaveform, TheFinestLevelEqualsFfmpegsDecode) {
    struct Case {
        const char* name;
        const char* options;
        int tolerance;
    };
    // The tolerance is in 16-bit sample steps. PCM and FLAC must match exactly, while the lossy
    // AAC and Opus may differ by one step per value.
    const Case cases[] = {
        {"tone.wav", "-c:a pcm_s16le", 0},
        {"float.wav", "-c:a pcm_f32le", 0},
        {"tone.flac", "-c:a flac", 0},
        {"tone.m4a", "-c:a aac -b:a 128k", 1},
        {"tone.opus", "-c:a libopus -b:a 96k", 1},
    };
    base::test::ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / c.name;
        // The two channels differ in pitch and loudness, so swapped channels would show, and the
        // slow 3 Hz factor makes the left peaks change from block to block. In the lossless files
        // 1.3 s is 62400 frames, which is 243 full blocks of 256 and a partial one.
        make(kFfmpeg +
             "-f lavfi -i "
             "\"aevalsrc=0.8*sin(2*PI*440*t)*sin(2*PI*3*t)|0.5*sin(2*PI*1000*t):s=48000:d=1.3\" " +
             c.options + " " + file.string());
        const SharedWaveform waveform = analyse_waveform(file);
        ASSERT_TRUE(waveform);
        EXPECT_EQ(waveform->sample_rate, 48000u);
        EXPECT_EQ(waveform->fingerprint.hash, base::fingerprint_file(file)->hash)
            << "the platform route read it";
        const auto expected = reference_peaks(file, 2);
        const auto& actual = waveform->levels[0].channels;
        // Stops here on a mismatch, since the loops below index the expected peaks by the actual
        // sizes.
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t ch = 0; ch < actual.size(); ++ch) {
            ASSERT_EQ(actual[ch].size(), expected[ch].size()) << "channel " << ch;
            int worst = 0;
            for (std::size_t i = 0; i < actual[ch].size(); ++i) {
                // The 16-bit values are promoted to int before the subtraction, so even 32767 -
                // (-32768) = 65535 does not overflow.
                worst = std::max({worst, std::abs(actual[ch][i].min - expected[ch][i].min),
                                  std::abs(actual[ch][i].max - expected[ch][i].max)});
            }
            EXPECT_LE(worst, c.tolerance) << "channel " << ch;
        }
    }
}

TEST(AnalyseWaveform, LevelsOfAThousandFramesAndTheSampleEdges) {
    base::test::ScratchDir dir;
    const fs::path short_file = dir / "short.wav";
    make(kFfmpeg +
         "-f lavfi -i \"sine=frequency=300:sample_rate=8000\" -af atrim=end_sample=1000 " +
         "-c:a pcm_s16le " + short_file.string());
    SharedWaveform waveform = analyse_waveform(short_file);
    ASSERT_TRUE(waveform);
    EXPECT_EQ(waveform->frames, 1000u);
    // A partial block still gets a peak: 1000 frames are three blocks of 256 and a fourth of 232.
    // For the same reason level 2 has one peak, although its block is far longer than the file.
    EXPECT_EQ(waveform->levels[0].channels.at(0).size(), 4u);
    EXPECT_EQ(waveform->levels[1].channels.at(0).size(), 1u);
    EXPECT_EQ(waveform->levels[2].channels.at(0).size(), 1u);
    EXPECT_EQ(waveform->levels[2].frames_per_peak, 65536u);

    // Four blocks of 256 frames holding +1.5, -1.5, 0.5 and NaN, written as a float WAV.
    const fs::path edges = dir / "edges.wav";
    // The header is packed by hand as mono 32-bit float at 8000 Hz. The script uses single quotes
    // only, because the shell receives it inside double quotes.
    const std::string script =
        "import struct,sys\n"
        "vals=[1.5]*256+[-1.5]*256+[0.5]*256+[float('nan')]*256\n"
        "data=struct.pack('<%df'%len(vals),*vals)\n"
        "fmt=struct.pack('<HHIIHH',3,1,8000,32000,4,32)\n"
        "body=b'WAVE'+b'fmt '+struct.pack('<I',16)+fmt+b'data'+struct.pack('<I',len(data))+data\n"
        "open(sys.argv[1],'wb').write(b'RIFF'+struct.pack('<I',len(body))+body)\n";
    make(std::string(LUMORA_PYTHON) + " -c \"" + script + "\" " + edges.string());
    waveform = analyse_waveform(edges);
    ASSERT_TRUE(waveform);
    // Samples beyond full scale are clamped to 1 and -1 and scaled by 32767, so the lowest value
    // here is -32767. 0.5 gives 16383.5, rounded to 16384, and NaN counts as silence.
    const std::vector<media::Peak> expected{
        {32767, 32767}, {-32767, -32767}, {16384, 16384}, {0, 0}};
    EXPECT_EQ(waveform->levels[0].channels.at(0), expected);
    // The coarser level joins all four blocks, taking the lowest minimum and the highest maximum.
    EXPECT_EQ(waveform->levels[1].channels.at(0), (std::vector<media::Peak>{{-32767, 32767}}));
}

// A picture without an audio stream, text under a sound file's name and a path that does not exist
// all give an empty result.
TEST(AnalyseWaveform, AFileWithoutSoundGivesNone) {
    base::test::ScratchDir dir;
    const fs::path picture = dir / "still.png";
    make(kFfmpeg + "-f lavfi -i color=red:size=16x16 -frames:v 1 " + picture.string());
    EXPECT_FALSE(analyse_waveform(picture));
    base::test::write_file(dir / "notes.wav", "not a sound at all");
    EXPECT_FALSE(analyse_waveform(dir / "notes.wav"));
    EXPECT_FALSE(analyse_waveform(dir / "absent.wav"));
}

struct WaveformTab {
    testing::EditorWindow w;
    base::test::ScratchDir dir;
    DocumentId id = 0;
    std::uint64_t media = 0;
    std::uint64_t unused_media = 0;

    // A tab whose clip plays a second of sound the cache knows the file of, beside an item of the
    // same file that no clip uses.
    explicit WaveformTab(bool sound = true) {
        const fs::path file = dir / "voice.wav";
        // A file exists in both variants, so without sound the analysis fails on the content and
        // not on a missing path.
        if (sound)
            make(kFfmpeg + "-f lavfi -i sine=frequency=200:duration=1 " + file.string());
        else
            base::test::write_file(file, "no sound here");
        document::Project project = testing::small_project();
        // Media and clips draw their ids from the same counter, raised before use, so no two of
        // them share one.
        media = ++project.timeline.next_id;
        document::MediaItem item;
        item.id = media;
        item.name = file.filename().string();
        item.path = file;
        item.kind = document::MediaKind::Audio;
        document::make_mut(project.timeline.media).push_back(document::share(item));
        item.id = unused_media = ++project.timeline.next_id;
        document::make_mut(project.timeline.media).push_back(document::share(std::move(item)));
        auto& sequence = document::make_mut(document::make_mut(project.timeline.sequences)[0]);
        auto& track = document::make_mut(document::make_mut(sequence.audio_tracks)[0]);
        track.clips.insert(0, document::share(document::Clip::create(++project.timeline.next_id,
                                                                     document::MediaSource{media},
                                                                     {}, base::Time{1, 1})));
        id = w.open(std::move(project));
        w.run([&](EditorCx& cx) {
            // Both items get a source, so the unused one can be passed over only for lack of a
            // clip.
            cx.editor.find_tab(id)->media_cache->set_sources({{media, file}, {unused_media, file}});
        });
    }
    // Looks the tab up by id on each call. The tab must still be open, because the index is
    // dereferenced unchecked.
    const OpenDocument& tab() { return w.editor().tabs.at(*w.editor().tab_index(id)); }
};

TEST(WaveformJob, AClipsSoundIsAnalysedOncePerTab) {
    for (const bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "sound" : "no sound");
        WaveformTab f(sound);
        f.w.run([](EditorCx& cx) { request_waveforms(cx); });
        // Holds only before run_until_parked, which lets the analysis finish and empties the set.
        EXPECT_TRUE(f.tab().waveforms_in_flight.contains(f.media));
        EXPECT_FALSE(f.tab().waveforms_in_flight.contains(f.unused_media));
        // Asks again while the first analysis is still in flight.
        f.w.run([](EditorCx& cx) { request_waveforms(cx); });
        f.w.test.run_until_parked();
        EXPECT_TRUE(f.tab().waveforms_in_flight.empty());
        ASSERT_TRUE(f.tab().waveforms.contains(f.media));
        EXPECT_EQ(bool(f.tab().waveforms.at(f.media)), sound)
            << "an empty entry marks a failed analysis";
        // The stored entry alone must prevent a new start, even an empty one; otherwise a file
        // without sound would be analysed again at every request.
        f.w.run([](EditorCx& cx) { request_waveforms(cx); });
        EXPECT_TRUE(f.tab().waveforms_in_flight.empty()) << "never tried again for this tab";
    }
}

TEST(WaveformJob, AResultForAClosedTabIsDropped) {
    WaveformTab f;
    f.w.run([](EditorCx& cx) { request_waveforms(cx); });
    // Closes the tab, by index and not by id, while its analysis is pending. The result then
    // arrives for an id that no tab has, and must neither fail nor bring the tab back.
    f.w.run([](EditorCx& cx) { close_tab(cx, 0); });
    f.w.test.run_until_parked();
    EXPECT_TRUE(f.w.editor().tabs.empty());
}

}  // namespace
}  // namespace vantor_app::editor
