#pragma once
// The editor's state, the lowest of its role folders: the editor entity with its tabs, the one
// editor context (EditorCx), continuations, the tick and its tasks, job threads, the command
// frame every edit runs in (commit, selection, document_changed), the listeners that carry input
// to the editor, the actions that carry a control's edit to the commands (control_actions.hpp
// and each area's *_actions.hpp) with the plain data they name (a clip's animatable settings, a
// track's stored sound), background work and its hand-back, playback and the monitor's frame
// requests (monitor/), the timeline's row layout and tiles (timeline/), the cards a drag
// carries, media links, thumbnails, waveforms and look previews (media/), the running guide,
// the export queue and its jobs, chosen and saved paths, and the result ends through which
// commands start the background work results/ finishes.
// It uses the libraries below vantor_app and vantor_app's ai/ and transcribe/ headers, never a
// higher role folder, which it reaches only through a continuation, a hook or an app global.
