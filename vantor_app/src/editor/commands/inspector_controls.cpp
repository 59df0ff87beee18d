/*
 * Applies the inspector's controls to clips, titles, captions and transitions. Most handlers wrap
 * one small change in a lambda and pass it to a shared helper: edit_clip_in_view for the clip
 * body, edit_title_look for the title's spec, edit_clip_in_copy for edits that need the whole
 * project, and edit_transition_in_view for transitions. on_caption_size_pick and
 * on_transition_remove_click take the steps themselves: clone the project, change the clone, then
 * commit it or report a refusal.
 */
#include "vantor_app/editor/commands/inspector_controls.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <variant>

#include "base/time.hpp"
#include "document/caption_style.hpp"
#include "document/edit/generated_clips.hpp"
#include "document/edit/lookups.hpp"
#include "document/edit/project_access.hpp"
#include "document/edit/speed.hpp"
#include "document/edit/transitions.hpp"
#include "document/edit/trimming.hpp"
#include "document/title_spec.hpp"
#include "shell/preferences.hpp"
#include "vantor_app/editor/commands/inspector_edit.hpp"
#include "vantor_app/editor/commands/title_commands.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/sheet_starts.hpp"

namespace vantor_app::editor {

namespace {

namespace doc = document;
using doc::edit::ClipInView;
using doc::edit::EditStatus;
using ui::AppText;

}  // namespace

void on_fit_mode_pick(EditorCx& cx, ClipId clip, std::size_t choice,
                      std::optional<double> fill_scale) {
    // Choice 0 is a scale of 100, choice 1 uses the caller's fill scale, which may be missing, and
    // any other choice has no scale. Without a scale the clip is not touched.
    const std::optional<double> scale = choice == 0   ? std::optional(100.0)
                                        : choice == 1 ? fill_scale
                                                      : std::nullopt;
    if (!scale) return;
    edit_clip_in_view(cx, clip, AppText::step_size, CommitForm::WithSelection,
                      [&](doc::ClipBody& body, base::Time) {
                          doc::Transform& transform = doc::make_mut(body.transform);
                          // Both parameters are replaced whole, so keyframes they held go as well,
                          // and an earlier shift of the picture is reset to (0, 0).
                          transform.scale = doc::Param::number(*scale);
                          transform.position = doc::Param::point(0, 0);
                      });
}

void on_crop_change(EditorCx& cx, ClipId clip, std::size_t edge, double value) {
    // The bound comes from the type of the crop array, so the check follows if its size changes.
    // An edge past the end is ignored.
    if (edge >= std::tuple_size_v<decltype(doc::Transform::crop)>) return;
    edit_clip_in_view(
        cx, clip, AppText::step_crop, CommitForm::KeepSelection,
        [&](doc::ClipBody& body, base::Time) { doc::make_mut(body.transform).crop[edge] = value; });
}

void on_slow_zoom_toggle(EditorCx& cx, ClipId clip) {
    edit_clip_in_view(cx, clip, AppText::step_slow_zoom, CommitForm::WithSelection,
                      [](doc::ClipBody& body, base::Time) {
                          const doc::Ease ease{1.0 / 3, 1.0};
                          const auto key = [&](base::Time t, double v) {
                              return doc::Keyframe{t, v, doc::Interpolation::Linear, ease, ease};
                          };
                          doc::Param scale = doc::Param::number(100);
                          // The two keys span the clip's present duration: a 4 s clip goes from
                          // 100 at 0 s to 115 at 4 s.
                          scale.keys = {key(base::Time{}, 100), key(body.duration, 115)};
                          doc::make_mut(body.transform).scale = std::move(scale);
                      });
}

void on_speed_preset_pick(EditorCx& cx, ClipId clip, std::size_t segment) {
    constexpr std::array<double, 3> ratios{0.5, 1.0, 2.0};
    // A segment past the table opens the speed sheet for a free choice: 0 gives 0.5, 2 gives 2.0,
    // and 3 opens the sheet.
    if (segment >= ratios.size()) return open_speed_sheet(cx);
    const bool ripple = shell::Preferences::global_or_default(cx.app()).ripple_speed;
    edit_clip_in_copy(cx, clip, AppText::step_speed, CommitForm::WithSelection,
                      [&](doc::Project& copy, const ClipInView& found) {
                          // Only the ratio comes from the pick. Direction and pitch setting are
                          // carried over from the clip, so a reversed clip stays reversed when it
                          // is set to 2.0.
                          const doc::Speed& was =
                              doc::edit::clip_at(*found.sequence, found.pos)->speed;
                          return doc::edit::set_clip_speed(
                              copy, clip, {ratios[segment], was.reverse, was.keep_pitch, ripple});
                      });
}

void on_title_size_change(EditorCx& cx, ClipId clip, double size) {
    edit_title_look(cx, clip, [&](doc::TitleSpec& spec) { spec.size = size; });
}

void on_title_align_pick(EditorCx& cx, ClipId clip, std::size_t segment) {
    edit_title_look(cx, clip, [&](doc::TitleSpec& spec) {
        // Segments run left, centre, right, and a value above 1 counts as right.
        spec.align = segment == 0   ? doc::TextAlign::Left
                     : segment == 1 ? doc::TextAlign::Center
                                    : doc::TextAlign::Right;
    });
}

void on_title_x_change(EditorCx& cx, ClipId clip, double percent) {
    // The control works in percent and the spec holds a fraction: 25 is stored as 0.25.
    edit_title_look(cx, clip, [&](doc::TitleSpec& spec) { spec.x = percent / 100; });
}

void on_title_y_change(EditorCx& cx, ClipId clip, double percent) {
    // The same conversion as for x: 80 is stored as 0.8.
    edit_title_look(cx, clip, [&](doc::TitleSpec& spec) { spec.y = percent / 100; });
}

void on_title_motion_length_change(EditorCx& cx, ClipId clip, double seconds) {
    edit_title_look(cx, clip, [&](doc::TitleSpec& spec) { spec.motion_seconds = seconds; });
}

void on_title_tracking_change(EditorCx& cx, ClipId clip, double tracking) {
    edit_title_look(cx, clip, [&](doc::TitleSpec& spec) { spec.tracking = tracking; });
}

void on_title_outline_change(EditorCx& cx, ClipId clip, double outline) {
    edit_title_look(cx, clip, [&](doc::TitleSpec& spec) { spec.outline = outline; });
}

void on_title_duration_change(EditorCx& cx, ClipId clip, double seconds) {
    edit_clip_in_copy(
        cx, clip, AppText::step_trim, CommitForm::KeepSelection,
        [&](doc::Project& copy, const ClipInView& found) -> EditStatus {
            // The control gives a length but trimming wants a position, so the length is added to
            // the clip's start. A title that starts at 10 s and is set to 3 s gets its end at 13
            // s.
            const base::Time end = doc::edit::clip_at(*found.sequence, found.pos).start() +
                                   base::time_from_seconds(1000, seconds);
            // The linked preference picks the trim function; both take the same arguments, so the
            // one call below serves either.
            const auto trim = shell::Preferences::global_or_default(cx.app()).linked
                                  ? doc::edit::trim_clip_with_linked
                                  : doc::edit::trim_clip;
            const auto trimmed =
                trim(copy, clip, doc::edit::TrimEdge::End, end, doc::edit::TrimMode::Plain);
            // The trim's result has another type than EditStatus, so the error is unwrapped and
            // passed on, and a success becomes an empty status.
            if (!trimmed) return std::unexpected(trimmed.error());
            return {};
        });
}

void on_title_number_change(EditorCx& cx, ClipId clip, TitleNumber field, double value) {
    // Duration leaves the switch because it moves the clip's end and does not change the title's
    // spec; the other fields return from their own handlers.
    switch (field) {
        case TitleNumber::Size:
            return on_title_size_change(cx, clip, value);
        case TitleNumber::X:
            return on_title_x_change(cx, clip, value);
        case TitleNumber::Y:
            return on_title_y_change(cx, clip, value);
        case TitleNumber::MotionLength:
            return on_title_motion_length_change(cx, clip, value);
        case TitleNumber::Tracking:
            return on_title_tracking_change(cx, clip, value);
        case TitleNumber::Outline:
            return on_title_outline_change(cx, clip, value);
        case TitleNumber::BoxOpacity:
            return on_title_box_opacity_change(cx, clip, value);
        case TitleNumber::Duration:
            break;
    }
    on_title_duration_change(cx, clip, value);
}

void on_caption_size_pick(EditorCx& cx, double size) {
    OpenDocument* tab = cx.editor.active_document();
    if (!tab) return;
    doc::Project copy = doc::clone_project(tab->project());
    doc::Sequence* sequence = doc::edit::active_sequence_mut(copy);
    // Without an active sequence there is nothing to style, so the pick is refused and the clone
    // dropped.
    if (!sequence)
        return refuse_in_view(cx, tab->document_id, CommitForm::KeepSelection,
                              doc::edit::EditError::Nothing);
    // The style is read, changed in one field and written back, so the size can change without the
    // caller knowing the other settings. It is kept on the sequence, not on a clip.
    doc::CaptionStyle style = doc::read_caption_style_to_edit(*sequence);
    style.size = size;
    doc::write_caption_style(style, *sequence);
    commit_in_view(cx, *tab, AppText::step_caption_look, CommitForm::KeepSelection,
                   std::move(copy));
}

void on_transition_kind_pick(EditorCx& cx, TransitionId transition, doc::TransitionKind kind) {
    // The kind is moved into the transition, so this lambda is good for a single call.
    edit_transition_in_view(
        cx, transition, AppText::step_transition, CommitForm::WithSelection,
        [&](doc::Transition& t, std::optional<base::Time>) { t.kind = std::move(kind); });
}

void on_transition_duration_change(EditorCx& cx, TransitionId transition, double seconds) {
    // NaN is tested by itself because std::max(NaN, 0.04) returns NaN. Numbers below 0.04,
    // negative ones included, are raised to 0.04.
    const double held = std::isnan(seconds) ? 0.04 : std::max(seconds, 0.04);
    const base::Time duration = base::time_from_seconds(1000, held);
    edit_transition_in_view(cx, transition, AppText::step_transition, CommitForm::KeepSelection,
                            [&](doc::Transition& t, std::optional<base::Time> limit) {
                                // The limit is applied after the floor and wins over it: 3 s under
                                // a limit of 2 s gives 2 s, and a limit of 0.02 s gives 0.02 s.
                                t.duration = limit ? std::min(duration, *limit) : duration;
                            });
}

void on_transition_remove_click(EditorCx& cx, TransitionId transition) {
    OpenDocument* tab = cx.editor.active_document();
    if (!tab) return;
    // The removal is tried on a clone, so a refusal leaves the open project as it was.
    doc::Project copy = doc::clone_project(tab->project());
    if (const EditStatus removed = doc::edit::remove_transition(copy, transition); !removed)
        return refuse_in_view(cx, tab->document_id, CommitForm::WithSelection, removed.error());
    commit_in_view(cx, *tab, AppText::step_remove_transition, CommitForm::WithSelection,
                   std::move(copy));
}

}  // namespace vantor_app::editor
