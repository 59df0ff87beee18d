/*
 * Ties each tool name an assistant can call to the schema of its arguments and to a kind that
 * sorts it as reading, changing or exporting. A row stores the address of an input_schema
 * instantiation, not a finished schema, so the JSON is built when that function is called. A
 * call's name goes through find_tool to its row, and execute_ai_tool takes such a row together
 * with the call's arguments. The table is constant and shared by the whole program, so a pointer
 * to a row stays valid throughout.
 */
#pragma once
// The fourteen AI tools in the order they are listed to an assistant: name, title, description,
// input schema and kind. A row is found by its name, compared byte for byte.

#include <array>
#include <string_view>

#include "shell/ai/tools.hpp"
#include "vantor_app/ai/tool_arguments.hpp"

namespace vantor_app::ai {

using shell::ai::ToolKind;
using shell::ai::ToolSpec;

// The count is part of the type: a further row does not compile until 14 is raised, while a count
// above the rows given leaves value-initialised rows at the end. Every schema pointer has the same
// function type, so the compiler accepts the wrong record here; it has to be the one the tool's
// arguments are read into.
inline constexpr std::array<ToolSpec, 14> TOOLS{{
    {"app_status", "App status",
     "The open projects and the sequence in view: name, size, frame rate, length in seconds, "
     "tracks, clips, markers, captions, the playhead and missing media.",
     &input_schema<NoArgs>, ToolKind::Read},
    {"list_tracks", "List tracks",
     "The sequence's tracks top to bottom: id, kind (video or audio), name, locked, hidden or "
     "muted, solo, volume dB and what an audio track carries.",
     &input_schema<NoArgs>, ToolKind::Read},
    {"list_clips", "List clips",
     "Every clip of the sequence: id, track, kind (media, title, colour, adjustment, nested), "
     "name, start, end and source in point in seconds, speed, volume dB, linked clip ids and "
     "whether it is switched off.",
     &input_schema<NoArgs>, ToolKind::Read},
    {"list_markers", "List markers", "The sequence's markers: name and time in seconds.",
     &input_schema<NoArgs>, ToolKind::Read},
    {"add_marker", "Add a marker", "Adds a named marker to the sequence. One undo step.",
     &input_schema<MarkerArgs>, ToolKind::Change},
    {"split_clip", "Split a clip",
     "Cuts a clip (or every unlocked track) in two at a time. One undo step.",
     &input_schema<SplitArgs>, ToolKind::Change},
    {"trim_clip", "Trim a clip",
     "Moves a clip's start or end, within its media and its neighbours, optionally moving later "
     "clips along. One undo step.",
     &input_schema<TrimArgs>, ToolKind::Change},
    {"move_clip", "Move a clip",
     "Moves a clip (with its linked clips) to a new time and optionally to another track, over "
     "whatever is there. One undo step.",
     &input_schema<MoveArgs>, ToolKind::Change},
    {"delete_clips", "Delete clips",
     "Deletes clips (with their linked clips), closing the gap by default. One undo step.",
     &input_schema<DeleteArgs>, ToolKind::Change},
    {"add_transition", "Add a transition",
     "Puts a transition on the cut nearest a time: a dissolve, dip, wipe, slide, push, iris or "
     "zoom for pictures, a crossfade for sound. One undo step.",
     &input_schema<TransitionArgs>, ToolKind::Change},
    {"set_clip_volume", "Set clip volume", "Sets a sound clip's volume in dB. One undo step.",
     &input_schema<VolumeArgs>, ToolKind::Change},
    {"add_title", "Add a title",
     "Adds a title on a free video track above the picture, in a ready-made style. One undo "
     "step.",
     &input_schema<TitleArgs>, ToolKind::Change},
    {"add_captions_from_srt", "Add captions from SRT",
     "Adds the captions of SubRip text to the sequence. One undo step.",
     &input_schema<CaptionsArgs>, ToolKind::Change},
    {"export_video", "Export the video",
     "Exports the sequence with a preset (and captions burned in when asked). The user chooses "
     "where to save it.",
     &input_schema<ExportArgs>, ToolKind::Export},
}};

// The row named `name`, or null.
constexpr const ToolSpec* find_tool(std::string_view name) {
    // Iterates by reference because the address returned must be that of the table's row; a copy
    // would dangle. The first match wins, so names must be unique: "list_clips" stops at the third
    // row, "List_clips" matches none.
    for (const ToolSpec& spec : TOOLS)
        if (spec.name == name) return &spec;
    // An empty name also ends here, since every row has one.
    return nullptr;
}

}  // namespace vantor_app::ai
