#include "shell/selftest/file_checks.hpp"

#include <fmt/format.h>

#include <memory>

#include "base/file_read.hpp"
#include "base/media_limits.hpp"
#include "document/container/project_file_form.hpp"
#include "document/container/project_read.hpp"
#include "document/container/project_write.hpp"
#include "document/edit/edit_error.hpp"
#include "document/edit/project_access.hpp"
#include "interchange/caption_files.hpp"
#include "interchange/timeline_files.hpp"
#include "media/probe_worker.hpp"
#include "shell/selftest/fixture.hpp"
#include "shell/selftest/number_forms.hpp"

namespace shell::selftest {
namespace {

namespace fs = std::filesystem;

std::unexpected<std::string> failure(std::string text) { return std::unexpected(std::move(text)); }

// A frame file larger than this is no frame of a sequence.
constexpr std::uint64_t kFrameFileLimit = 268435456;

CheckResult write_frame(const FrameStages& stages, const document::Project& project,
                        const fs::path& folder) {
    const fs::path file = folder / "frame.png";
    if (const auto written = stages.write_frame_png(project, 3.0, file); !written)
        return failure(written.error());
    const auto bytes = base::read_file_limited(file, kFrameFileLimit);
    if (!bytes) return failure(bytes.error().text());
    return judge_frame_file(*bytes);
}

CheckResult save_and_reopen(const document::Project& project, const fs::path& folder) {
    const fs::path file = folder / "again.vproj";
    auto data = document::write_project_value(project, {});
    if (!data) return failure(std::move(data).error());
    if (const auto written = document::container::write_project_file(file, *data, false); !written)
        return failure(written.error().display());
    const auto opened = document::container::read_project_file(file);
    if (!opened) return failure(opened.error().message());
    return judge_reopened_project(opened->history.current_document() == project);
}

std::vector<std::string> caption_texts(const std::vector<document::Caption>& captions) {
    std::vector<std::string> texts;
    texts.reserve(captions.size());
    for (const auto& caption : captions) texts.push_back(caption.text);
    return texts;
}

CheckResult captions_round_trip(const document::Project& project, const fs::path& folder) {
    const fs::path file = folder / "captions.srt";
    std::vector<document::Caption> written;
    if (const auto index = document::edit::active_index(project))
        written = document::collect_captions(*(*project.timeline.sequences)[*index]->captions);
    // The caption reader refuses a file without cues, which would hide why nothing came back.
    if (written.empty()) return judge_captions({}, {});
    if (const auto saved = interchange::write_captions_file(written, file); !saved)
        return failure(saved.error());
    const auto read = interchange::read_captions_file(file);
    if (!read) return failure(read.error());
    return judge_captions(caption_texts(written), caption_texts(*read));
}

}  // namespace

CheckResult judge_frame_file(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() >= 4 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' &&
        bytes[3] == 'G')
        return {};
    return failure("the frame is not a PNG");
}

CheckResult judge_captions(const std::vector<std::string>& written,
                           const std::vector<std::string>& read) {
    if (!written.empty() && read.size() == written.size() && read.front() == written.front())
        return {};
    return failure("the captions did not come back");
}

CheckResult judge_reopened_project(bool equal) {
    if (equal) return {};
    return failure("the saved project came back different");
}

CheckResult judge_timeline(const TimelineReopen& counts) {
    if (counts.sequences_after == counts.sequences_before + 1) return {};
    return failure("the timeline file did not open as a sequence");
}

CheckResult judge_film(std::size_t video_tracks, double seconds) {
    if (video_tracks >= 1 && seconds >= 0.8 && seconds < 1.3) return {};
    return failure(
        fmt::format("the film has {} pictures and lasts {} s", video_tracks, plain_number(seconds)));
}

std::expected<TimelineReopen, std::string> write_and_reopen_files(const FrameStages& stages,
                                                                  document::Project& project,
                                                                  const fs::path& folder) {
    if (!stages.write_frame_png) return failure(stage_missing("writing a frame as PNG"));
    if (CheckResult r = write_frame(stages, project, folder); !r) return failure(r.error());
    if (CheckResult r = save_and_reopen(project, folder); !r) return failure(r.error());
    if (CheckResult r = captions_round_trip(project, folder); !r) return failure(r.error());
    const fs::path timeline = folder / "timeline.fcpxml";
    if (const auto written = interchange::write_timeline_file(
            project, interchange::TimelineFormat::Fcpxml, timeline);
        !written)
        return failure(written.error());
    TimelineReopen counts{project.timeline.sequences->size(), 0};
    if (const auto read = interchange::read_timeline_file(project, timeline); !read)
        return failure(read.error());
    counts.sequences_after = project.timeline.sequences->size();
    return counts;
}

CheckResult check_files(const FrameStages& stages) {
    if (!stages.write_frame_png) return failure(stage_missing("writing a frame as PNG"));
    auto fixture = make_fixture("files");
    if (!fixture) return failure(fixture.error());
    const auto counts = write_and_reopen_files(stages, fixture->project, fixture->folder);
    if (!counts) return failure(counts.error());
    drop_selftest_folder(fixture->folder);
    return judge_timeline(*counts);
}

CheckResult check_export(const FrameStages& stages) {
    if (!stages.export_second) return failure(stage_missing("exporting video"));
    auto fixture = make_fixture("export");
    if (!fixture) return failure(fixture.error());
    document::Project& project = fixture->project;
    document::Sequence* sequence = document::edit::active_sequence_mut(project);
    if (!sequence)
        return failure(std::string(document::edit::edit_error_name(document::edit::EditError::Nothing)));
    sequence->video.width = 320;
    sequence->video.height = 180;
    const std::filesystem::path film = fixture->folder / "film.mp4";
    if (const auto exported = stages.export_second(project, film); !exported)
        return failure(exported.error());
    const auto probe = media::spawn_probe_worker(film.string(), base::MediaLimits{});
    if (!probe) return failure(probe.error().text());
    drop_selftest_folder(fixture->folder);
    return judge_film(probe->video_tracks.size(), probe->duration.seconds());
}

}  // namespace shell::selftest
