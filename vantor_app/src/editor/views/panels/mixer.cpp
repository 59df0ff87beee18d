/*
 * Draws the audio mixer as a list with an optional loudness line, one section per audio track and
 * a footer of sound commands. Each render copies what the rows need from the active sequence, the
 * playback levels and the theme into one MixerRows, which the list callback shares and builds rows
 * from by index. Controls do not write to that copy: they dispatch edit actions or call the
 * editor, and a later render shows the outcome. The list state lives in the open document, and its
 * row count has to agree with the model's.
 */
#include "vantor_app/editor/views/panels/mixer.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "base/fixed_text.hpp"
#include "platform/kit/components/toggles.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/list.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "ui/theme/tip.hpp"
#include "ui/widgets/button.hpp"
#include "ui/widgets/section.hpp"
#include "ui/widgets/segmented.hpp"
#include "ui/widgets/slider.hpp"
#include "vantor_app/editor/state/actions.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/listeners.hpp"
#include "vantor_app/editor/state/mixer_actions.hpp"
#include "vantor_app/editor/state/track_sound.hpp"
#include "vantor_app/editor/views/panels/row_builders.hpp"
#include "vantor_app/editor/views/timeline/track_flags.hpp"
#include "vantor_app/editor/views/timeline/track_headers.hpp"
#include "vantor_app/editor/views/timeline/view_colours.hpp"

