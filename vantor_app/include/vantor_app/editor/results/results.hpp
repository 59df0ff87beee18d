#pragma once
// What the editor makes of the outcome of background work: media read for a relink, colour and
// timeline files, loudness gains, scene cuts, frame exports, transcriptions, effect previews,
// frame strips, missing media. Each lands on the tab it was asked for
// (state/background_result.hpp) and commits as one undo step (state/commit_edit.hpp). The
// commands start this work through the ends results/ installs (state/result_ends.hpp). Sits
// beside commands/ on one floor: uses state/ and documents/ only; never draws, never includes
// a command.
