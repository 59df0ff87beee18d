/*
 * Appends an effect to a clip, and switches a parameter between one constant value and keyframes.
 */
#include "document/edit/effects.hpp"

#include "document/edit/locate.hpp"
#include "document/edit/project_access.hpp"

namespace document::edit {

IdResult add_effect_to_clips(Project& project, ClipId clip, std::string kind, ParamMap params) {
    const auto found = find_unlocked_clip_in_view(project, clip);
    if (!found) return std::unexpected(found.error());
    const ClipPos pos = found->pos;

    Effect effect;
    // The id is drawn only after the clip was found unlocked, so a refused call uses up none.
    effect.id = fresh_id(project.timeline.next_id);
    effect.kind = std::move(kind);
    effect.enabled = true;
    effect.params = std::move(params);
    Track& track = track_mut(*active_sequence_mut(project), pos.track);
    ClipBody& changed = track.clips.edit_body(pos.index);
    make_mut(changed.effects).push_back(std::move(effect));
    return changed.effects->back().id;
}

void toggle_keyframe(Param& param, base::Time t) {
    if (!param.keys.empty()) {
        // The value at t is taken before the keys are cleared, so the parameter stays at what it
        // showed there.
        param.value = param.value_at(t);
        param.keys.clear();
        return;
    }
    Keyframe key;
    key.time = t;
    key.value = param.value;
    key.interpolation = Interpolation::Linear;
    param.set_key(std::move(key));
}

}  // namespace document::edit