namespace vantor_app::editor::panels {

namespace pui = platform::ui;
namespace doc = document;
using ui::AppText;
using ui::components::button::Button;
using ui::components::slider::Slider;
using Tip = ui::components::tooltip::Tip;

// Maps a linear level to a bar width from 0 to 1 over a 60 dB scale. A level of 1 is 0 dB and
// fills the bar; 0.1 is -20 dB and gives 40 / 60, about 0.67; 0.001 is -60 dB and gives 0.
double meter_fill(std::optional<float> level) {
    // NaN has to be caught here, because neither max nor clamp would remove it and it would reach
    // the layout as a width.
    if (!level || std::isnan(*level)) return 0;
    // The floor of 1e-6 keeps log10 away from zero and negative input. It equals -120 dB, well
    // under the scale, so such levels clamp to an empty bar.
    const double db = 20 * std::log10(std::max(double(*level), 1e-6));
    return std::clamp((db + 60) / 60, 0.0, 1.0);
}

std::string loudness_text(double lufs) {
    return base::fixed_text(lufs, 1) + " LUFS";
}

// Copies out everything the rows draw, so the result holds no pointers into the sequence or the
// level map and can be kept after both have changed.
MixerModel mixer_model(const doc::Sequence& sequence, bool advanced,
                       const std::unordered_map<std::uint64_t, float>& levels,
                       std::optional<double> loudness) {
    MixerModel model;
    // An infinite or NaN reading counts as no reading, which also removes the loudness row from
    // the list.
    if (loudness && std::isfinite(*loudness)) model.loudness = loudness;
    std::uint64_t index = 0;
    for (const auto& track : *sequence.audio_tracks) {
        // The index counts audio tracks from 0 in sequence order and feeds the tag in the title,
        // so it must advance for every track.
        const TimelineRow place{TimelineRowKind::Track, true, index++, track->id};
        MixerTrack row;
        row.id = track->id;
        row.title = track_tag(place) + "  " + track_header_name(*track, place);
        const auto level = levels.find(track->id);
        // A track without an entry in the map, as when nothing is playing, gets an empty meter.
        row.meter = meter_fill(level == levels.end() ? std::nullopt : std::optional(level->second));
        row.role = track->role;
        row.volume_db = track->volume_db;
        // Pan stays unset outside advanced mode, and track_section takes an unset pan as the sign
        // to leave the slider out.
        if (advanced) row.pan = track->pan;
        row.music = track->role == doc::TrackRole::Music;
        row.duck_db = duck_amount(track->extras);
        row.muted = track->muted;
        row.solo = track->solo;
        row.presets = presets_present(track->extras);
        model.tracks.push_back(std::move(row));
    }
    return model;
}

namespace {

std::string text(AppText key) {
    return std::string(ui::app_texts(key));
}

// Indexed by the numeric value of TrackRole: role_control casts the role to a segment and the
// segment back to a role. The order here must therefore follow the enum.
constexpr std::array<AppText, 5> role_labels{AppText::role_none, AppText::role_dialogue,
                                             AppText::role_music, AppText::role_effects,
                                             AppText::role_ambience};
// Label and tip of each sound preset. The position is the preset's index, both in
// MixerTrack::presets and in ToggleSoundPreset, so an entry cannot be moved here alone.
constexpr std::array<std::pair<AppText, AppText>, 5> preset_texts{{
    {AppText::clear_voice, AppText::clear_voice_tip},
    {AppText::even_volume, AppText::even_volume_tip},
    {AppText::softer_s, AppText::softer_s_tip},
    {AppText::remove_hum, AppText::remove_hum_tip},
    {AppText::room_sound, AppText::room_sound_tip},
}};

std::string id_of(std::string_view name, std::uint64_t track) {
    return control_id(name, track);
}

pui::AnyElement caption(AppText key, pui::Hsla muted) {
    return pui::div().text_size(12).line_height(16).font_weight(600).text_color(muted).child(
        text(key));
}

// The fill is used as a fraction of the full width, so it has to be within 0 to 1, as meter_fill
// ensures.
pui::AnyElement meter(double fill, const timeline::ViewColours& colours) {
    return pui::div()
        .w_full()
        .h(pui::px(4))
        .rounded(4)
        .bg(colours.bar_background)
        .child(pui::div()
                   .h_full()
                   .w(pui::relative(float(fill)))
                   .rounded(4)
                   .bg(meter_warns(fill) ? colours.warning : colours.positive));
}

pui::AnyElement loudness_row(double lufs) {
    return pui::div()
        .id("loudness-now")
        .flex_row()
        .items_center()
        .justify_between()
        .px(12)
        .pt(8)
        .tooltip(ui::components::tooltip::tip({text(AppText::loudness_now),
                                               text(AppText::loudness_now_tip), std::nullopt,
                                               "LUFS, short-term loudness"}))
        .child(pui::div().text_size(13).line_height(18).font_weight(400).child(
            text(AppText::loudness_now)))
        .child(pui::div().text_size(13).line_height(18).font_weight(600).font_family("Menlo").child(
            loudness_text(lufs)));
}

pui::AnyElement role_control(EditorCx& cx, const MixerTrack& track) {
    std::vector<ui::components::segmented::Segment> segments;
    for (const AppText label : role_labels) segments.push_back({text(label), std::nullopt, {}});
    return ui::components::segmented::SegmentedControl(pui::ElementId(id_of("role", track.id)))
        .name(text(AppText::track_role))
        .segments(std::move(segments))
        .selected(std::size_t(track.role))
        .wrap()
        .compact()
        .on_change([track = track.id](std::size_t role, pui::Window& window, pui::App&) {
            // The range is checked before the cast, so a segment without a label cannot become a
            // TrackRole.
            if (role < role_labels.size())
                window.dispatch_action(vantor_edits::PickTrackRole(track, doc::TrackRole(role)));
        })
        .render(cx.window, cx.app());
}

// A slider of the track dispatching Edit(track, value).
template <class Edit>
pui::AnyElement track_slider(EditorCx& cx, std::string id, AppText label, double value,
                             ParamRange range, std::string_view unit, std::uint64_t track) {
    // Edit is constructed from the track id and the new value in that order, so any action used
    // here needs such a constructor. The id is captured by value because the handler runs after
    // this function has returned.
    return ranged_slider(std::move(id), text(label), value, range, unit)
        .on_change(dispatching<double>([track](double v) { return Edit(track, v); }))
        .render(cx.window, cx.app());
}

// The ducking controls of a music track. There is no separate flag for ducking: an amount above 0
// means on, so 12 shows the switch on with the amount slider, and 0 shows the switch alone.
pui::AnyElement music_rows(EditorCx& cx, const MixerTrack& track) {
    const bool on = track.duck_db > 0;
    pui::Div rows = pui::div().flex_col().gap(8);
    rows = std::move(rows).child(
        pui::div()
            .flex_row()
            .items_center()
            .gap(8)
            .child(platform::kit::Switch(pui::ElementId(id_of("duck", track.id)))
                       .accessible_name(text(AppText::ducking))
                       .checked(on)
                       .on_click(dispatching<bool>([track = track.id](bool on) {
                           return vantor_edits::SetTrackDuck(track, on);
                       }))
                       .render(cx.window, cx.app()))
            .child(
                pui::div().flex_1().text_size(13).line_height(18).child(text(AppText::ducking))));
    // Without ducking there is no amount to edit, so the row ends with the switch.
    if (!on) return rows;
    Slider amount = ranged_slider(id_of("duck-amount", track.id), text(AppText::ducking_amount),
                                  track.duck_db, {3, 30, 12, 0}, "dB")
                        .tooltip({text(AppText::ducking_amount), text(AppText::ducking_amount_tip),
                                  std::nullopt, "Ducking"});
    return std::move(rows).child(std::move(amount)
                                     .on_change(dispatching<double>([track = track.id](double db) {
                                         return vantor_edits::SetDuckAmount(track, db);
                                     }))
                                     .render(cx.window, cx.app()));
}

// These buttons call the editor through a weak listener instead of dispatching an action. The
// track id is bound to the listener, so a click acts on that track even if the rows have been
// rebuilt since.
pui::AnyElement mute_solo(EditorCx& cx, const MixerTrack& track, pui::Hsla muted) {
    const auto weak = cx.cx.weak_entity();
    pui::Div row = pui::div().flex_row().items_center().gap(8);
    row = std::move(row)
              .child(Button(pui::ElementId(id_of("mix-mute", track.id)),
                            text(track.muted ? AppText::unmute : AppText::mute))
                         .icon(track.muted ? "volume-x" : "volume-2")
                         .size(ui::components::button::ButtonSize::Small)
                         .on_click(editor_listener<>(
                             weak, nullptr,
                             [](EditorCx& ecx, std::uint64_t t) {
                                 toggle_track_flag(ecx, t, TrackFlag::Muted);
                             },
                             track.id))
                         .render(cx.window, cx.app()))
              .child(Button(pui::ElementId(id_of("mix-solo", track.id)), text(AppText::solo))
                         .icon("headphones")
                         .size(ui::components::button::ButtonSize::Small)
                         .tooltip({text(AppText::solo), text(AppText::solo_tip), std::nullopt,
                                   std::nullopt})
                         .on_click(editor_listener<>(
                             weak, nullptr,
                             [](EditorCx& ecx, std::uint64_t t) {
                                 toggle_track_flag(ecx, t, TrackFlag::Solo);
                             },
                             track.id))
                         .render(cx.window, cx.app()));
    // The solo button looks the same in both states, unlike mute, which swaps its label and icon.
    // This line of text is what tells the user that solo is on.
    if (track.solo)
        row = std::move(row).child(pui::div().text_size(12).line_height(16).text_color(muted).child(
            text(AppText::track_solo)));
    return row;
}

// One tile per preset, wrapping onto further lines when the panel is narrow. A click sends the
// preset's index and the edit does the toggling, so the tile need not know the current state.
pui::AnyElement preset_tiles(EditorCx& cx, const MixerTrack& track,
                             const timeline::ViewColours& colours) {
    pui::Div tiles = pui::div().flex_row().flex_wrap().gap(4);
    // A tile that is on keeps its light text under the pointer on the accent's own hover shade.
    const pui::Hsla on_hover = ui::theme_colours(cx.app()).accent_hover;
    for (std::size_t p = 0; p < preset_texts.size(); ++p) {
        const pui::Hsla hover = track.presets[p] ? on_hover : colours.hover;
        // The element id joins the track's id with the preset's index, so tiles stay distinct both
        // within a track and between tracks.
        pui::Div tile = pui::div()
                            .id(pui::ElementId(id_of("tfx", track.id) + "-" + std::to_string(p)))
                            .flex_row()
                            .items_center()
                            .h(pui::px(26))
                            .px(8)
                            .rounded(6)
                            .text_size(12)
                            .line_height(16)
                            .cursor(pui::Cursor::PointingHand)
                            .border(1)
                            .border_color(colours.border)
                            .hover([hover](pui::Style s) {
                                s.background.solid = hover;
                                return s;
                            })
                            .tooltip(ui::components::tooltip::tip({text(preset_texts[p].first),
                                                                   text(preset_texts[p].second),
                                                                   std::nullopt, std::nullopt}));
        // The accent fill and its text colour go together: a tile that is off keeps the inherited
        // text colour and has no fill.
        if (track.presets[p])
            tile = std::move(tile).bg(colours.accent).text_color(colours.on_accent);
        tiles = std::move(tiles).child(
            std::move(tile)
                .child(text(preset_texts[p].first))
                .on_click(dispatching<pui::ClickEvent>([track = track.id, p](const pui::ClickEvent&) {
                    return vantor_edits::ToggleSoundPreset(track, p);
                })));
    }
    return tiles;
}

// Assembles one track's section from top to bottom. The pan slider and the ducking rows depend on
// the model, so sections can differ in height.
pui::AnyElement track_section(EditorCx& cx, const MixerTrack& track,
                              const timeline::ViewColours& colours) {
    ui::components::section::Section section(pui::ElementId(id_of("mix", track.id)), track.title);
    section = std::move(section)
                  .child(meter(track.meter, colours))
                  .child(caption(AppText::track_role, colours.text_muted))
                  .child(role_control(cx, track))
                  .child(track_slider<vantor_edits::SetTrackVolume>(
                      cx, id_of("track-vol", track.id), AppText::track_volume, track.volume_db,
                      {-60, 12, 0, 1}, "dB", track.id));
    // The pan is dereferenced inside this check alone; outside advanced mode it holds no value.
    if (track.pan)
        section = std::move(section).child(track_slider<vantor_edits::SetTrackPan>(
            cx, id_of("track-pan", track.id), AppText::pan, *track.pan, {-1, 1, 0, 2}, {},
            track.id));
    if (track.music) section = std::move(section).child(music_rows(cx, track));
    return std::move(section)
        .child(mute_solo(cx, track, colours.text_muted))
        .child(preset_tiles(cx, track, colours))
        .render(cx.window, cx.app());
}

// The commands here carry no track id, unlike the controls in the sections. Fixed element ids are
// enough because the list has a single footer.
pui::AnyElement footer(EditorCx& cx) {
    return pui::div()
        .flex_col()
        .gap(8)
        .p(12)
        .child(Button(pui::ElementId("match-loudness"), text(AppText::equal_loudness))
                   .full_width()
                   .tooltip({text(AppText::equal_loudness), text(AppText::equal_loudness_tip),
                             std::nullopt, "Loudness Normalization"})
                   .on_click(dispatch_button<vantor::MatchLoudness>())
                   .render(cx.window, cx.app()))
        .child(Button(pui::ElementId("normalize"), text(AppText::max_loudness))
                   .full_width()
                   .tooltip({text(AppText::max_loudness), text(AppText::max_loudness_tip),
                             std::nullopt, "Normalize Audio Gain"})
                   .on_click(dispatch_button<vantor::Normalize>())
                   .render(cx.window, cx.app()))
        .child(Button(pui::ElementId("add-audio-track"), text(AppText::add_sound_track))
                   .full_width()
                   .icon("plus")
                   .on_click(dispatch_button<vantor::AddAudioTrack>())
                   .render(cx.window, cx.app()));
}

// The mixer's rows in the order shown, kept alive for the list's builds of them: the loudness
// line when there is one, a section per track, the footer.
struct MixerRows {
    // A copy taken at render time. Row indexes are resolved against it, so a list callback cannot
    // run past the tracks if the project changes meanwhile.
    MixerModel model;
    timeline::ViewColours colours;

