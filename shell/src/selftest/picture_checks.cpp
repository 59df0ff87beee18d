/*
 * Checks drawn pictures by measuring their pixels: a red matte by its mean colour, a dissolve by
 * its distance to the shots on either side, and a blur by the loss of horizontal detail. Each
 * check builds a fixture, edits its project, draws through stages.render_frame and passes the
 * pixels to a judge function that needs no project. The fixture's folder must stay until the last
 * frame is drawn, since drawing reads the media files in it.
 */
#include "shell/selftest/picture_checks.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "document/edit/edit_error.hpp"
#include "document/edit/effects.hpp"
#include "document/edit/generated_clips.hpp"
#include "document/effect_catalog.hpp"
#include "shell/selftest/demo_project.hpp"
#include "shell/selftest/fixture.hpp"
#include "shell/selftest/number_forms.hpp"

namespace shell::selftest {
namespace {

using base::Time;
namespace edit = document::edit;

constexpr std::string_view kDrawing = "drawing frames on the processor";

std::unexpected<std::string> failure(std::string text) { return std::unexpected(std::move(text)); }
std::unexpected<std::string> edit_failure(edit::EditError error) {
    return failure(std::string(edit::edit_error_name(error)));
}

}  // namespace

// The pixels are stored as blue, green, red, alpha, while the result is in the order red, green,
// blue. The count is at least 1, so an empty picture gives zeros and no division by zero.
std::array<double, 3> rgb_means(const std::vector<std::uint8_t>& pixels) {
    const std::size_t count = std::max<std::size_t>(pixels.size() / 4, 1);
    double blue = 0, green = 0, red = 0;
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        blue += pixels[i];
        green += pixels[i + 1];
        red += pixels[i + 2];
    }
    const double n = static_cast<double>(count);
    return {red / n, green / n, blue / n};
}

// Red must be above 240 and green below 15, which leaves some room for colour conversion; blue is
// not tested.
CheckResult judge_matte(const std::array<double, 3>& means) {
    if (means[0] > 240 && means[1] < 15) return {};
    return failure("the colour matte drew " + number_list(means));
}

// Measures how far the middle frame is from the average of its neighbours and from each neighbour
// alone. Values of 100, 150 and 200 give 0, 50 and 50, a pass. A hard cut with 200 in the middle
// gives 50, 100 and 0 and fails. Three equal frames fail too, as the comparisons are strict.
CheckResult judge_dissolve(const std::vector<std::uint8_t>& f5, const std::vector<std::uint8_t>& f6,
                           const std::vector<std::uint8_t>& f7) {
    double mix = 0, d5 = 0, d7 = 0;
    const std::size_t n = std::min({f5.size(), f6.size(), f7.size()});
    for (std::size_t i = 0; i < n; ++i) {
        // Every fourth byte is alpha and says nothing about the mix of colours.
        if (i % 4 == 3) continue;
        const double middle = f6[i];
        mix += std::fabs(middle - (double(f5[i]) + double(f7[i])) / 2);
        d5 += std::fabs(middle - f5[i]);
        d7 += std::fabs(middle - f7[i]);
    }
    if (mix < d5 && mix < d7) return {};
    return failure("the dissolve's middle is not a mix of both shots (" + plain_number(mix) + " " +
                   plain_number(d5) + " " + plain_number(d7) + ")");
}

// More than a tenth of the detail must go: from 100, 89 passes and 95 does not. A picture without
// detail to begin with fails.
CheckResult judge_blur(double before, double after) {
    if (0.9 * before > after) return {};
    return failure("the blur did not soften the picture");
}

CheckResult check_matte_and_dissolve(const FrameStages& stages) {
    if (!stages.render_frame) return failure(stage_missing(kDrawing));
    auto fixture = make_fixture("matte");
    if (!fixture) return failure(fixture.error());
    document::Project& project = fixture->project;
    const auto tracks = fixture_tracks(project.timeline.sequences, project.active);
    if (!tracks) return failure(tracks.error());
    // The matte lies on v2 over the pictures and starts at 8 s, so it fills the frame at 9 s and
    // stays clear of the dissolve frames at 5, 6 and 7 s.
    const auto matte = edit::add_generator_clip(project, tracks->v2, Time{8, 1}, 2,
                                                document::ColorSource{{1, 0, 0, 1}}, "Red");
    if (!matte) return edit_failure(matte.error());
    const auto red = stages.render_frame(project, 9.0);
    if (!red) return failure(red.error());
    if (auto judged = judge_matte(rgb_means(red->pixels)); !judged) return judged;
    // The first cut is at 6 s and its dissolve lasts one second, so 5 s and 7 s show the two shots
    // unmixed.
    const auto f5 = stages.render_frame(project, 5.0);
    if (!f5) return failure(f5.error());
    const auto f6 = stages.render_frame(project, 6.0);
    if (!f6) return failure(f6.error());
    const auto f7 = stages.render_frame(project, 7.0);
    if (!f7) return failure(f7.error());
    drop_selftest_folder(fixture->folder);
    return judge_dissolve(f5->pixels, f6->pixels, f7->pixels);
}

CheckResult check_blur(const FrameStages& stages) {
    if (!stages.render_frame) return failure(stage_missing(kDrawing));
    auto fixture = make_fixture("blur");
    if (!fixture) return failure(fixture.error());
    document::Project& project = fixture->project;
    const auto tracks = fixture_tracks(project.timeline.sequences, project.active);
    if (!tracks) return failure(tracks.error());
    // The track is borrowed from the project's current lists, so it serves only for reading before
    // the project is edited.
    const document::Track* v1 = nullptr;
    for (const auto& sequence : *project.timeline.sequences) {
        if (sequence->id != project.active) continue;
        for (const auto* list : {&sequence->video_tracks, &sequence->audio_tracks})
            for (const auto& track : **list)
                if (!v1 && track->id == tracks->v1) v1 = track.get();
    }
    if (!v1 || v1->clips.empty()) return failure("no picture clip");
    // The id is copied out because the effect is added by id, and the track pointer is not used
    // after that edit.
    const std::uint64_t clip = v1->clips[0]->id;
    // At 2 s the first shot is on screen, well away from its dissolve, so the frame drawn again
    // later differs only through the blur.
    const auto before = stages.render_frame(project, 2.0);
    if (!before) return failure(before.error());
    // The catalogue entry supplies the parameter definitions from which the new effect is made.
    const document::EffectDef* blur = nullptr;
    for (const document::EffectDef& row : document::EffectDef::listed())
        if (row.id == "blur.gaussian") blur = &row;
    if (!blur) return failure("no blur effect");
    const auto added = edit::add_effect_to_clips(project, clip, "blur.gaussian",
                                                 document::Effect::from_def(blur->params));
    if (!added) return edit_failure(added.error());
    const auto after = stages.render_frame(project, 2.0);
    if (!after) return failure(after.error());
    drop_selftest_folder(fixture->folder);
    // Both frames are drawn from the same sequence at the same scale, so one width serves for
    // both.
    return judge_blur(horizontal_detail(after->width, before->pixels),
                      horizontal_detail(after->width, after->pixels));
}

}  // namespace shell::selftest
