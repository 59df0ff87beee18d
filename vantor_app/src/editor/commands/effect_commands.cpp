/*
 * Adds effects to clips and changes the effects already there. The three ways of adding (to the
 * selection, under the playhead, to a given clip) resolve the effect id through usable_effect,
 * find their video clips and meet in add_usable_effect. From there an ordinary effect goes
 * straight to add_effect, while background removal goes through start_people_cutout first and
 * reaches add_effect by callback. add_effect edits a copy of the project and commits it as one
 * history step. Changes to an existing effect go through edit_effect.
 */
#include "vantor_app/editor/commands/effect_commands.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "document/edit/effects.hpp"
#include "document/history/commit.hpp"
#include "ml/models/model_store.hpp"
#include "ml/people/people_masks.hpp"
#include "shell/ml/models.hpp"
#include "vantor_app/editor/commands/clip_inspector_commands.hpp"
#include "vantor_app/editor/commands/inspector_edit.hpp"
#include "vantor_app/editor/commands/people_cutout.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/guide_steps.hpp"
#include "vantor_app/editor/state/monitor/frame_task.hpp"

namespace vantor_app::editor {

namespace doc = document;
using ui::AppText;

namespace {

// The effect's position in the clip's list, or the list's size when it is gone.
std::size_t position_of(const doc::ClipBody& clip, std::uint64_t effect) {
    const auto& effects = *clip.effects;
    return std::size_t(std::find_if(effects.begin(), effects.end(),
                                    [&](const doc::Effect& e) { return e.id == effect; }) -
                       effects.begin());
}

// The parameter of the effect taken for changing; added with its definition's default (or 0)
// when missing.
doc::Param& effect_param(doc::Effect& effect, std::string_view name) {
    // The result refers to an entry in the effect's own map, so it is good only as long as that
    // entry stays there.
    auto found = effect.params.find(std::string(name));
    if (found != effect.params.end()) return found->second;
    const doc::EffectDef* def = doc::EffectDef::by_id(effect.kind);
    const doc::ParamDef* param = def ? def->param(name) : nullptr;
    // A name the definition does not know still gets an entry, with the value 0.
    return effect.params
        .emplace(std::string(name), doc::Param::number(param ? param->default_value : 0))
        .first->second;
}

// Effects are addressed by id because positions shift when the list is reordered or shortened. The
// id is resolved inside the edit, and when it is gone `change` is not run and the list stays as it
// was.
template <class F>
void edit_effect(EditorCx& cx, std::uint64_t clip, std::uint64_t effect, AppText label,
                 CommitForm form, F change) {
    edit_clip_in_view(cx, clip, label, form, [&](doc::ClipBody& body, base::Time) {
        const std::size_t at = position_of(body, effect);
        if (at == body.effects->size()) return;
        // The list is taken for writing only once the effect is known to be in it, so `change` can
        // rely on `at` being a valid index.
        change(doc::make_mut(body.effects), at);
    });
}

constexpr std::string_view kCutout = "remove_bg";

// Whether the catalogue's people model has files for this computer.
bool people_model_here(platform::ui::App& app) {
    const auto& models = shell::ml::models_global(app).services.catalogue().model;
    const ml::models::Model* people = ml::models::find_model(models, "people");
    return people && ml::models::model_is_available_here(*people, models);
}

// The clip the program monitor shows at t: on the topmost shown video track, an enabled one.
std::optional<std::uint64_t> clip_shown_at(const doc::Sequence& sequence, base::Time t) {
    const auto& tracks = *sequence.video_tracks;
    // The last track in the list is the topmost, so the walk runs backwards: with three tracks i
    // takes 2, 1, 0. The test comes before the decrement, so an empty list never enters the body
    // with a wrapped index.
    for (std::size_t i = tracks.size(); i-- > 0;) {
        if (tracks[i]->muted) continue;
        // A disabled clip does not hide what lies below it; the search goes on to the next track
        // down.
        if (const auto clip = tracks[i]->clip_at(t); clip && (*clip)->enabled) return (*clip)->id;
    }
    return std::nullopt;
}

// A catalogue effect, and background removal only when the people model has files for this
// computer.
const doc::EffectDef* usable_effect(platform::ui::App& app, std::string_view id) {
    const doc::EffectDef* def = doc::EffectDef::by_id(id);
    // The model is looked up only for background removal; other effects need no more than a
    // definition. The callers treat null as nothing to do.
    return def && (id != kCutout || people_model_here(app)) ? def : nullptr;
}

// The usable effect for the clips; background removal goes through start_people_cutout.
void add_usable_effect(EditorCx& cx, const doc::EffectDef& def, std::vector<std::uint64_t> clips) {
    if (def.id != kCutout) return add_effect(cx, def, clips);
    CutoutRequest request;
    // The editor's job registry lives as long as the editor.
    request.editor = cx.editor.jobs;
    request.clips = std::move(clips);
    // The callback may run after the current command has returned, so it holds the app and the
    // window target and not the cx reference.
    request.add_effect = [&app = cx.app(), target = cx.target()](
                             const std::vector<std::uint64_t>& picked, std::string_view kind) {
        // The kind arrives as a view, so the deferred lambda takes its own string and looks the
        // definition up again from it.
        defer_to_editor_window(
            app, target,
            [picked, kind = std::string(kind)](EditorCx& ecx) {
                // The monitor's picture was drawn without the model: ask for it again, also
                // when the effect cannot be added.
                monitor::forget_monitor_frame(ecx.editor);
                if (const doc::EffectDef* found = doc::EffectDef::by_id(kind))
                    add_effect(ecx, *found, picked);
            },
            "add_effect");
    };
    start_people_cutout(cx.window, cx.app(), std::move(request));
}

}  // namespace

// Either all the clips get the effect or none do. Each is changed in a copy of the project, and
// the first refusal returns before the commit and drops the copy. With clips A, B and C and a
// refusal on B, A stays unchanged in the document too.
void add_effect(EditorCx& cx, const doc::EffectDef& def, std::span<const std::uint64_t> clips) {
    OpenDocument* tab = cx.editor.active_document();
    if (!tab || clips.empty()) return;
    // The default parameters are built once and serve for each clip in the loop.
    const doc::ParamMap params = doc::Effect::from_def(def.params);
    doc::Project copy = doc::clone_project(tab->project());
    for (const std::uint64_t clip : clips)
        if (const doc::edit::IdResult added =
                doc::edit::add_effect_to_clips(copy, clip, std::string(def.id), params);
            !added)
            return report_refusal(cx, doc::edit::edit_error_message(added.error()));
    const doc::history::CommitResult result = doc::history::commit_history_step_ai(
        tab->edits, std::string(def.name()), std::move(copy), tab->edits.selection, cx.now());
    if (const auto* refused = std::get_if<doc::history::Refused>(&result))
        return report_refusal(cx, refused->message);
    document_changed(cx, tab->document_id);
    // When the commit changed nothing, the inspector stays on its tab and the guide does not
    // advance.
    if (!std::get<doc::history::Committed>(result).changed) return;
    cx.editor.inspector_tab = 2;
    complete_guide_step(cx, "effect");
    // Reached only after a commit that changed the document, so a refused effect does not start
    // preparing the model.
    if (def.id == kCutout) ml::people::prepare_people_model();
}

void on_effect_pick(EditorCx& cx, std::string_view id) {
    const doc::EffectDef* def = usable_effect(cx.app(), id);
    const OpenDocument* tab = cx.editor.active_document();
    const doc::Sequence* sequence = tab ? active_sequence(tab->project()) : nullptr;
    if (!def || !sequence) return;
    std::vector<std::uint64_t> clips;
    // Audio clips and ids that no track holds are left out, and the toast appears only when
    // nothing remains. With a video clip and an audio clip selected, the effect goes to the video
    // clip without a message.
    for (const std::uint64_t clip : tab->edits.selection.clips)
        if (const doc::Track* track = track_holding(*sequence, clip);
            track && track->kind == doc::TrackKind::Video)
            clips.push_back(clip);
    if (clips.empty()) return cx.show_toast(ui::app_texts(AppText::select_video_clip_first));
    add_usable_effect(cx, *def, std::move(clips));
}

void add_effect_under_playhead(EditorCx& cx, std::string_view id) {
    const doc::EffectDef* def = usable_effect(cx.app(), id);
    const OpenDocument* tab = cx.editor.active_document();
    const doc::Sequence* sequence = tab ? active_sequence(tab->project()) : nullptr;
    if (!def || !sequence) return;
    // The selection plays no part here: the effect goes to the one clip found at the playhead,
    // even when other clips are selected.
    const std::optional<std::uint64_t> shown = clip_shown_at(*sequence, tab->playhead);
    if (!shown) return cx.show_toast(ui::app_texts(AppText::no_clip_at_playhead));
    add_usable_effect(cx, *def, {*shown});
}

void add_effect_to_video_clip(EditorCx& cx, std::string_view id, std::uint64_t clip) {
    const doc::EffectDef* def = usable_effect(cx.app(), id);
    const OpenDocument* tab = cx.editor.active_document();
    const doc::Sequence* sequence = tab ? active_sequence(tab->project()) : nullptr;
    if (!def || !sequence) return;
    const doc::Track* track = track_holding(*sequence, clip);
    // A drop can land on an audio clip, which ends here without a toast, as does an id that no
    // track holds.
    if (!track || track->kind != doc::TrackKind::Video) return;
    add_usable_effect(cx, *def, {clip});
}

void on_effect_enabled_toggle(EditorCx& cx, std::uint64_t clip, std::uint64_t effect, bool on) {
    edit_effect(
        cx, clip, effect, AppText::step_effect, CommitForm::WithSelection,
        [on](std::vector<doc::Effect>& effects, std::size_t at) { effects[at].enabled = on; });
}

void on_effect_move_up(EditorCx& cx, std::uint64_t clip, std::uint64_t effect) {
    edit_effect(cx, clip, effect, AppText::step_effect, CommitForm::WithSelection,
                [](std::vector<doc::Effect>& effects, std::size_t at) {
                    // Position 0 has nothing before it, and `at - 1` would wrap there. An effect
                    // at position 2 trades places with the one at position 1.
                    if (at > 0) std::swap(effects[at - 1], effects[at]);
                });
}

void on_effect_remove(EditorCx& cx, std::uint64_t clip, std::uint64_t effect) {
    edit_effect(cx, clip, effect, AppText::step_remove_effect, CommitForm::WithSelection,
                [](std::vector<doc::Effect>& effects, std::size_t at) {
                    // edit_effect has already checked that `at` is below the size, so erase gets
                    // an iterator to a real element.
                    effects.erase(effects.begin() + std::ptrdiff_t(at));
                });
}

void update_editor_effect_param(EditorCx& cx, std::uint64_t clip, std::uint64_t effect,
                                std::string_view name, base::Time t, double value) {
    edit_effect(cx, clip, effect, AppText::step_effect, CommitForm::KeepSelection,
                [&](std::vector<doc::Effect>& effects, std::size_t at) {
                    // A parameter the effect does not store yet is created by effect_param first,
                    // so the value has a place to go.
                    store_param_value(effect_param(effects[at], name), t, value);
                });
}

void on_effect_keyframe_toggle(EditorCx& cx, std::uint64_t clip, std::uint64_t effect,
                               std::string_view name, base::Time t) {
    edit_effect(cx, clip, effect, AppText::step_keyframe, CommitForm::WithSelection,
                [&](std::vector<doc::Effect>& effects, std::size_t at) {
                    // As with a value change, a missing parameter is created with its default
                    // before the key is toggled.
                    doc::edit::toggle_keyframe(effect_param(effects[at], name), t);
                });
}

}  // namespace vantor_app::editor
