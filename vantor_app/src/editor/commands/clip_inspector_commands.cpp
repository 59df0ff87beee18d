/*
 * Applies the inspector's changes to a single clip: its zoom, rotation, opacity, position, volume,
 * pan, fades, mirroring, blend mode, speed direction and mute. Most functions pass a lambda to
 * edit_clip_in_view, which hands it the clip's body to write to; the reverse toggle uses
 * edit_clip_in_copy because its change needs the whole project. Values that can be animated go
 * through store_param_value, which decides between a constant and a keyframe. Keyframe times count
 * from the clip's start, not from the start of the timeline.
 */
#include "vantor_app/editor/commands/clip_inspector_commands.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "document/edit/effects.hpp"
#include "document/edit/locate.hpp"
#include "document/edit/speed.hpp"
#include "vantor_app/editor/commands/inspector_edit.hpp"
#include "vantor_app/editor/state/command_frame.hpp"

namespace vantor_app::editor {

namespace doc = document;
using ui::AppText;

// Returns a writable reference into the clip. make_mut comes first because the transform and audio
// parts may be shared, so call this only on a body that is being edited, and only when a write
// will follow.
doc::Param& clip_param_mut(doc::ClipBody& clip, ClipParam which) {
    switch (which) {
        case ClipParam::Zoom:
            return doc::make_mut(clip.transform).scale;
        case ClipParam::Rotation:
            return doc::make_mut(clip.transform).rotation;
        case ClipParam::Opacity:
            return doc::make_mut(clip.transform).opacity;
        case ClipParam::Volume:
            return doc::make_mut(clip.audio).volume_db;
        // Leaves the switch for the return below, which gives the function a result on every path.
        case ClipParam::Pan:
            break;
    }
    return doc::make_mut(clip.audio).pan;
}

// Without keys the constant is replaced and `t` plays no part. With keys, a linear key is set at
// `t` and param.value is left alone: a parameter keyed at 0 s and 2 s that is written at 1 s gets
// a key at 1 s.
void store_param_value(doc::Param& param, base::Time t, doc::Value value) {
    if (param.keys.empty()) {
        param.value = std::move(value);
        return;
    }
    param.set_key(doc::Keyframe{t, std::move(value), doc::Interpolation::Linear, {}, {}});
}

// `t` must already count from the clip's start, since the start time passed to the lambda is
// ignored here.
void apply_clip_param(EditorCx& cx, std::uint64_t clip, ClipParam which, base::Time t,
                      double value) {
    edit_clip_in_view(cx, clip, AppText::step_clip_setting, CommitForm::KeepSelection,
                      [&](doc::ClipBody& body, base::Time) {
                          store_param_value(clip_param_mut(body, which), t, value);
                      });
}

void toggle_clip_param_keyframe(EditorCx& cx, std::uint64_t clip, ClipParam which) {
    const OpenDocument* tab = cx.editor.active_document();
    if (!tab) return;
    const doc::Sequence* sequence = active_sequence(tab->project());
    const std::optional<doc::edit::ClipPos> pos =
        sequence ? doc::edit::find_clip_pos(sequence->video_tracks, sequence->audio_tracks, clip)
                 : std::nullopt;
    const base::Time playhead = tab->playhead;
    // The clip's range includes its start but not its end: for a clip from 2 s to 5 s, a playhead
    // at 2 s passes and one at 5 s gets the toast. Testing `pos` first also covers a missing
    // sequence, which leaves `pos` empty, so neither is dereferenced.
    if (!pos || playhead < doc::edit::clip_at(*sequence, *pos).start() ||
        playhead >= doc::edit::clip_at(*sequence, *pos).end())
        return cx.show_toast(ui::app_texts(AppText::playhead_outside_clip));
    edit_clip_in_view(cx, clip, AppText::step_keyframe, CommitForm::WithSelection,
                      [&](doc::ClipBody& body, base::Time start) {
                          // Turns timeline time into clip time: a playhead at 3.5 s on a clip
                          // starting at 2 s toggles the key at 1.5 s.
                          doc::edit::toggle_keyframe(clip_param_mut(body, which), playhead - start);
                      });
}

// One parameter holds both coordinates, so the point at `t` is read, one axis is replaced and the
// pair is stored. With (10, 20) at `t`, axis 0 and value 15 store (15, 20). Any axis other than 0
// means y.
void apply_clip_position(EditorCx& cx, std::uint64_t clip, base::Time t, int axis, double value) {
    edit_clip_in_view(cx, clip, AppText::step_position, CommitForm::KeepSelection,
                      [&](doc::ClipBody& body, base::Time) {
                          doc::Param& position = doc::make_mut(body.transform).position;
                          // Read at `t` rather than from the constant, so the other axis keeps its
                          // animated value at that moment.
                          const doc::Value at = position.value_at(t);
                          doc::Point point = std::holds_alternative<doc::Point>(at)
                                                 ? std::get<doc::Point>(at)
                                                 : doc::Point{};
                          (axis == 0 ? point.x : point.y) = value;
                          store_param_value(position, t, point);
                      });
}

void toggle_position_keyframe(EditorCx& cx, std::uint64_t clip, base::Time t) {
    edit_clip_in_view(cx, clip, AppText::step_keyframe, CommitForm::WithSelection,
                      [&](doc::ClipBody& body, base::Time) {
                          doc::edit::toggle_keyframe(doc::make_mut(body.transform).position, t);
                      });
}

base::Time fade_length(double seconds) {
    // Written as a negation so that NaN ends here too, along with zero and negative lengths.
    if (!(seconds > 0)) return base::Time{};
    const double ms = std::round(seconds * 1000);
    // Caps huge or infinite lengths before the cast, because converting a double that the integer
    // type cannot hold is undefined. Ordinary values become whole milliseconds over 1000: 1.2504 s
    // gives 1250/1000.
    const double largest = double(std::numeric_limits<std::int64_t>::max() / 2);
    return base::Time::normalize(static_cast<__int128>(ms < largest ? ms : largest), 1000);
}

void apply_clip_fade(EditorCx& cx, std::uint64_t clip, bool fade_in, double seconds) {
    edit_clip_in_view(cx, clip, AppText::step_fade, CommitForm::KeepSelection,
                      [&](doc::ClipBody& body, base::Time) {
                          doc::ClipAudio& audio = doc::make_mut(body.audio);
                          (fade_in ? audio.fade_in : audio.fade_out) = fade_length(seconds);
                      });
}

// Flips whatever the edited body holds, so the caller passes the axis and not a wanted state,
// unlike the mute and reverse toggles below.
void on_clip_flip_toggle(EditorCx& cx, std::uint64_t clip, bool vertical) {
    edit_clip_in_view(cx, clip, AppText::step_mirror, CommitForm::WithSelection,
                      [vertical](doc::ClipBody& body, base::Time) {
                          doc::Transform& transform = doc::make_mut(body.transform);
                          bool& flag = vertical ? transform.flip_v : transform.flip_h;
                          flag = !flag;
                      });
}

void apply_blend_mode(EditorCx& cx, std::uint64_t clip, doc::ClipBlend blend) {
    edit_clip_in_view(cx, clip, AppText::step_blend, CommitForm::WithSelection,
                      [blend](doc::ClipBody& body, base::Time) { body.blend = blend; });
}

void on_clip_reverse_toggle(EditorCx& cx, std::uint64_t clip, bool reverse) {
    edit_clip_in_copy(cx, clip, AppText::step_speed, CommitForm::WithSelection,
                      [clip, reverse](doc::Project& copy, const doc::edit::ClipInView& found) {
                          const doc::Speed speed =
                              doc::edit::clip_at(*found.sequence, found.pos)->speed;
                          // Passes the clip's present ratio and pitch setting back in, so that
                          // only the direction is asked to change.
                          return doc::edit::set_clip_speed(
                              copy, clip, {speed.ratio, reverse, speed.keep_pitch, false});
                      });
}

void on_clip_mute_toggle(EditorCx& cx, std::uint64_t clip, bool mute) {
    edit_clip_in_view(cx, clip, AppText::step_clip_setting, CommitForm::WithSelection,
                      [mute](doc::ClipBody& body, base::Time) {
                          // The test keeps make_mut from being called on audio that already has
                          // the wanted state.
                          if (body.audio->mute != mute) doc::make_mut(body.audio).mute = mute;
                      });
}

}  // namespace vantor_app::editor
