#pragma once
// The scene: the primitives of one frame in paint order, each with the content mask (clip)
// and opacity in effect when it was painted. Tests inspect it; the renderer draws it.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/ui/geometry.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/style.hpp"
#include "platform/ui/text.hpp"

namespace platform::ui {

// A closed or open outline of straight segments.
class Path {
public:
    struct Command {
        enum class Kind { MoveTo, LineTo, Close };
        Kind kind;
        Point point;
    };
    Path& move_to(Point p) { return push({Command::Kind::MoveTo, p}); }
    Path& line_to(Point p) { return push({Command::Kind::LineTo, p}); }
    Path& close() { return push({Command::Kind::Close, {}}); }
    const std::vector<Command>& commands() const { return commands_; }
    bool empty() const { return commands_.empty(); }

private:
    Path& push(Command c) {
        commands_.push_back(c);
        return *this;
    }
    std::vector<Command> commands_;
};

struct Quad {
    Bounds bounds;
    Corners<float> radii;
    Background background;
    Edges<float> border_widths;
    Hsla border_color;
    BorderStyle border_style = BorderStyle::Solid;
};

struct Shadow {
    Bounds bounds;  // the box that casts it
    Corners<float> radii;
    BoxShadow shadow;
};

struct GlyphRun {
    Point origin;  // the top-left corner of the line box
    float line_height = 0;
    TextLine line;
    TextStyle style;
};

// A mask (the alpha of the image) filled with a colour: tinted icons.
struct MonoSprite {
    Bounds bounds;
    Hsla color;
    std::shared_ptr<const Image> mask;
};

struct ImageQuad {
    Bounds dest;
    std::optional<Bounds> clip;  // the visible limit inside dest
    Corners<float> radii;
    std::shared_ptr<const Image> image;
    bool grayscale = false;
};

struct PathFill {
    Path path;
    Hsla color;
};

using PrimitiveKind = std::variant<Quad, Shadow, GlyphRun, MonoSprite, ImageQuad, PathFill>;

struct Primitive {
    PrimitiveKind kind;
    std::optional<Bounds> content_mask;
    float opacity = 1;
};

class Scene {
public:
    void clear() { primitives_.clear(); }
    void push(Primitive p) { primitives_.push_back(std::move(p)); }
    const std::vector<Primitive>& primitives() const { return primitives_; }

    // The primitives of one kind, in paint order.
    template <class T>
    std::vector<const T*> all() const {
        std::vector<const T*> out;
        for (const Primitive& p : primitives_) {
            if (auto* v = std::get_if<T>(&p.kind)) out.push_back(v);
        }
        return out;
    }

private:
    std::vector<Primitive> primitives_;
};

}  // namespace platform::ui
