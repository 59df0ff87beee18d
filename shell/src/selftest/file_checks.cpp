#include "shell/selftest/file_checks.hpp"

#include <fmt/format.h>

#include <memory>

#include "base/media_limits.hpp"
#include "document/edit/edit_error.hpp"
#include "document/edit/project_access.hpp"
#include "media/probe_worker.hpp"
#include "shell/selftest/fixture.hpp"
#include "shell/selftest/number_forms.hpp"

namespace shell::selftest {
namespace {

std::unexpected<std::string> failure(std::string text) { return std::unexpected(std::move(text)); }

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

CheckResult judge_film(std::size_t video_tracks, double seconds) {
    if (video_tracks >= 1 && seconds >= 0.8 && seconds < 1.3) return {};
    return failure(
        fmt::format("the film has {} pictures and lasts {} s", video_tracks, plain_number(seconds)));
}

CheckResult check_files(const FrameStages& stages) {
    if (!stages.write_frame_png) return failure(stage_missing("writing a frame as PNG"));
    // The frame is the first of four stages; saving and reopening, the caption file and the
    // timeline file follow it once this build has them.
    return failure(stage_missing("saving, captions and timeline files"));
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
