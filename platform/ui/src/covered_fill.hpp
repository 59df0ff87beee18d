#pragma once
// Small solid rectangles at fractional device edges filled straight into a premultiplied
// image: each pixel takes the colour by the share of it the rectangle covers, blended over
// what is there. The raster engine gives the same picture, to a step of rounding at the
// edges, but spends its whole antialiased set-up on each one, which a frame of waveform bars
// pays thousands of times over.

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QRgb>

namespace platform::ui {

// Fills the pixels inside `within` of `rect` (device pixels) of an ARGB32 premultiplied image
// with the premultiplied colour, over the pixels there; false, drawing nothing, when the image
// is of another format or the rectangle covers more than a few thousand pixels, which the
// raster engine's span fills do faster.
bool fill_covered(QImage& image, const QRectF& rect, QRgb premultiplied, const QRect& within);

}  // namespace platform::ui
