/*
 * Draws the fixed column of headers beside the timeline rows, one for each captions row and each
 * row whose track is found in the sequence. The rows supply order, height and index, the sequence
 * supplies names and flags, and the levels supply the meters. Clicks never change the drawn data
 * directly: they either dispatch an action or reach the editor through a weak handle, where the
 * flag toggle commits a history step. The whole block is shifted by the vertical scroll and
 * clipped below the ruler band.
 */
#include "vantor_app/editor/views/timeline/track_headers.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/div.hpp"
#include "platform/ui/media_elements.hpp"
#include "platform/ui/window.hpp"
#include "ui/i18n/app_texts.hpp"
#include "ui/theme/colours.hpp"
#include "ui/theme/tip.hpp"
#include "ui/theme/type_style.hpp"
#include "ui/widgets/icon_button.hpp"
#include "vantor_app/editor/state/panel_actions.hpp"
#include "vantor_app/editor/views/panels/menus.hpp"
#include "vantor_app/editor/views/timeline/frame.hpp"
#include "vantor_app/editor/views/timeline/track_flags.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;
using ui::AppText;
using Tip = ui::components::tooltip::Tip;

constexpr ui::TypeStyle label_style{13, 18, 600, false};
constexpr ui::TypeStyle tag_style{12, 16, 600, true};
// Full height of the meter groove in pixels; the filled part is a fraction of it.
constexpr float meter_height = 28;

std::string text(AppText key) {
    return std::string(ui::app_texts(key));
}

Tip tip_of(AppText title, std::optional<AppText> description = std::nullopt) {
    return {text(title), description ? std::optional(text(*description)) : std::nullopt,
            std::nullopt, std::nullopt};
}

// Searches the video tracks, then the audio tracks, and returns a pointer borrowed from the
// sequence, or null when neither list has the id. The caller must not keep it beyond the
// sequence's own lifetime.
const document::Track* find_track(const document::Sequence& sequence, std::uint64_t id) {
    for (const auto* list : {&sequence.video_tracks, &sequence.audio_tracks})
        for (const auto& track : **list)
            if (track->id == id) return track.get();
    return nullptr;
}

// Wraps f as a click handler that can outlive this render. It holds the editor weakly and builds a
// new EditorCx for each click, since the one used for drawing is gone by then. For the same reason
// f must capture values, as flag_button does with the track id and the flag, and not references to
// locals of the render.
template <class F>
ui::widgets::IconClick on_editor_click(const pui::WeakEntity<Editor>& weak, F f) {
    return pui::make_shared_fn<void(const pui::ClickEvent&, pui::Window&, pui::App&)>(
        [weak, f](const pui::ClickEvent&, pui::Window& window, pui::App& app) {
            (void)weak.update(app, [&](Editor& editor, pui::Context<Editor>& ecx) {
                EditorCx cx(editor, window, ecx);
                f(cx);
            });
        });
}

// The element id joins the button's name with the track id, so the same button on two tracks stays
// two distinct elements. The value of on only sets the look; the click flips whatever the flag
// holds at that moment.
pui::AnyElement flag_button(EditorCx& cx, const char* id, std::uint64_t track, const char* icon,
                            Tip tip, bool on, TrackFlag flag) {
    return ui::widgets::IconButton(pui::ElementId(id, std::int64_t(track)), icon)
        .tip(std::move(tip))
        .selected(on)
        .on_click(
            on_editor_click(cx.cx.weak_entity(),
                            [track, flag](EditorCx& ecx) { toggle_track_flag(ecx, track, flag); }))
        .render(cx.window, cx.app());
}

// The eye button is shown as selected while captions are hidden, in line with the track buttons,
// which light up when a track is muted, hidden or locked.
pui::AnyElement captions_header(EditorCx& cx, const TimelineRow& row, const ui::ThemeColours& c) {
    const bool shown = cx.editor.captions_shown;
    return pui::div()
        .flex_row()
        .h(pui::px(row.height))
        .px(12)
        .gap(8)
        .items_center()
        .border_b(1)
        .border_color(c.border)
        .child(pui::svg().path("icons/captions.svg").size(pui::px(16)).text_color(c.text_secondary))
        .child(ui::apply_type_style(pui::div().flex_1().min_w(pui::px(0)), label_style)
                   .child(text(AppText::captions_track)))
        .child(ui::widgets::IconButton(pui::ElementId("captions-show"), shown ? "eye" : "eye-off")
                   .tip(tip_of(shown ? AppText::hide_captions : AppText::show_captions))
                   .selected(!shown)
                   .on_click(dispatching<pui::ClickEvent>(
                       [](const pui::ClickEvent&) { return vantor_edits::ToggleCaptionsShown{}; }))
                   .render(cx.window, cx.app()))
        .into_element();
}

