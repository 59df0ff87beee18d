#pragma once
// The editor's 104 action kinds, in catalogue order. Each is field-less: built from any input,
// equal to every other instance of its kind. They register before main in the order written,
// so the registry holds them contiguously in this order.

#include <memory>

#include "platform/ui/action.hpp"

namespace vantor {
LUMORA_ACTIONS(vantor, ImportTimeline, ShowQueue, Relink, NewBin, Undo, ExportTimeline,
               ExportPremiereXml, Export, ExportFrame, Redo, Duplicate, Delete, RippleDelete,
               SelectAll, Cut, Copy, Paste, PasteAttributes, Deselect, Lift, Extract, RippleStart,
               NewProject, SplitAtPlayhead, SplitAllTracks, InsertEdit, OverwriteEdit, RippleEnd,
               ExtendEdit, GoIn, GoOut, AddMarker, MarkIn, MarkOut, MarkClip, ClearInOut, PlayPause,
               ShuttleBack, StepForward, PrevEdit, NextEdit, GoStart, ShuttleStop, ShuttleForward,
               StepBack, GoEnd, ToggleLoop, ToggleEnabled, ToggleSafeAreas, SpeedDialog,
               FreezeFrame, ToggleSnap, ToggleLinked, ToggleLink, Nest, AddAudioTrack, NewTitle,
               NewMatte, NewAdjustment, DetectScenes, DefaultTransition, DefaultAudioTransition,
               AddVideoTrack, Normalize, AddCaption, Transcribe, ImportCaptions, ExportCaptions,
               MatchLoudness, CopyColour, ResetColour, LoadLut, ClearCaptions, ZoomFit, ToolSelect,
               ToolForward, ToolRipple, ShowCaptions, ShowEffects, ZoomIn, ZoomOut, Open, Save,
               SaveAs, Import, ToolRoll, ToolHand, ToolText, WorkspaceEdit, NewSequence,
               ToolStretch, ToolRazor, ToolSlip, ToolSlide, WorkspaceColour, WorkspaceAudio,
               WorkspaceCaptions, FullScreen, CloseMenu, Cancel, SequenceSettings, ShowStart,
               OpenDemo, ToggleHelp)
}  // namespace vantor

namespace vantor_app::editor {

// A new instance of one action kind: tables of controls hold their action as one, so a row can
// only name an action that exists.
using ActionMaker = std::unique_ptr<platform::ui::Action> (*)();

template <class A>
std::unique_ptr<platform::ui::Action> make_action() {
    return std::make_unique<A>();
}

}  // namespace vantor_app::editor
