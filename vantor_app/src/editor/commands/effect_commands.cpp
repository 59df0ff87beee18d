#include "vantor_app/editor/commands/effect_commands.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "document/edit/effects.hpp"
#include "document/effect_catalog.hpp"
#include "vantor_app/editor/commands/clip_inspector_commands.hpp"
#include "vantor_app/editor/commands/inspector_edit.hpp"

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
    auto found = effect.params.find(std::string(name));
    if (found != effect.params.end()) return found->second;
    const doc::EffectDef* def = doc::EffectDef::by_id(effect.kind);
    const doc::ParamDef* param = def ? def->param(name) : nullptr;
    return effect.params
        .emplace(std::string(name), doc::Param::number(param ? param->default_value : 0))
        .first->second;
}

template <class F>
void edit_effect(EditorCx& cx, std::uint64_t clip, std::uint64_t effect, AppText label,
                 CommitForm form, F change) {
    edit_clip_in_view(cx, clip, label, form, [&](doc::ClipBody& body, base::Time) {
        const std::size_t at = position_of(body, effect);
        if (at == body.effects->size()) return;
        change(doc::make_mut(body.effects), at);
    });
}

}  // namespace

void on_effect_enabled_toggle(EditorCx& cx, std::uint64_t clip, std::uint64_t effect, bool on) {
    edit_effect(
        cx, clip, effect, AppText::step_effect, CommitForm::WithSelection,
        [on](std::vector<doc::Effect>& effects, std::size_t at) { effects[at].enabled = on; });
}

void on_effect_move_up(EditorCx& cx, std::uint64_t clip, std::uint64_t effect) {
    edit_effect(cx, clip, effect, AppText::step_effect, CommitForm::WithSelection,
                [](std::vector<doc::Effect>& effects, std::size_t at) {
                    if (at > 0) std::swap(effects[at - 1], effects[at]);
                });
}

void on_effect_remove(EditorCx& cx, std::uint64_t clip, std::uint64_t effect) {
    edit_effect(cx, clip, effect, AppText::step_remove_effect, CommitForm::WithSelection,
                [](std::vector<doc::Effect>& effects, std::size_t at) {
                    effects.erase(effects.begin() + std::ptrdiff_t(at));
                });
}

void update_editor_effect_param(EditorCx& cx, std::uint64_t clip, std::uint64_t effect,
                                std::string_view name, base::Time t, double value) {
    edit_effect(cx, clip, effect, AppText::step_effect, CommitForm::KeepSelection,
                [&](std::vector<doc::Effect>& effects, std::size_t at) {
                    store_param_value(effect_param(effects[at], name), t, value);
                });
}

void on_effect_keyframe_toggle(EditorCx& cx, std::uint64_t clip, std::uint64_t effect,
                               std::string_view name, base::Time t) {
    edit_effect(cx, clip, effect, AppText::step_keyframe, CommitForm::WithSelection,
                [&](std::vector<doc::Effect>& effects, std::size_t at) {
                    doc::edit::toggle_keyframe(effect_param(effects[at], name), t);
                });
}

}  // namespace vantor_app::editor