// Expects fill between 0 and 1 and grows the bar from the bottom: 0.5 gives 14 of the 28 pixels.
// The colour turns to danger above 0.95, which on the scale of track_meter_fill is -3 dB, since
// (-3 + 60) / 60 = 0.95.
pui::AnyElement meter(float fill, const ui::ThemeColours& c) {
    return pui::div()
        .id("track-meter")
        .w(pui::px(4))
        .h(pui::px(meter_height))
        .rounded(4)
        .bg(c.groove)
        .flex_col()
        .justify_end()
        .child(pui::div()
                   .w_full()
                   .h(pui::px(meter_height * fill))
                   .rounded(4)
                   .bg(fill > 0.95f ? c.danger : c.success))
        .into_element();
}

// Builds one row from left to right: tag, name, optional meter, flag buttons and optional lock. It
// reads the target tracks from the active document, so it must be called while a document is open.
pui::AnyElement track_header(EditorCx& cx, const document::Track& track, const TimelineRow& row,
                             bool advanced, const TrackLevels& levels, const ui::ThemeColours& c) {
    const std::int64_t id = std::int64_t(track.id);
    const OpenDocument* doc = cx.editor.active_document();
    // Audio and video have separate targets, so one row of each kind can be marked at the same
    // time.
    const auto& target = row.is_audio ? doc->target_audio_track : doc->target_video_track;
    // The mark is limited to advanced mode, while the click on the tag is wired up in both modes.
    const bool targeted = advanced && target == track.id;
    pui::Div tag = ui::apply_type_style(pui::div(), tag_style)
                       .id(pui::ElementId("track-tag", id))
                       .w(pui::px(28))
                       .h(pui::px(22))
                       .flex_row()
                       .items_center()
                       .justify_center()
                       .rounded(4)
                       .text_color(c.text_secondary)
                       .cursor(pui::Cursor::PointingHand)
                       .hover([hover = c.hover_fill](pui::Style s) {
                           s.background.solid = hover;
                           return s;
                       })
                       .tooltip(ui::components::tooltip::tip({text(AppText::target_track),
                                                              text(AppText::target_track_tip),
                                                              std::nullopt, "Source patching"}))
                       .on_click(dispatching<pui::ClickEvent>(
                           [track = track.id](const pui::ClickEvent&) {
                               return vantor_edits::PickSourcePatch(track);
                           }))
                       .child(track_tag(row));
    // The builder calls consume the element and hand it back, so every conditional step has to
    // assign the result to the variable again.
    if (targeted) tag = std::move(tag).bg(c.accent_subtle);

    pui::Div head = pui::div()
                        .id(pui::ElementId("track-head", id))
                        .flex_row()
                        .h(pui::px(row.height))
                        .pl(12)
                        .pr(6)
                        .gap(4)
                        .items_center()
                        .border_b(1)
                        .border_color(c.border)
                        .child(std::move(tag))
                        // A name too long for one line wraps inside the row.
                        .child(ui::apply_type_style(
                                   pui::div().flex_1().min_w(pui::px(0)).overflow_hidden(),
                                   label_style)
                                   .child(track_header_name(track, row)));
    // A meter needs an audio row, an entry in the levels and a level loud enough to yield a fill.
    // With a silent track the meter is left out altogether, not drawn empty, and the flexible name
    // takes up its room.
    if (const auto level = levels.find(track.id); row.is_audio && level != levels.end())
        if (const auto fill = track_meter_fill(level->second))
            head = std::move(head).child(meter(*fill, c));
    if (row.is_audio) {
        head = std::move(head).child(flag_button(
            cx, "track-mute", track.id, track.muted ? "volume-x" : "volume-2",
            tip_of(track.muted ? AppText::unmute : AppText::mute), track.muted, TrackFlag::Muted));
        head = std::move(head).child(flag_button(cx, "track-solo", track.id, "headphones",
                                                 tip_of(AppText::solo, AppText::solo_tip),
                                                 track.solo, TrackFlag::Solo));
    } else {
        // A video track is hidden through the same muted flag that silences an audio track; only
        // the icon and the tip differ. It has no solo button.
        head = std::move(head).child(
            flag_button(cx, "track-hide", track.id, track.muted ? "eye-off" : "eye",
                        tip_of(track.muted ? AppText::show_track : AppText::hide_track),
                        track.muted, TrackFlag::Muted));
    }
    // In simple mode the lock appears only on a track that is already locked, so a track locked in
    // advanced mode can still be unlocked. Once unlocked, the button goes away with the next
    // render.
    if (advanced || track.locked)
        head = std::move(head).child(
            flag_button(cx, "track-lock", track.id, track.locked ? "lock" : "lock-open",
                        tip_of(track.locked ? AppText::unlock_track : AppText::lock_track,
                               AppText::lock_track_tip),
                        track.locked, TrackFlag::Locked));
    // The finished header becomes the element that the track menu is attached to, so this has to
    // come after the last child is added.
    return panels::render_track_menu_popup(cx, track.id, std::move(head).into_element());
}

}  // namespace