    // Index of the first track row, which is also the number of rows above the tracks: 1 with a
    // loudness line, otherwise 0.
    std::size_t first_track() const { return model.loudness ? 1 : 0; }
    // The final 1 is the footer, so the count is at least 1. With a loudness line and three tracks
    // it is 1 + 3 + 1 = 5.
    std::size_t count() const { return first_track() + model.tracks.size() + 1; }
};

// Handed to the list state when it is first made; a later reset for a new row count does not pass
// it again.
constexpr float mixer_overdraw = 300;
// The space between the rows.
constexpr float row_gap = 8;

// Turns a list index into a row. With a loudness line and three tracks, index 0 is the loudness, 1
// to 3 are tracks 0 to 2, and 4 is the footer.
pui::AnyElement mixer_row(EditorCx& cx, const MixerRows& rows, std::size_t ix) {
    const std::size_t first = rows.first_track();
    // An index below first is possible only when the loudness is set, so the dereference here has
    // a value.
    pui::AnyElement row = ix < first ? loudness_row(*rows.model.loudness)
                          : ix < first + rows.model.tracks.size()
                              ? track_section(cx, rows.model.tracks[ix - first], rows.colours)
                              : footer(cx);
    // The gap is padding inside each row's wrapper, so the last row is returned without it.
    if (ix + 1 == rows.count()) return row;
    return pui::div().pb(row_gap).child(std::move(row)).into_element();
}

// The tab's list state, made or reset for the row count.
pui::ListState mixer_list_state(OpenDocument& tab, std::size_t rows) {
    // The state is kept in the tab, so it lasts from one render to the next and each open document
    // has its own.
    if (!tab.mixer_list) tab.mixer_list.emplace(rows, mixer_overdraw);
    // The count also changes without an edit, as when the first loudness reading adds a row and 4
    // becomes 5. While it is unchanged the existing state is left alone.
    if (tab.mixer_list->count() != rows) tab.mixer_list->reset(rows);
    return *tab.mixer_list;
}

}  // namespace

// Entry point for the mixer panel. It needs an open document with an active sequence and otherwise
// draws an empty element.
pui::AnyElement render_audio_mixer(EditorCx& cx) {
    OpenDocument* tab = cx.editor.active_document();
    const doc::Sequence* sequence = tab ? active_sequence(tab->project()) : nullptr;
    if (!sequence) return pui::div();
    // Stands in for the level map when there is no playback sound, so that both branches below
    // name an existing map.
    static const std::unordered_map<std::uint64_t, float> no_levels;
    const auto& sound = cx.editor.playback_sound;
    // Shared and const because the list calls back for rows after this function has returned. The
    // callback holds its own reference, which keeps the model and colours alive for as long as the
    // list needs them.
    const auto rows = std::make_shared<const MixerRows>(MixerRows{
        mixer_model(*sequence, ui::advanced_mode_enabled(cx.app()),
                    sound ? sound->track_levels : no_levels,
                    sound ? sound->live_loudness : std::nullopt),
        timeline::view_colours(ui::theme_colours(cx.app()))});
    const pui::WeakEntity<Editor> weak = cx.cx.weak_entity();
    // The state is sized from the same rows object that the callback captures, so the indexes the
    // list asks for match the model.
    return pui::list(mixer_list_state(*tab, rows->count()),
                     [weak, rows](std::size_t ix, pui::Window& window, pui::App& app) {
                         // Starts as an empty element, so the list still gets a valid row if the
                         // editor is gone and the update body does not run.
                         pui::AnyElement built = pui::div();
                         (void)weak.update(app, [&](Editor& record, pui::Context<Editor>& ecx) {
                             // The callback gets a window and app of its own, so the editor
                             // context is made anew for each row instead of capturing cx, which is
                             // a reference from the finished render.
                             EditorCx rcx(record, window, ecx);
                             built = mixer_row(rcx, *rows, ix);
                         });
                         return built;
                     })
        .id(pui::ElementId("mixer"))
        .flex_1()
        .min_h(pui::px(0))
        .into_element();
}

}  // namespace vantor_app::editor::panels
