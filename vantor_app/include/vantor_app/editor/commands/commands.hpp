#pragma once
// The editor's commands: the edits of the document in view and the bodies of the editor's
// actions, each run inside an update of the editor in the command frame
// (state/command_frame.hpp). A command may start background work whose end is in results/,
// through the ends of state/result_ends.hpp. Sits beside results/ on one floor: uses state/
// and documents/ only, never draws, and opens a sheet only through the plain start records and
// open_sheet of state/sheet_starts.hpp.
