/*
 * Edits a track's role, volume, pan, ducking and effect chain, each as one call to
 * edit_track_in_view with a lambda that changes the track. The toggles and the role pick commit
 * with CommitForm::WithSelection, while the volume, pan and duck amount updates use KeepSelection.
 * Ducking and effects live in the track's JSON extras under "duck_db" and "effects", and an absent
 * key stands for the feature being off. The preset toggle reads the stored chain, changes a copy
 * and writes it back.
 */
#include "vantor_app/editor/commands/mixer_commands.hpp"

#include <cmath>

#include "document/audio_effect.hpp"
#include "document/audio_effect_chain.hpp"
#include "vantor_app/editor/commands/inspector_edit.hpp"
#include "vantor_app/editor/state/guide_steps.hpp"

namespace vantor_app::editor {

namespace doc = document;
using ui::AppText;

namespace {

// The effect each preset adds, every parameter given so that a preset does not follow the
// effects' defaults.
doc::AudioEffect preset_effect(std::size_t preset) {
    // The case numbers must follow the order of preset_tags: toggle_preset_in_extras finds a
    // stored effect by the tag at this index and adds the effect built here. If the two disagreed,
    // a second press would add another effect instead of removing the first. Any index from 4 up
    // gives the reverb, so the caller checks the range beforehand.
    switch (preset) {
        case 0:
            return doc::Equalizer{.high_pass = true,
                                  .high_pass_hz = 80,
                                  .low_shelf_hz = 120,
                                  .low_shelf_db = 0,
                                  .band1_hz = 250,
                                  .band1_db = -2,
                                  .band1_q = 1,
                                  .band2_hz = 1500,
                                  .band2_db = 0,
                                  .band2_q = 1,
                                  .band3_hz = 4000,
                                  .band3_db = 2,
                                  .band3_q = 1,
                                  .high_shelf_hz = 8000,
                                  .high_shelf_db = 0,
                                  .low_pass = false,
                                  .low_pass_hz = 16000};
        case 1:
            return doc::Compressor{.threshold_db = -24,
                                   .ratio = 3,
                                   .attack_ms = 10,
                                   .release_ms = 150,
                                   .knee_db = 6,
                                   .makeup_db = 0};
        case 2:
            return doc::DeEsser{.freq_hz = 6000, .threshold_db = -30, .max_reduction_db = 10};
        case 3:
            return doc::HumRemoval{.mains_hz = 50, .harmonics = 6, .q = 30};
        default:
            // The dry signal stays at full level and the reverb is mixed in at a quarter.
            return doc::Reverb{.room = 0.6f,
                               .damping = 0.4f,
                               .predelay_ms = 20,
                               .width = 1,
                               .wet = 0.25f,
                               .dry = 1};
    }
}

}  // namespace

// Only the tag is compared, so an effect of the same kind with other parameters also counts as
// present and is removed. Starting from a chain of equalizer and compressor, preset 1 leaves the
// equalizer, and preset 0 after it empties the chain, which removes the key rather than storing an
// empty array.
void toggle_preset_in_extras(base::JsonObject& extras, std::size_t preset) {
    if (preset >= preset_tags.size()) return;
    base::JsonArray chain;
    if (const base::JsonArray* stored = stored_chain(extras)) chain = *stored;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        if (stored_effect_tag(chain[i]) != preset_tags[preset]) continue;
        chain.erase(chain.begin() + std::ptrdiff_t(i));
        if (chain.empty())
            extras.remove("effects");
        else
            extras.insert("effects", std::move(chain));
        return;
    }
    // This limit is tested only after the search, so a preset in a full chain can still be
    // switched off. When the chain is full and lacks the preset, extras stays unchanged.
    if (chain.size() >= doc::max_audio_effects) return;
    chain.push_back(doc::write_audio_effect(preset_effect(preset)));
    extras.insert("effects", std::move(chain));
}

void on_track_role_pick(EditorCx& cx, std::uint64_t track, doc::TrackRole role) {
    edit_track_in_view(cx, track, AppText::step_track_role, CommitForm::WithSelection,
                       [role](doc::Track& t) {
                           // A track that becomes music gets 12 dB of ducking unless it already
                           // has a positive amount, which is kept. Leaving the music role does not
                           // remove the amount.
                           t.role = role;
                           if (role == doc::TrackRole::Music && !(duck_amount(t.extras) > 0))
                               t.extras.insert("duck_db", base::JsonValue::number(12.0));
                       });
}

void update_editor_track_volume(EditorCx& cx, std::uint64_t track, double db) {
    edit_track_in_view(cx, track, AppText::step_track_volume, CommitForm::KeepSelection,
                       [db](doc::Track& t) { t.volume_db = db; });
}

void update_editor_track_pan(EditorCx& cx, std::uint64_t track, double pan) {
    edit_track_in_view(cx, track, AppText::step_track_volume, CommitForm::KeepSelection,
                       [pan](doc::Track& t) { t.pan = pan; });
}

void on_track_duck_toggle(EditorCx& cx, std::uint64_t track, bool on) {
    // The guide step is completed on either direction of the toggle. Switching on writes 12 over
    // any amount set before, and switching off drops the key, so an adjusted amount does not
    // survive off and on.
    complete_guide_step(cx, "music");
    edit_track_in_view(cx, track, AppText::step_ducking, CommitForm::WithSelection,
                       [on](doc::Track& t) {
                           if (on)
                               t.extras.insert("duck_db", base::JsonValue::number(12.0));
                           else
                               t.extras.remove("duck_db");
                       });
}

void update_editor_duck_amount(EditorCx& cx, std::uint64_t track, double db) {
    edit_track_in_view(
        cx, track, AppText::step_ducking, CommitForm::KeepSelection, [db](doc::Track& t) {
            // JSON has no number for NaN or infinity, so such an amount is stored as a default
            // JsonValue instead.
            t.extras.insert("duck_db",
                            std::isfinite(db) ? base::JsonValue::number(db) : base::JsonValue());
        });
}

void on_track_sound_preset_toggle(EditorCx& cx, std::uint64_t track, std::size_t preset) {
    edit_track_in_view(cx, track, AppText::step_track_effects, CommitForm::WithSelection,
                       [preset](doc::Track& t) { toggle_preset_in_extras(t.extras, preset); });
}

}  // namespace vantor_app::editor
