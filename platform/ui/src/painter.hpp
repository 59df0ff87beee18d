#pragma once
// Draws a scene with QPainter; the live window and the offscreen renders share it.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <map>
#include <tuple>

#include "platform/ui/scene.hpp"
#include "scene_marks.hpp"

namespace platform::ui {

QColor qt_color(Hsla color);

class ScenePainter {
public:
    // The painter's device is in device pixels; logical coordinates are multiplied by scale.
    // Primitives that touch no pixel of the device are skipped.
    void draw(const Scene& scene, QPainter& painter, float scale);
    // Draws only the primitives whose marks meet the area (device pixels), clipped to it.
    void draw(const Scene& scene, const std::vector<PrimitiveMark>& marks, const QRegion& area,
              QPainter& painter, float scale);
    std::size_t shadow_cache_size() const { return shadows_.size(); }

private:
    void draw_primitive(const Primitive& p, bool clipped, QPainter& painter, float scale);
    void draw_quad(const Quad& quad, QPainter& painter);
    void draw_shadow(const Shadow& shadow, QPainter& painter, float scale);
    void draw_glyphs(const GlyphRun& glyphs, QPainter& painter);
    void draw_sprite(const MonoSprite& sprite, QPainter& painter);
    void draw_image(const ImageQuad& image, QPainter& painter, float scale);
    void draw_path(const PathFill& path, QPainter& painter);

    using ShadowKey = std::tuple<int, int, float, float, float, float, float, float, float,
                                 std::uint32_t>;
    std::map<ShadowKey, QImage> shadows_;
    std::map<std::pair<std::uint64_t, std::uint32_t>, QImage> tinted_;
};

}  // namespace platform::ui
