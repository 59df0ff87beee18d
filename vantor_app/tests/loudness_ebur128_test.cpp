// Make Loud and Equal Loudness end to end: ffmpeg-made tones in a tab, measured in the background
// and changed in one step, checked against ffmpeg's ebur128 meter on the files and on the
// sequence's mixdown afterwards.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "audio/mixdown/mixdown_sequence.hpp"
#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "document/edit/lookups.hpp"
#include "editor_files_fixture.hpp"
#include "results_fixture.hpp"
#include "vantor_app/editor/results/loudness_gains.hpp"

namespace vantor_app::editor {
namespace {

using base::Time;
namespace fs = std::filesystem;

constexpr std::int64_t clip_seconds = 4;

// ffmpeg's ebur128 summary: integrated loudness (LUFS) and true peak (dBFS; -inf for silence).
struct Meter {
    double loudness = 0;
    double true_peak = 0;
};

Meter ebur128(const std::string& input) {
    const auto run = base::test::run_command("ffmpeg -nostats -hide_banner " + input +
                                             " -af ebur128=peak=true -f null - 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
    // The summary comes last; the per-block lines before it have no "LUFS" after "I:".
    const auto summary = run.output.rfind("Summary:");
    const std::string text = summary == std::string::npos ? run.output : run.output.substr(summary);
    std::smatch loudness, peak;
    EXPECT_TRUE(std::regex_search(text, loudness, std::regex(R"(I:\s+(-?[0-9.]+) LUFS)"))) << text;
    EXPECT_TRUE(std::regex_search(text, peak, std::regex(R"(Peak:\s+(-?[0-9.]+|-inf) dBFS)")))
        << text;
    Meter m;
    if (!loudness.empty()) m.loudness = std::stod(loudness[1]);
    if (!peak.empty()) m.true_peak = peak[1] == "-inf" ? -INFINITY : std::stod(peak[1]);
    return m;
}

// A tab whose A1 holds one selected 4 s clip per sound, back to back from 0, volume 0 dB.
struct ToneTab {
    testing::FilesWindow f;
    base::test::ScratchDir dir;
    DocumentId id = 0;
    std::vector<std::uint64_t> clips;
    std::vector<fs::path> files;

    // Each source is ffmpeg's input and filter arguments for a stereo 48 kHz sound of 4 s.
    explicit ToneTab(const std::vector<std::string>& sources) {
        document::Project project = testing::small_project();
        auto& seq = document::make_mut(document::make_mut(project.timeline.sequences)[0]);
        auto& track = document::make_mut(document::make_mut(seq.audio_tracks)[0]);
        media::SourceMap paths;
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const fs::path file = dir / ("tone-" + std::to_string(i) + ".wav");
            testing::make(testing::kFfmpeg + sources[i] + " -t " + std::to_string(clip_seconds) +
                          " -ar 48000 -ac 2 -c:a pcm_f32le " + file.string());
            document::MediaItem sound;
            sound.id = ++project.timeline.next_id;
            sound.name = file.filename().string();
            sound.path = file;
            sound.kind = document::MediaKind::Audio;
            sound.duration = Time{clip_seconds};
            document::make_mut(project.timeline.media).push_back(document::share(sound));
            const std::uint64_t clip = ++project.timeline.next_id;
            track.clips.insert(i, document::share(document::Clip::create(
                                      clip, document::MediaSource{sound.id},
                                      Time{clip_seconds * std::int64_t(i)}, Time{clip_seconds})));
            clips.push_back(clip);
            files.push_back(file);
            paths.emplace(sound.id, file);
        }
        id = f.w.open(std::move(project));
        f.w.run([&](EditorCx& cx) {
            OpenDocument& tab = *cx.editor.find_tab(id);
            tab.media_cache->set_sources(std::move(paths));
            tab.edits.selection.clips = clips;
        });
    }

    const OpenDocument& tab() { return *f.tab(id); }
    const document::Sequence& sequence() { return *(*tab().project().timeline.sequences)[0]; }
    double volume(std::size_t i) {
        const auto ref =
            document::edit::find_clip(sequence().video_tracks, sequence().audio_tracks, clips[i]);
        return (*ref)->audio->volume_db.number_at({});
    }
    void run(LoudnessMode mode) {
        f.w.run([&](EditorCx& cx) { start_loudness_job(cx, mode); });
        f.w.test.run_until_parked();
    }
    // The sequence's mixdown over clip i's 4 s, as ffmpeg's meter reads it.
    Meter mixed(std::size_t i) {
        const std::int64_t start = clip_seconds * std::int64_t(i);
        const auto out = audio::mixdown_sequence(
            tab().project(), sequence().video_tracks, sequence().audio_tracks, *tab().media_cache,
            48000, std::pair{Time{start}, Time{start + clip_seconds}}, [](float) { return true; });
        EXPECT_TRUE(out) << out.error().debug();
        if (!out) return {};
        const fs::path raw = dir / ("mix-" + std::to_string(i) + ".f32");
        std::ofstream file(raw, std::ios::binary);
        for (std::uint64_t n = 0; n < out->frames(); ++n)
            for (const auto& channel : out->channels)
                file.write(reinterpret_cast<const char*>(&channel[n]), sizeof(float));
        file.close();
        return ebur128("-f f32le -ar 48000 -ac " + std::to_string(out->channels.size()) + " -i " +
                       raw.string());
    }
};

// ffmpeg's sine source peaks at 1/8 (-18.06 dBFS) before the volume filter; both channels carry
// it whole.
std::string tone(double db) {
    return "-f lavfi -i sine=frequency=1000:sample_rate=48000 -af 'volume=" + std::to_string(db) +
           "dB,pan=stereo|c0=c0|c1=c0'";
}

TEST(LoudnessAgainstEbur128, EqualLoudnessBringsEachClipsMixdownToTheMiddleClipsLoudness) {
    ToneTab t({tone(12), tone(0), tone(-10)});
    std::vector<Meter> files;
    for (const fs::path& file : t.files) files.push_back(ebur128("-i " + file.string()));
    const double reference = files[1].loudness;
    t.run(LoudnessMode::match);
    EXPECT_EQ(testing::current_label(t.tab()), "Equal loudness");
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(t.volume(i), reference - files[i].loudness, 0.2)
            << "the measurement agrees with ebur128's";
        EXPECT_NEAR(t.mixed(i).loudness, reference, 0.2);
    }
}

TEST(LoudnessAgainstEbur128, MakeLoudPeaksAtMinusOneCapsAt24DecibelsAndLeavesSilenceAlone) {
    // Peaks near -20 dBFS, -58 dBFS (just above the silence floor) and none.
    ToneTab t({tone(-2), tone(-40), "-f lavfi -i anullsrc=r=48000:cl=stereo"});
    const Meter loud = ebur128("-i " + t.files[0].string());
    ASSERT_NEAR(ebur128("-i " + t.files[1].string()).true_peak, -58, 0.2);
    t.run(LoudnessMode::normalise);
    EXPECT_EQ(testing::current_label(t.tab()), "Make loud");
    EXPECT_NEAR(t.volume(0), -1 - loud.true_peak, 0.2);
    EXPECT_NEAR(t.mixed(0).true_peak, -1, 0.2);
    EXPECT_EQ(t.volume(1), 24) << "33 dB more stops at the cap";
    EXPECT_NEAR(t.mixed(1).true_peak, -34, 0.2);
    EXPECT_EQ(t.volume(2), 0) << "silence is not raised";
    EXPECT_EQ(t.mixed(2).true_peak, -INFINITY);
}

}  // namespace
}  // namespace vantor_app::editor
