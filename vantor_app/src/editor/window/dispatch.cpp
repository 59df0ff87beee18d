/*
 * Attaches the editor's action listeners to a root element. Two compile-time lists of action types
 * are unfolded into one on_action call per type, with each handler looked up in the table by type
 * id. Each listener holds the editor weakly and, when its action arrives, enters the editor
 * through update and runs the handler on a fresh EditorCx. The plain list insists on a handler for
 * each kind, while the payload list passes over kinds without one.
 */
#include "vantor_app/editor/window/dispatch.hpp"

#include "vantor_app/editor/state/actions.hpp"
#include "vantor_app/editor/state/clip_actions.hpp"
#include "vantor_app/editor/state/control_actions.hpp"
#include "vantor_app/editor/state/effect_actions.hpp"
#include "vantor_app/editor/state/listeners.hpp"
#include "vantor_app/editor/state/mixer_actions.hpp"
#include "vantor_app/editor/state/monitor_actions.hpp"
#include "vantor_app/editor/state/panel_actions.hpp"
#include "vantor_app/editor/state/title_actions.hpp"
#include "vantor_app/editor/state/transcript_actions.hpp"

namespace vantor_app::editor {

namespace pui = platform::ui;

namespace {

// An empty tag that carries a list of types. Passing a value of it lets the binding templates
// deduce the pack A, so the long lists are written once as aliases and never spelled out at a
// call.
template <class... A>
struct ActionKinds {};

// File and project, history, editing, marks, transport, toggles, clip, tracks and generated
// items, sound and colour, captions and panels, zoom, tools, workspaces and the help, then the
// window.
using BindingOrder = ActionKinds<
    vantor::NewProject, vantor::NewSequence, vantor::SequenceSettings, vantor::ShowStart,
    vantor::OpenDemo, vantor::Open, vantor::Save, vantor::SaveAs, vantor::Import,
    vantor::ImportTimeline, vantor::ExportTimeline, vantor::ExportPremiereXml, vantor::Export,
    vantor::ExportFrame, vantor::ShowQueue, vantor::Relink, vantor::NewBin, vantor::Undo,
    vantor::Redo, vantor::Cut, vantor::Copy, vantor::Paste, vantor::PasteAttributes,
    vantor::Duplicate, vantor::Delete, vantor::RippleDelete, vantor::SelectAll, vantor::Deselect,
    vantor::SplitAtPlayhead, vantor::SplitAllTracks, vantor::InsertEdit, vantor::OverwriteEdit,
    vantor::Lift, vantor::Extract, vantor::RippleStart, vantor::RippleEnd, vantor::ExtendEdit,
    vantor::MarkIn, vantor::MarkOut, vantor::MarkClip, vantor::ClearInOut, vantor::GoIn,
    vantor::GoOut, vantor::AddMarker, vantor::PlayPause, vantor::ShuttleBack, vantor::ShuttleStop,
    vantor::ShuttleForward, vantor::StepBack, vantor::StepForward, vantor::PrevEdit,
    vantor::NextEdit, vantor::GoStart, vantor::GoEnd, vantor::ToggleLoop, vantor::ToggleSnap,
    vantor::ToggleLinked, vantor::ToggleLink, vantor::ToggleEnabled, vantor::ToggleSafeAreas,
    vantor::SpeedDialog, vantor::FreezeFrame, vantor::Nest, vantor::DetectScenes,
    vantor::DefaultTransition, vantor::DefaultAudioTransition, vantor::AddVideoTrack,
    vantor::AddAudioTrack, vantor::NewTitle, vantor::NewMatte, vantor::NewAdjustment,
    vantor::Normalize, vantor::MatchLoudness, vantor::CopyColour, vantor::ResetColour,
    vantor::LoadLut, vantor::AddCaption, vantor::Transcribe, vantor::ImportCaptions,
    vantor::ExportCaptions, vantor::ClearCaptions, vantor::ShowCaptions, vantor::ShowEffects,
    vantor::ZoomIn, vantor::ZoomOut, vantor::ZoomFit, vantor::ToolSelect, vantor::ToolForward,
    vantor::ToolRipple, vantor::ToolRoll, vantor::ToolStretch, vantor::ToolRazor, vantor::ToolSlip,
    vantor::ToolSlide, vantor::ToolHand, vantor::ToolText, vantor::WorkspaceEdit,
    vantor::WorkspaceColour, vantor::WorkspaceAudio, vantor::WorkspaceCaptions, vantor::ToggleHelp,
    vantor::FullScreen, vantor::CloseMenu, vantor::Cancel>;

// The kinds that carry a control's edit: the effects browser and the colour column's, then the
// clip, title and effects inspectors', the transition panel's, the mixer's, the transcript's and
// the monitor's, then the other panels'.
using PayloadKinds = ActionKinds<
    vantor_edits::PickEffect, vantor_edits::PickLook, vantor_edits::SetLookAmount,
    vantor_edits::SetColourBasic, vantor_edits::SetColourCurve, vantor_edits::ClearLut,
    vantor_edits::SetClipParam, vantor_edits::ToggleClipParamKeyframe, vantor_edits::SetClipFade,
    vantor_edits::SetClipPosition, vantor_edits::TogglePositionKeyframe, vantor_edits::PickFitMode,
    vantor_edits::ToggleClipFlip, vantor_edits::SetClipCrop, vantor_edits::AddSlowZoom,
    vantor_edits::PickSpeedPreset, vantor_edits::SetClipReverse, vantor_edits::SetClipMute,
    vantor_edits::SetTitleText, vantor_edits::SetTitleNumber, vantor_edits::PickTitleAlign,
    vantor_edits::ToggleTitleStyle, vantor_edits::SetTitleSwitch, vantor_edits::PickTitleColour,
    vantor_edits::PickTitleMotion, vantor_edits::SetEffectEnabled, vantor_edits::MoveEffectUp,
    vantor_edits::RemoveEffect, vantor_edits::SetEffectParam, vantor_edits::ToggleEffectKeyframe,
    vantor_edits::PickTransitionDirection, vantor_edits::PickTransitionKind,
    vantor_edits::SetTransitionDuration, vantor_edits::RemoveTransition, vantor_edits::PickTrackRole,
    vantor_edits::SetTrackVolume, vantor_edits::SetTrackPan, vantor_edits::SetTrackDuck,
    vantor_edits::SetDuckAmount, vantor_edits::ToggleSoundPreset, vantor_edits::ClickTranscriptWord,
    vantor_edits::ScrubSource, vantor_edits::EditTimecode, vantor_edits::DropEffectOnViewer,
    vantor_edits::ShowBin, vantor_edits::PickMediaFilter, vantor_edits::UseMedia,
    vantor_edits::PickLeftTab, vantor_edits::AddTitle, vantor_edits::AddGeneratedClip,
    vantor_edits::AddTransition, vantor_edits::PickHistoryStep, vantor_edits::PickMarker,
    vantor_edits::DeleteMarker, vantor_edits::PickSourcePatch, vantor_edits::DeleteTrack,
    vantor_edits::ShowSequence, vantor_edits::SetBlendMode, vantor_edits::PickTitleFont,
    vantor_edits::ToggleCaptionsShown, vantor_edits::SetCaptionsShown, vantor_edits::SetCaptionBox,
    vantor_edits::SetCaptionSize, vantor_edits::DeleteCaption, vantor_edits::PickCaptionText,
    vantor_edits::CutSelectedWords, vantor_edits::CaptionsFromTranscript>;

// Runs the row's handler with the action on the editor; nothing once the editor is gone. A kind
// the table has no row for is left unbound.
template <class A>
pui::Listener<A> payload_listener(pui::WeakEntity<Editor> editor, EditorPayloadHandler handler) {
    // Both captures are owned by the listener: the weak handle does not keep the editor alive, and
    // the handler is its own copy, so nothing points back into the table.
    return [editor = std::move(editor), handler = std::move(handler)](
               const A& action, pui::Window& window, pui::App& app) {
        (void)editor.update(app, [&](Editor& record, pui::Context<Editor>& cx) {
            // Built anew for each action because it refers to the record, window and context of
            // this one update; a handler must not keep it.
            EditorCx ecx(record, window, cx);
            handler(ecx, action);
        });
    };
}

// The tag parameter is unnamed since only its type matters. The div is passed through by value,
// each step taking the previous result and returning the next.
template <class... A>
pui::Div bind_payload_kinds(ActionKinds<A...>, pui::Div root,
                            const pui::WeakEntity<Editor>& editor,
                            const EditorActionHandlers& handlers) {
    // Kind appears in no parameter, so it cannot be deduced; that is why the fold below names it
    // through the explicit template operator() call.
    auto bind = [&]<class Kind>(pui::Div div) {
        const EditorPayloadHandler* handler = handlers.find_payload(pui::type_id<Kind>());
        // The div must be handed back even when nothing is bound, because the fold assigns the
        // result to root and the later kinds build on it.
        if (!handler) return div;
        return std::move(div).on_action<Kind>(payload_listener<Kind>(editor, *handler));
    };
    ((root = bind.template operator()<A>(std::move(root))), ...);
    // The comma fold runs left to right, so listeners are added in the order of the list.
    return root;
}

// Lookups happen while the root is being built, so a kind in the list without a row aborts at the
// first binding and not when a user triggers the action.
template <class... A>
pui::Div bind_kinds(ActionKinds<A...>, pui::Div root, const pui::WeakEntity<Editor>& editor,
                    const EditorActionHandlers& handlers) {
    auto handler_of = [&](platform::ui::TypeId kind, std::string_view name) {
        const EditorActionHandler handler = handlers.find(kind);
        // The name is passed in from the action type because the lookup has only a type id, which
        // would say little in the message.
        if (!handler) pui::detail::fatal("action without a handler", name);
        return handler;
    };
    ((root = std::move(root).on_action<A>(
          editor_action<A>(editor, handler_of(pui::type_id<A>(), A::action_name)))),
     ...);
    return root;
}

}  // namespace

// The inner call has to finish first, as its result is the root for the outer one. Payload kinds
// are therefore bound ahead of the plain kinds, and root is moved from exactly once.
pui::Div bind_action_listeners(pui::Div root, const pui::WeakEntity<Editor>& editor,
                               const EditorActionHandlers& handlers) {
    return bind_kinds(BindingOrder{},
                      bind_payload_kinds(PayloadKinds{}, std::move(root), editor, handlers), editor,
                      handlers);
}

// Shorthand for callers inside an editor update: it takes the weak handle from the current context
// and uses the shared table. The other overload accepts a different table.
pui::Div bind_action_listeners(pui::Div root, EditorCx& cx) {
    return bind_action_listeners(std::move(root), cx.cx.weak_entity(), editor_action_handlers());
}

}  // namespace vantor_app::editor
