#pragma once
// What the editor makes of the outcome of background work: media read for a relink, colour and
// timeline files, loudness gains, scene cuts, frame exports, transcriptions, effect previews,
// frame strips, missing media. Each lands on the tab it was asked for
// (state/background_result.hpp) and commits as one undo step (state/commit_edit.hpp). Uses
// state/ only; never draws, never reaches a command.
