#pragma once
// The Qt form of a shaped line, shared by the text system and the renderer.

#include <QFont>
#include <QGlyphRun>
#include <QList>

#include "platform/ui/text.hpp"

namespace platform::ui {

struct ShapedLine {
    QList<QGlyphRun> runs;
    float qt_top = 0;     // the line's top in the coordinates of its runs
    float qt_height = 0;  // ascent plus descent
};

// The Qt font for a text style.
QFont qt_font(const TextStyle& style);

}  // namespace platform::ui
