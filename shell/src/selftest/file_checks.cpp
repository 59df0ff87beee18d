/*
 * Checks what leaves the program as files: a PNG frame, a saved project, SRT captions, an FCPXML
 * timeline and a second of exported video. check_files and check_export each build a fresh demo
 * project in its own temporary folder, write into it and read the results back from disk. The
 * steps that produce results are kept apart from the judge functions, which look only at the
 * values handed to them. Drawing and exporting go through the FrameStages function pointers, which
 * are tested for null before the fixture is made.
 */
#include "shell/selftest/file_checks.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "base/file_read.hpp"
#include "base/media_limits.hpp"
#include "document/container/project_file_form.hpp"
#include "document/container/project_read.hpp"
#include "document/container/project_write.hpp"
#include "document/edit/ai_lookups.hpp"
#include "document/edit/edit_error.hpp"
#include "document/edit/project_access.hpp"
#include "interchange/caption_files.hpp"
#include "interchange/timeline_files.hpp"
#include "media/probe_worker.hpp"
#include "media/video_reader.hpp"
#include "shell/selftest/fixture.hpp"
#include "shell/selftest/number_forms.hpp"
#include "ui/i18n/app_texts.hpp"

namespace shell::selftest {
namespace {

namespace fs = std::filesystem;

// Converts to both CheckResult and the std::expected results used here, so every kind of step can
// return it directly.
std::unexpected<std::string> failure(std::string text) {
    return std::unexpected(std::move(text));
}

// A frame file larger than this is no frame of a sequence.
constexpr std::uint64_t kFrameFileLimit = 268435456;

// The sequence's size for the export check, so that the export is small.
constexpr std::uint32_t kExportWidth = 320;
// 320 x 180 keeps the 16:9 shape of the demo's 1920 x 1080. The width is also the divisor for the
// drawing scale in judge_exported.
constexpr std::uint32_t kExportHeight = 180;

// Pixels whose colour the caption changes by more than this are the caption's.
constexpr int kCueContrast = 64;
// Fewer caption pixels than this: the caption was not drawn at all.
constexpr std::size_t kCueLeastPixels = 32;

// The largest difference of blue, green and red at pixel i.
int colour_distance(const TestFrame& a, const TestFrame& b, std::size_t i) {
    // The bytes are widened to int before subtracting, so 10 against 200 gives 190 and does not
    // wrap. The fourth byte, alpha, is left out. The caller must have checked that both frames
    // reach pixel i.
    int most = 0;
    for (std::size_t c = 0; c < 3; ++c)
        most = std::max(most, std::abs(int{a.pixels[4 * i + c]} - int{b.pixels[4 * i + c]}));
    return most;
}

// Second 3 lies within the first shot and under the title, well before the dissolve at 6 s. The
// file is read back from disk, so the judgement is about what was stored. The stage must not be
// null here; write_and_reopen_files tests it first.
CheckResult write_frame(const FrameStages& stages, const document::Project& project,
                        const fs::path& folder) {
    const fs::path file = folder / "frame.png";
    if (const auto written = stages.write_frame_png(project, 3.0, file); !written)
        return failure(written.error());
    const auto bytes = base::read_file_limited(file, kFrameFileLimit);
    if (!bytes) return failure(bytes.error().text());
    return judge_frame_file(*bytes);
}

// Writes the project, opens the file again and compares the reopened history's current document
// with the original as a whole, so a difference in any compared field fails the check.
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

// Sends the active sequence's captions through an SRT file and compares just the texts, not the
// times.
CheckResult captions_round_trip(const document::Project& project, const fs::path& folder) {
    const fs::path file = folder / "captions.srt";
    std::vector<document::Caption> written;
    // Without an active sequence the list stays empty and ends in the same failure as a sequence
    // without captions.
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

// Looks at the first four bytes of the PNG signature and decodes nothing. The size is tested
// first, so an empty or very short file fails without reading past its end.
CheckResult judge_frame_file(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() >= 4 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' &&
        bytes[3] == 'G')
        return {};
    return failure("the frame is not a PNG");
}

// Passes when the number of captions and the first text agree. An empty written list is a failure,
// and testing for it first also keeps front() off an empty vector.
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

// Exactly one sequence must have been added: from 1 before, 2 passes while 1 or 3 fails.
CheckResult judge_timeline(const TimelineReopen& counts) {
    if (counts.sequences_after == counts.sequences_before + 1) return {};
    return failure("the timeline file did not open as a sequence");
}

CheckResult judge_film(std::size_t video_tracks, double seconds) {
    if (video_tracks >= 1 && seconds >= 0.8 && seconds < 1.3) return {};
    return failure(fmt::format("the film has {} pictures and lasts {} s", video_tracks,
                               plain_number(seconds)));
}

// The project is taken by mutable reference because opening the timeline file adds a sequence to
// it. That step comes last, so the frame, save and caption steps see the project as it was passed
// in.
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
    // The count before must be taken ahead of read_timeline_file, which works on this same
    // project.
    TimelineReopen counts{project.timeline.sequences->size(), 0};
    if (const auto read = interchange::read_timeline_file(project, timeline); !read)
        return failure(read.error());
    counts.sequences_after = project.timeline.sequences->size();
    return counts;
}

// The stage is tested before make_fixture, so a build without it creates no folder. A step that
// fails returns early and leaves its files in place; once the steps have passed, the folder is
// dropped and the counts are judged from memory.
CheckResult check_files(const FrameStages& stages) {
    if (!stages.write_frame_png) return failure(stage_missing("writing a frame as PNG"));
    auto fixture = make_fixture("files");
    if (!fixture) return failure(fixture.error());
    const auto counts = write_and_reopen_files(stages, fixture->project, fixture->folder);
    if (!counts) return failure(counts.error());
    drop_selftest_folder(fixture->folder);
    return judge_timeline(*counts);
}

namespace {

// The probed film's pictures and length, then whether the cue shows in it as the frame drawn
// with captions shows it.
CheckResult judge_exported(const FrameStages& stages, const document::Project& project,
                           const fs::path& film, const media::MediaProbe& probe) {
    // Tracks and length are judged first, so a film without video is reported as such before a
    // frame is decoded from it.
    if (CheckResult r = judge_film(probe.video_tracks.size(), probe.duration.seconds()); !r)
        return r;
    const auto shown = read_film_frame(film, exported_cue_seen);
    if (!shown) return failure(shown.error());
    // the export scales the sequence to its preset's size
    const double scale = double(shown->width) / kExportWidth;
    // If the film came out 640 wide, the scale would be 640 / 320 = 2, and both reference frames
    // would be drawn at the film's size. They share time and scale and differ only in the captions
    // flag, so what differs between them is the caption.
    const auto with_cue = stages.export_frame(project, exported_cue_seen, scale, true);
    if (!with_cue) return failure(with_cue.error());
    const auto without_cue = stages.export_frame(project, exported_cue_seen, scale, false);
    if (!without_cue) return failure(without_cue.error());
    return judge_cue_drawn(*shown, *with_cue, *without_cue);
}

}  // namespace

// The size and the cue must be set before the export, since the film and the reference frames are
// both made from this project.
CheckResult check_export(const FrameStages& stages) {
    if (!stages.export_second) return failure(stage_missing("exporting video"));
    if (!stages.export_frame) return failure(stage_missing("drawing an export frame"));
    auto fixture = make_fixture("export");
    if (!fixture) return failure(fixture.error());
    document::Project& project = fixture->project;
    document::Sequence* sequence = document::edit::active_sequence_mut(project);
    if (!sequence)
        return failure(
            std::string(document::edit::edit_error_name(document::edit::EditError::Nothing)));
    // The sequence pointer is not used beyond these two lines, because add_exported_cue edits the
    // project next.
    sequence->video.width = kExportWidth;
    sequence->video.height = kExportHeight;
    if (CheckResult r = add_exported_cue(project); !r) return r;
    const std::filesystem::path film = fixture->folder / "film.mp4";
    if (const auto exported = stages.export_second(project, film); !exported)
        return failure(exported.error());
    const auto probe = media::spawn_probe_worker(film.string(), base::MediaLimits{});
    if (!probe) return failure(probe.error().text());
    // Only a failed export or probe keeps the folder; the film is judged and then dropped.
    const CheckResult judged = judge_exported(stages, project, film, *probe);
    drop_selftest_folder(fixture->folder);
    return judged;
}

// The film holds just the first second, while the demo's first caption starts at 2.0 s, so without
// this extra cue there would be no caption to look for. The existing captions are collected and
// the cue appended, so the list that is set holds both.
CheckResult add_exported_cue(document::Project& project) {
    const auto index = document::edit::active_index(project);
    if (!index)
        return failure(
            std::string(document::edit::edit_error_name(document::edit::EditError::Nothing)));
    std::vector<document::Caption> captions =
        document::collect_captions(*(*project.timeline.sequences)[*index]->captions);
    captions.push_back({base::time_from_seconds(1000, exported_cue_start),
                        base::time_from_seconds(1000, exported_cue_end),
                        std::string(ui::app_texts(ui::AppText::demo_line_north)), std::nullopt});
    if (const auto set = document::edit::set_active_sequence_captions(project, std::move(captions));
        !set)
        return failure(std::string(document::edit::edit_error_name(set.error())));
    return {};
}

// Decodes the picture at the given second and copies it into a tightly packed TestFrame of four
// bytes per pixel.
std::expected<TestFrame, std::string> read_film_frame(const fs::path& film, double seconds) {
    auto reader = media::open_video_reader(film, {}, base::MediaLimits{});
    if (!reader) return failure(reader.error().text());
    const auto decoded = reader->frame_at(base::time_from_seconds(1'000'000, seconds));
    if (!decoded) return failure(decoded.error().text());
    // Decoding can succeed and still give no frame. The tests run from the outside in, so planes
    // and bytes are not touched unless the frame is there.
    if (!*decoded || (*decoded)->frame.planes.empty() || !(*decoded)->frame.planes.front().bytes)
        return failure("the film has no picture at " + plain_number(seconds) + " s");
    const media::VideoFrame& frame = (*decoded)->frame;
    const media::Plane& plane = frame.planes.front();
    const std::size_t row = std::size_t{frame.width} * 4;
    // The last row needs its pixels but not its padding. With 320 x 180 and a stride of 1344 the
    // least size is 1344 * 179 + 1280 = 241856 bytes, not 1344 * 180.
    if (plane.stride < row || plane.bytes->size() < plane.stride * (frame.height - 1) + row)
        return failure("the film's picture is shorter than its size");
    TestFrame out{frame.width, frame.height, {}};
    out.pixels.reserve(row * frame.height);
    for (std::uint32_t y = 0; y < frame.height; ++y) {
        // Only the pixels of each row are copied, not the padding up to the stride, so that pixel
        // i starts at byte 4 * i as colour_distance expects.
        const auto start = plane.bytes->begin() + std::ptrdiff_t(y * plane.stride);
        out.pixels.insert(out.pixels.end(), start, start + std::ptrdiff_t(row));
    }
    return out;
}

// Finds the caption's pixels by comparing the two drawn frames, then asks which of the two the
// film is closer to at those pixels. Comparing distances instead of demanding equality leaves room
// for the colour shifts of video compression.
CheckResult judge_cue_drawn(const TestFrame& film, const TestFrame& with_cue,
                            const TestFrame& without_cue) {
    const auto size_of = [](const TestFrame& f) {
        return fmt::format("{} x {}", f.width, f.height);
    };
    // One index addresses the same pixel in all three frames, which holds only when their sizes
    // agree.
    for (const TestFrame* drawn : {&with_cue, &without_cue})
        if (drawn->width != film.width || drawn->height != film.height)
            return failure("the film's pictures are " + size_of(film) + ", not " + size_of(*drawn));
    const std::size_t pixels = std::size_t{film.width} * film.height;
    for (const TestFrame* f : {&film, &with_cue, &without_cue})
        if (f->pixels.size() < pixels * 4)
            return failure("the film's picture is shorter than its size");
    std::size_t cue_pixels = 0;
    double off_with = 0, off_without = 0;
    for (std::size_t i = 0; i < pixels; ++i) {
        // A difference of 64 is still skipped and 65 counts, so faint edges of the letters don't
        // take part.
        if (colour_distance(with_cue, without_cue, i) <= kCueContrast) continue;
        ++cue_pixels;
        off_with += colour_distance(film, with_cue, i);
        off_without += colour_distance(film, without_cue, i);
    }
    // The film must be more than twice as close to the frame with the caption. With 100 caption
    // pixels, distances of 30 and 180 each give 2 * 3000 < 18000, a pass. A film without the
    // caption has off_without near 0 and fails.
    if (cue_pixels < kCueLeastPixels || !(2 * off_with < off_without))
        return failure("the caption was not drawn in the film");
    return {};
}

}  // namespace shell::selftest
