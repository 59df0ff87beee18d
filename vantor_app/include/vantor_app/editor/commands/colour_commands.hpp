#pragma once
// The Colour workspace's edits of one clip: the basic light and colour settings, the master
// curve's three sliders, removing the colour file, and the built-in look with its strength;
// and the two buttons that copy and reset the colour of the selected clips. Each finds its
// clips again by id and commits one step.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/time.hpp"
#include "document/clip.hpp"
#include "vantor_app/editor/state/curve_sliders.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// The basic setting `name` clamped to its definition and stored at `t` (a key when it has
// keys); a clip without a "color.basic" effect first gets one, on, with a fresh id, at the
// front. "Colour", keeping the selection.
void update_editor_colour_basic(EditorCx& cx, std::uint64_t clip, std::string_view name,
                                base::Time t, double value);

// The curve with the point at x set to y (inserted in x order when no point lies within 1e-6
// of x); the other points stay.
std::vector<std::array<double, 2>> curve_with_point(std::span<const std::array<double, 2>> curve,
                                                    double x, double y);
// "x,y;x,y;…" with four decimals each.
std::string curve_text(std::span<const std::array<double, 2>> curve);
// The master curve of the clip's "color.curves" effect (made when missing, fresh id; a missing
// curve is the five-point straight line) with the slider's point at x + value / 100, held
// within 0 .. 1. "Colour", keeping the selection.
void update_editor_colour_curves(EditorCx& cx, std::uint64_t clip, int index, double value);

// Removes the clip's "color.lut" effects. "Colour".
void update_editor_clear_lut(EditorCx& cx, std::uint64_t clip);

// Look 0 removes the clip's look effect; another look sets the "look" of the first
// "color.look" effect, or adds one with that look and amount 100 (fresh id). "Look", then the
// guide step "colour" when a step was added.
void on_colour_look_pick(EditorCx& cx, std::uint64_t clip, int look);
// The "amount" of the clip's look effect (no step without one). "Look", keeping the selection.
void update_editor_look_amount(EditorCx& cx, std::uint64_t clip, double value);

// The colour effects ("color." kinds) of the first selected clip, on any track, replace those
// of the same kinds on every other selected clip, each appended on with a fresh id. "Select a
// video clip first." without a first clip in view, "Select more clips to copy the colour to."
// with one clip; a locked target refuses the whole edit. "Copy colour".
void on_copy_colour(EditorCx& cx);
// Removes every colour effect of the selected clips; a locked clip refuses the whole edit.
// "Reset colour".
void on_reset_colour(EditorCx& cx);

}  // namespace vantor_app::editor