// The index counts from zero and the tag from one: an audio row with index 0 reads A1, a video row
// with index 2 reads V3.
std::string track_tag(const TimelineRow& row) {
    return (row.is_audio ? "A" : "V") + std::to_string(row.index + 1);
}

std::string track_header_name(const document::Track& track, const TimelineRow& row) {
    // A name equal to the row's own tag counts as no name, because the tag is drawn right beside
    // it. The comparison uses the current row: a track named V1 that sits at index 1 has the tag
    // V2 and so keeps its name.
    if (!track.name.empty() && track.name != track_tag(row)) return track.name;
    // An unnamed video track is told apart by position only: index 0 gets one text, all higher
    // indexes share the other.
    if (!row.is_audio)
        return text(row.index == 0 ? AppText::video_tracks : AppText::video_tracks_tip);
    switch (track.role) {
        case document::TrackRole::None:
            return text(AppText::sound_tracks);
        case document::TrackRole::Dialogue:
            return text(AppText::role_dialogue);
        case document::TrackRole::Music:
            return text(AppText::role_music);
        case document::TrackRole::Effects:
            return text(AppText::role_effects);
        case document::TrackRole::Ambience:
            break;
    }
    return text(AppText::role_ambience);
}

// Turns a linear level into a fill on a decibel scale from -60 to 0. A level of 0.1 is -20 dB and
// gives 40 / 60, about 0.67; a level of 1 gives exactly 1, and louder ones are held there by the
// clamp.
std::optional<float> track_meter_fill(float level) {
    // Written as a negated comparison so that NaN is turned away too, along with zero and negative
    // levels, for which the logarithm has no finite value. The limit 0.001 is -60 dB, the bottom
    // of the scale.
    if (!(level > 0.001f)) return std::nullopt;
    return std::clamp((20 * std::log10(level) + 60) / 60, 0.0f, 1.0f);
}

pui::AnyElement render_track_headers(EditorCx& cx, const document::Sequence& sequence,
                                     float vertical_scroll, const TimelineRows& rows, bool advanced,
                                     const TrackLevels& levels) {
    const ui::ThemeColours& c = ui::theme_colours(cx.app());
    // Moving the block up by the scroll offset keeps the headers level with the rows, provided the
    // caller passes the same offset that the rows are drawn with.
    pui::Div block =
        pui::div().absolute().left(pui::px(0)).top(pui::px(-vertical_scroll)).w_full();
    for (const TimelineRow& row : rows.rows) {
        if (row.kind == TimelineRowKind::Captions) {
            block = std::move(block).child(captions_header(cx, row, c));
        } else if (const document::Track* track = find_track(sequence, row.track_id)) {
            block = std::move(block).child(track_header(cx, *track, row, advanced, levels, c));
        }
    }
    return pui::div()
        .id("track-headers")
        .absolute()
        .left(pui::px(0))
        .top(pui::px(0))
        .w(pui::px(timeline::header_width))
        .h(pui::relative(1))
        .overflow_hidden()
        .bg(c.panel)
        .border_r(1)
        .border_color(c.border)
        .child(pui::div()
                   .h(pui::px(timeline::ruler_height))
                   .flex_shrink_0()
                   .border_b(1)
                   .border_color(c.border))
        // The headers scrolled with the rows, shown below the ruler band only.
        .child(pui::div()
                   .relative_position()
                   .w_full()
                   .h(pui::relative(1))
                   .overflow_hidden()
                   .child(std::move(block)))
        .into_element();
}

}  // namespace vantor_app::editor
