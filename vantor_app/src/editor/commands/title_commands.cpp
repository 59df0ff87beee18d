/*
 * Changes the text and look of title clips. The handlers share one path: read the stored look into
 * a TitleSpec, alter that copy, and write the whole spec back as a labelled edit that keeps the
 * selection. Text goes through its own function because it reports a vanished clip, where look
 * changes end silently.
 */
#include "vantor_app/editor/commands/title_commands.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <variant>

#include "document/edit/generated_clips.hpp"
#include "document/edit/locate.hpp"
#include "document/edit/lookups.hpp"
#include "ui/theme/recent_colours.hpp"
#include "vantor_app/editor/commands/inspector_edit.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/panel_colour.hpp"

namespace vantor_app::editor {

namespace doc = document;
using ui::AppText;

namespace {

// Separates a clip that no longer exists from one of another type, because apply_title_text shows
// a message only for the first.
enum class Found : std::uint8_t { Gone, NotATitle, Title };

// The stored look of the clip in view, and whether the clip is there and a title.
std::pair<Found, doc::TitleSpec> title_in_view(const Editor& editor, std::uint64_t clip) {
    const doc::Project* project = active_project(editor);
    const doc::Sequence* sequence = project ? active_sequence(*project) : nullptr;
    const auto found =
        sequence ? doc::edit::find_clip(sequence->video_tracks, sequence->audio_tracks, clip)
                 : std::nullopt;
    // No project, no active sequence and no such clip all end up here as Gone.
    if (!found) return {Found::Gone, {}};
    const auto* title = std::get_if<doc::TitleSource>(&(*found)->source);
    if (!title) return {Found::NotATitle, {}};
    return {Found::Title, doc::read_title_spec(title->fields)};
}

// Writes all fields of the spec, so callers must start from the stored one or they would reset the
// fields they did not mean to touch.
void write_title(EditorCx& cx, std::uint64_t clip, AppText label, doc::TitleSpec spec) {
    edit_clip_in_copy(cx, clip, label, CommitForm::KeepSelection,
                      [&](doc::Project& copy, const doc::edit::ClipInView&) {
                          return doc::edit::set_title_spec(copy, clip, std::move(spec));
                      });
}

}  // namespace

// The change runs at once on a local copy, and at most once, so callers may capture their own
// locals by reference and move from them. It is not called for a clip that is gone or not a title.
void edit_title_look(EditorCx& cx, std::uint64_t clip,
                     platform::ui::Fn<void(doc::TitleSpec&)> change) {
    auto [found, spec] = title_in_view(cx.editor, clip);
    if (found != Found::Title) return;
    change(spec);
    write_title(cx, clip, AppText::step_title_look, std::move(spec));
}

void apply_title_text(EditorCx& cx, std::uint64_t clip, std::string text) {
    // With no document open the lookup would also say Gone; returning first keeps the message for
    // a clip missing from an open document.
    if (!cx.editor.active_document()) return;
    auto [found, spec] = title_in_view(cx.editor, clip);
    if (found == Found::Gone) return cx.show_toast(ui::app_texts(AppText::nothing_to_change));
    if (found == Found::NotATitle) return;
    spec.text = std::move(text);
    write_title(cx, clip, AppText::step_title_text, std::move(spec));
}

void commit_title_input(EditorCx& cx, std::uint64_t clip, std::string text) {
    // Input is accepted only for the clip the text field currently belongs to, so a late commit
    // for another clip is dropped.
    if (!cx.editor.title_input || cx.editor.title_input->clip != clip) return;
    // The field's loaded text is updated before the edit, and copied here because the next line
    // moves the string away.
    cx.editor.title_input->loaded = text;
    apply_title_text(cx, clip, std::move(text));
}

void on_title_style_toggle(EditorCx& cx, std::uint64_t clip, TitleStyle style) {
    edit_title_look(cx, clip, [style](doc::TitleSpec& spec) {
        // The reference picks the stored flag to flip; any style other than Bold means italic.
        bool& flag = style == TitleStyle::Bold ? spec.bold : spec.italic;
        flag = !flag;
    });
}

void on_title_colour_pick(EditorCx& cx, std::uint64_t clip, TitleColourTarget target,
                          doc::Rgba colour) {
    // The colour joins the recent ones even if the clip turns out not to be a title.
    ui::remember_recent_colour(panels::colour_bytes(colour), cx.app());
    edit_title_look(cx, clip, [&](doc::TitleSpec& spec) {
        switch (target) {
            case TitleColourTarget::Text:
                spec.color = colour;
                return;
            case TitleColourTarget::Outline:
                spec.outline_color = colour;
                return;
            case TitleColourTarget::Box:
                break;
        }
        // A picked box colour replaces red, green and blue but keeps the alpha, which the opacity
        // control sets separately.
        spec.box_color = {colour.r, colour.g, colour.b, spec.box_color.a};
    });
}

void on_title_box_opacity_change(EditorCx& cx, std::uint64_t clip, double percent) {
    // clamp would let NaN through, because its comparisons with NaN are all false, and it would
    // end up in the alpha.
    if (std::isnan(percent)) return;
    edit_title_look(cx, clip, [percent](doc::TitleSpec& spec) {
        // Percent becomes a fraction held between 0 and 1: 25 gives 0.25 and 150 gives 1.
        spec.box_color.a = float(std::clamp(percent / 100, 0.0, 1.0));
    });
}

void on_title_motion_pick(EditorCx& cx, std::uint64_t clip, bool enter, doc::TitleMotion motion) {
    edit_title_look(cx, clip, [enter, motion](doc::TitleSpec& spec) {
        (enter ? spec.enter : spec.exit) = motion;
    });
}

void on_title_font_pick(EditorCx& cx, std::uint64_t clip, std::string family) {
    edit_title_look(cx, clip, [&family](doc::TitleSpec& spec) { spec.font = std::move(family); });
}

void on_title_shadow_toggle(EditorCx& cx, std::uint64_t clip, bool on) {
    edit_title_look(cx, clip, [on](doc::TitleSpec& spec) { spec.shadow = on; });
}

void on_title_box_toggle(EditorCx& cx, std::uint64_t clip, bool on) {
    edit_title_look(cx, clip, [on](doc::TitleSpec& spec) { spec.boxed = on; });
}

}  // namespace vantor_app::editor
