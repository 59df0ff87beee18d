/*
 * Edits the colour effects in a clip's effect list: basic correction, curves, lookup table and
 * look, plus copying colour between clips and resetting it. Commands that may have to create an
 * effect go through edit_clip_with_ids, since a new effect needs an id from the project's counter;
 * those that only change or remove one use edit_clip_in_view. Copy and reset span several clips,
 * so they call run_edit directly and find each clip on an unlocked track. Effects are matched by
 * their kind string, and the "color." prefix marks the group that copy and reset act on.
 */
#include "vantor_app/editor/commands/colour_commands.hpp"

#include <algorithm>
#include <cmath>

#include "base/fixed_text.hpp"
#include "document/edit/edit_error.hpp"
#include "document/edit/effects.hpp"
#include "document/edit/locate.hpp"
#include "document/edit/project_access.hpp"
#include "document/effect_catalog.hpp"
#include "vantor_app/editor/commands/clip_inspector_commands.hpp"
#include "vantor_app/editor/commands/inspector_edit.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/guide_steps.hpp"

namespace vantor_app::editor {

namespace doc = document;
using ui::AppText;

namespace {

// Null when the list has no such effect. The pointer refers into the vector, so it must not be
// used after effects are added or removed.
doc::Effect* first_of_kind(std::vector<doc::Effect>& effects, std::string_view kind) {
    const auto it = std::find_if(effects.begin(), effects.end(),
                                 [&](const doc::Effect& e) { return e.kind == kind; });
    return it == effects.end() ? nullptr : &*it;
}

// The clip's first effect of the kind; a new one (on, fresh id, no parameters) at the front
// or the end when it has none.
doc::Effect& effect_of_kind(doc::ClipBody& clip, std::string_view kind, bool front,
                            std::uint64_t& next_id) {
    // Calls make_mut at once, because the caller is going to write to the effect whether it is
    // found or made. The returned reference points into this vector and ends with the next
    // insertion or removal.
    std::vector<doc::Effect>& effects = doc::make_mut(clip.effects);
    if (doc::Effect* found = first_of_kind(effects, kind)) return *found;
    doc::Effect made{doc::edit::fresh_id(next_id), std::string(kind), true, {}};
    return *effects.insert(front ? effects.begin() : effects.end(), std::move(made));
}

// The clip's body and the project's identifier counter, in edit_clip_in_copy's frame; true when
// a step was added or merged.
bool edit_clip_with_ids(EditorCx& cx, std::uint64_t clip, AppText label, CommitForm form,
                        platform::ui::Fn<void(doc::ClipBody&, std::uint64_t& next_id)> change) {
    return edit_clip_in_copy(cx, clip, label, form,
                             [&](doc::Project& copy, const doc::edit::ClipInView& found) {
                                 change(clip_body_mut(copy, found), copy.timeline.next_id);
                                 // A default status means success, since `change` has no way to
                                 // report a failure.
                                 return doc::edit::EditStatus{};
                             });
}

bool is_colour_kind(std::string_view kind) {
    return kind.size() >= 6 && kind.starts_with("color.");
}

// Removes the clip's effects that `drop` names; the list is shared on when none does.
template <class Drop>
void remove_effects(doc::ClipBody& body, Drop drop) {
    if (std::any_of(body.effects->begin(), body.effects->end(), drop))
        std::erase_if(doc::make_mut(body.effects), drop);
}

}  // namespace

// Sets one parameter of the basic correction within the limits that the effect catalogue gives for
// it. An unknown parameter name is ignored.
void update_editor_colour_basic(EditorCx& cx, std::uint64_t clip, std::string_view name,
                                base::Time t, double value) {
    const doc::ParamDef* def = doc::EffectDef::by_id("color.basic")->param(name);
    // NaN has to be stopped here, because std::clamp would let it through: both of its comparisons
    // are false for NaN.
    if (!def || std::isnan(value)) return;
    const double held = std::clamp(value, def->min, def->max);
    edit_clip_with_ids(cx, clip, AppText::step_colour, CommitForm::KeepSelection,
                       [&](doc::ClipBody& body, std::uint64_t& next_id) {
                           doc::Effect& basic = effect_of_kind(body, "color.basic", true, next_id);
                           // A parameter the effect lacks starts as a constant and `t` is not
                           // used. One that exists goes through store_param_value, so an animated
                           // parameter gets a key at `t`.
                           auto [it, added] = basic.params.try_emplace(std::string(name),
                                                                       doc::Param::number(held));
                           if (!added) store_param_value(it->second, t, held);
                       });
}

// Returns a copy of the curve with y set at x. The input must be sorted by x, and the result then
// is too.
std::vector<std::array<double, 2>> curve_with_point(std::span<const std::array<double, 2>> curve,
                                                    double x, double y) {
    std::vector<std::array<double, 2>> out(curve.begin(), curve.end());
    // An x within 1e-6 of an existing point counts as that point, so moving a slider again
    // replaces its y and adds no near duplicate.
    for (auto& point : out)
        if (std::abs(point[0] - x) < 1e-6) {
            point[1] = y;
            return out;
        }
    // The new point goes before the first larger x: 0.6 lands between 0.5 and 0.75. With no larger
    // x it goes at the end.
    const auto at = std::find_if(out.begin(), out.end(),
                                 [&](const std::array<double, 2>& p) { return p[0] > x; });
    out.insert(at, {x, y});
    return out;
}

// Joins x and y with a comma and the points with semicolons, with none at the end. An empty curve
// gives empty text.
std::string curve_text(std::span<const std::array<double, 2>> curve) {
    std::string text;
    for (const auto& point : curve) {
        if (!text.empty()) text += ';';
        text += base::fixed_text(point[0], 4) + "," + base::fixed_text(point[1], 4);
    }
    return text;
}

void update_editor_colour_curves(EditorCx& cx, std::uint64_t clip, int index, double value) {
    if (std::isnan(value)) return;
    const double x = curve_slider_x(index);
    // The slider value is an offset from the straight diagonal, in hundredths: at x 0.5 a value of
    // 20 gives y 0.7, while 80 would give 1.3 and is held at 1.
    const double y = std::clamp(x + value / 100, 0.0, 1.0);
    edit_clip_with_ids(cx, clip, AppText::step_colour, CommitForm::KeepSelection,
                       [&](doc::ClipBody& body, std::uint64_t& next_id) {
                           doc::Effect& curves =
                               effect_of_kind(body, "color.curves", false, next_id);
                           // Without a stored master curve the start is the diagonal, which maps
                           // each value to itself, so the first slider moved bends only its own
                           // point.
                           const std::vector<std::array<double, 2>> points =
                               curves.params.contains("master")
                                   ? doc::Effect::param_values_at(curves.params, "master")
                                   : std::vector<std::array<double, 2>>{
                                         {0, 0}, {0.25, 0.25}, {0.5, 0.5}, {0.75, 0.75}, {1, 1}};
                           // Replaces the whole parameter with the new curve as text, so the
                           // points read above have to be taken before this.
                           curves.params["master"] = doc::Param{
                               doc::Value(curve_text(curve_with_point(points, x, y))), {}};
                       });
}

void update_editor_clear_lut(EditorCx& cx, std::uint64_t clip) {
    edit_clip_in_view(cx, clip, AppText::step_colour, CommitForm::WithSelection,
                      [](doc::ClipBody& body, base::Time) {
                          remove_effects(
                              body, [](const doc::Effect& e) { return e.kind == "color.lut"; });
                      });
}

// Look 0 means none and removes the effect. Other numbers are held within 0 to 8, so -1 acts as 0
// and 12 as 8.
void on_colour_look_pick(EditorCx& cx, std::uint64_t clip, int look) {
    const double number = std::clamp(look, 0, 8);
    const bool added = edit_clip_with_ids(
        cx, clip, AppText::step_look, CommitForm::WithSelection,
        [&](doc::ClipBody& body, std::uint64_t& next_id) {
            const auto is_look = [](const doc::Effect& e) { return e.kind == "color.look"; };
            if (number == 0) return remove_effects(body, is_look);
            // Has to be asked before effect_of_kind, which creates the effect if it is missing.
            // Only a new look gets an amount of 100; switching from one look to another keeps the
            // amount already set.
            const bool had = std::any_of(body.effects->begin(), body.effects->end(), is_look);
            doc::Effect& effect = effect_of_kind(body, "color.look", false, next_id);
            if (!had) effect.params["amount"] = doc::Param::number(100);
            effect.params["look"] = doc::Param::number(number);
        });
    if (added) complete_guide_step(cx, "colour");
}

void update_editor_look_amount(EditorCx& cx, std::uint64_t clip, double value) {
    edit_clip_in_view(
        cx, clip, AppText::step_look, CommitForm::KeepSelection,
        [&](doc::ClipBody& body, base::Time) {
            // A clip without a look is left as it is: moving the amount does not create one. The
            // test also guarantees that first_of_kind below finds an effect, so its pointer can be
            // used directly.
            if (std::none_of(body.effects->begin(), body.effects->end(),
                             [](const doc::Effect& e) { return e.kind == "color.look"; }))
                return;
            first_of_kind(doc::make_mut(body.effects), "color.look")->params["amount"] =
                doc::Param::number(value);
        });
}

// The first selected clip is the source and the rest are targets. For each kind of colour effect
// on the source, a target loses its own effects of that kind and gets the source's; kinds that the
// source lacks stay on the target.
void on_copy_colour(EditorCx& cx) {
    const OpenDocument* tab = cx.editor.active_document();
    const doc::Sequence* sequence = tab ? active_sequence(tab->project()) : nullptr;
    if (!sequence) return;
    const std::vector<std::uint64_t> clips = tab->edits.selection.clips;
    const std::optional<doc::edit::ClipPos> source =
        clips.empty() ? std::nullopt
                      : doc::edit::find_clip_pos(sequence->video_tracks, sequence->audio_tracks,
                                                 clips.front());
    if (!source) return cx.show_toast(ui::app_texts(AppText::select_video_clip_first));
    // Collected by value before the edit, so the lambda does not read the source clip while the
    // project changes.
    std::vector<doc::Effect> colour;
    for (const doc::Effect& effect : *doc::edit::clip_at(*sequence, *source)->effects)
        if (is_colour_kind(effect.kind)) colour.push_back(effect);
    if (clips.size() == 1) return cx.show_toast(ui::app_texts(AppText::copy_colour_needs_more));
    run_edit(cx, AppText::step_copy_colour,
             [&](doc::Project& copy, const doc::history::Selection& current) -> EditOutcome {
                 // Starts at 1 because entry 0 is the source itself.
                 for (std::size_t i = 1; i < clips.size(); ++i)
                     for (const doc::Effect& effect : colour) {
                         // Looked up through `copy`, so the body being written belongs to the
                         // project under edit. A clip that cannot be found, or whose track is
                         // locked, ends the edit with that error.
                         const auto found = doc::edit::find_unlocked_clip_in_view(copy, clips[i]);
                         if (!found) return std::unexpected(found.error());
                         remove_effects(clip_body_mut(copy, *found), [&](const doc::Effect& e) {
                             return e.kind == effect.kind;
                         });
                         // Only the kind and parameters are passed on; the source effect's id is
                         // not reused.
                         const doc::edit::IdResult added = doc::edit::add_effect_to_clips(
                             copy, clips[i], effect.kind, effect.params);
                         if (!added) return std::unexpected(added.error());
                     }
                 return current;
             });
}

// Strips the colour effects from every selected clip and leaves other effects in place. One clip
// that cannot be edited ends the whole command with its error.
void on_reset_colour(EditorCx& cx) {
    const OpenDocument* tab = cx.editor.active_document();
    if (!tab) return;
    // A copy of the ids, so the loop does not depend on the tab's selection during the edit. An
    // empty list changes nothing and hands the selection back.
    const std::vector<std::uint64_t> clips = tab->edits.selection.clips;
    run_edit(cx, AppText::step_reset_colour,
             [&](doc::Project& copy, const doc::history::Selection& current) -> EditOutcome {
                 for (const std::uint64_t clip : clips) {
                     const auto found = doc::edit::find_unlocked_clip_in_view(copy, clip);
                     if (!found) return std::unexpected(found.error());
                     remove_effects(clip_body_mut(copy, *found),
                                    [](const doc::Effect& e) { return is_colour_kind(e.kind); });
                 }
                 return current;
             });
}

}  // namespace vantor_app::editor
