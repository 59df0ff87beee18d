/*
 * Declares action types in three namespaces, which tests can bind to keys and handle in elements.
 * Most are just names in a LUMORA_ACTIONS list, while the one that carries a value is written out
 * by hand and registered on a line of its own. Undo stands in both the vantor and the input list,
 * so only the namespace tells the two apart.
 */
#pragma once
// Dummy actions with the names of the editor's 104 and the shell's 14 kinds, and a text
// input's own undo, for the keymap and registry tests.

#include <cstdint>
#include <string_view>

#include "platform/ui/action.hpp"

namespace vantor {
LUMORA_ACTIONS(vantor, ImportTimeline, ShowQueue, Relink, NewBin, Undo, ExportTimeline,
               ExportPremiereXml, Export, ExportFrame, Redo, Duplicate, Delete, RippleDelete,
               SelectAll, Cut, Copy, Paste, PasteAttributes, Deselect, Lift, Extract, RippleStart,
               NewProject, SplitAtPlayhead, SplitAllTracks, InsertEdit, OverwriteEdit, RippleEnd,
               ExtendEdit, GoIn, GoOut, AddMarker, MarkIn, MarkOut, MarkClip, ClearInOut,
               PlayPause, ShuttleBack, StepForward, PrevEdit, NextEdit, GoStart, ShuttleStop,
               ShuttleForward, StepBack, GoEnd, ToggleLoop, ToggleEnabled, ToggleSafeAreas,
               SpeedDialog, FreezeFrame, ToggleSnap, ToggleLinked, ToggleLink, Nest, AddAudioTrack,
               NewTitle, NewMatte, NewAdjustment, DetectScenes, DefaultTransition,
               DefaultAudioTransition, AddVideoTrack, Normalize, AddCaption, Transcribe,
               ImportCaptions, ExportCaptions, MatchLoudness, CopyColour, ResetColour, LoadLut,
               ClearCaptions, ZoomFit, ToolSelect, ToolForward, ToolRipple, ShowCaptions,
               ShowEffects, ZoomIn, ZoomOut, Open, Save, SaveAs, Import, ToolRoll, ToolHand,
               ToolText, WorkspaceEdit, NewSequence, ToolStretch, ToolRazor, ToolSlip, ToolSlide,
               WorkspaceColour, WorkspaceAudio, WorkspaceCaptions, FullScreen, CloseMenu, Cancel,
               SequenceSettings, ShowStart, OpenDemo, ToggleHelp)
}  // namespace vantor

namespace shell {
LUMORA_ACTIONS(shell, About, OpenSettings, CheckForUpdates, ContactSupport, CloseDocument,
               ToggleAiConnect, AiConnectSettings, Quit, ShowAll, Minimize, ZoomWindow, Hide,
               HideOthers)

// The one shell action with a payload: an appearance byte. It has no JSON form.
struct SetAppearance final : platform::ui::ActionOf<SetAppearance> {
    // The qualified name is spelled by hand here and again in the error text of build, so a rename
    // must change both.
    static constexpr std::string_view action_name = "shell::SetAppearance";
    // The default of 0 lets the action be made without an argument.
    explicit SetAppearance(std::uint8_t appearance = 0) : appearance(appearance) {}
    // The JSON text is ignored: whatever it holds, the caller gets the error value, not an
    // exception.
    static platform::ui::ActionBuild build(platform::ui::JsonText) {
        return std::unexpected(std::string("shell::SetAppearance cannot be built from JSON"));
    }
    // Equality looks at the payload, so SetAppearance(1) and SetAppearance(2) differ although
    // their type and name are the same.
    friend bool operator==(const SetAppearance& a, const SetAppearance& b) {
        return a.appearance == b.appearance;
    }
    std::uint8_t appearance;
};
LUMORA_REGISTER_ACTION(SetAppearance)
}  // namespace shell

namespace input {
LUMORA_ACTIONS(input, Undo)
}  // namespace input
