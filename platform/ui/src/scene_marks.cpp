/*
 * Finds which pixels must be redrawn when one scene follows another. Each primitive is reduced to
 * a mark in painting order: a hash of its look, the device pixels it may touch and those it surely
 * covers. Two lists of marks are then compared by trimming their equal ends, pairing the rest by
 * look and checking that the pairs keep their order; the rectangles left without a partner are
 * merged into one region. Both lists must be made with looks and at the same scale for that
 * comparison to mean anything.
 */
#include "scene_marks.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string_view>
#include <span>
#include <unordered_map>

namespace platform::ui {

namespace {

// A hash of the values that decide a primitive's drawing, mixing a whole word at a time (the
// values are compared only within one run).
class Hasher {
public:
    Hasher& add(std::uint64_t v) {
        v *= 0x9e3779b97f4a7c15ull;
        v ^= v >> 32;
        h_ = (h_ ^ v) * 0x100000001b3ull;
        h_ ^= h_ >> 29;
        return *this;
    }
    // Floats count by their bits, so 0 and -0 give different looks; that costs at most a needless
    // redraw.
    Hasher& add(float v) { return add(std::uint64_t(std::bit_cast<std::uint32_t>(v))); }
    Hasher& add(bool v) { return add(std::uint64_t(v)); }
    Hasher& add(std::string_view s) {
        // The length goes in first, so that "ab" followed by "c" does not hash like "a" followed
        // by "bc".
        add(std::uint64_t(s.size()));
        for (char c : s) {
            h_ ^= static_cast<unsigned char>(c);
            h_ *= 0x100000001b3ull;
        }
        return *this;
    }
    Hasher& add(Point p) { return add(p.x).add(p.y); }
    Hasher& add(const Bounds& b) { return add(b.origin).add(b.size.width).add(b.size.height); }
    Hasher& add(Hsla c) { return add(c.h).add(c.s).add(c.l).add(c.a); }
    Hasher& add(const Corners<float>& r) { return add(r.top_left).add(r.top_right).add(r.bottom_right).add(r.bottom_left); }
    template <class T>
    Hasher& add(const std::optional<T>& v) {
        // The flag keeps an absent value apart from a present one that is all zeroes.
        add(v.has_value());
        if (v) add(*v);
        return *this;
    }
    Hasher& add(const LinearGradient& g) { return add(g.angle).add(g.from).add(g.from_position).add(g.to).add(g.to_position); }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

// Each overload must add every field that its kind's drawing depends on: a change in a field left
// out would keep the look, and the old pixels would stay on the canvas.
void hash_kind(Hasher& h, const Quad& q) {
    h.add(q.bounds).add(q.radii).add(q.background.solid).add(q.background.gradient);
    h.add(q.border_widths.top).add(q.border_widths.right).add(q.border_widths.bottom).add(q.border_widths.left);
    h.add(q.border_color).add(std::uint64_t(q.border_style));
}
void hash_kind(Hasher& h, const Shadow& s) {
    h.add(s.bounds).add(s.radii).add(s.shadow.color).add(s.shadow.offset).add(s.shadow.blur).add(s.shadow.spread);
}
void hash_kind(Hasher& h, const GlyphRun& g) {
    const TextStyle& s = g.style;
    h.add(g.origin).add(g.line_height).add(std::string_view(g.line.text)).add(g.line.width);
    h.add(std::string_view(s.family)).add(s.size).add(s.line_height).add(s.weight).add(s.color);
    // The shaped line counts by its address, so the same text held in another shaped object gets
    // another look and is drawn again.
    h.add(std::uint64_t(reinterpret_cast<std::uintptr_t>(g.line.shaped.get())));
}
void hash_kind(Hasher& h, const MonoSprite& m) {
    h.add(m.bounds).add(m.color).add(m.mask ? m.mask->id() : 0);
}
void hash_kind(Hasher& h, const ImageQuad& i) {
    h.add(i.dest).add(i.clip).add(i.radii).add(i.image ? i.image->id() : 0).add(i.grayscale);
}
void hash_kind(Hasher& h, const PathFill& p) {
    h.add(p.color);
    for (const Path::Command& c : p.path.commands()) h.add(std::uint64_t(c.kind)).add(c.point);
}

Bounds grow(const Bounds& b, float by) {
    return {{b.left() - by, b.top() - by}, {b.size.width + 2 * by, b.size.height + 2 * by}};
}

// Logical bounds that hold every pixel the primitive may touch, before its mask.
Bounds reach_of(const Quad& q) { return q.bounds; }
Bounds reach_of(const Shadow& s) {
    const BoxShadow& sh = s.shadow;
    // Errs on the large side: both offsets widen all four sides, and a negative spread widens like
    // a positive one. Offset (0, 4), blur 8 and spread 2 give 4 + 2 * 10 + 1 = 25 on each side.
    return grow(s.bounds, std::abs(sh.offset.x) + std::abs(sh.offset.y) + 2 * (sh.blur + std::abs(sh.spread)) + 1);
}
Bounds reach_of(const GlyphRun& g) {
    // Glyphs may overhang their advance and line box by a part of the font size.
    const float over = g.style.size;
    return {{g.origin.x - over, g.origin.y - over}, {g.line.width + 2 * over, g.line_height + 2 * over}};
}
Bounds reach_of(const MonoSprite& m) { return m.bounds; }
Bounds reach_of(const ImageQuad& i) { return i.clip ? i.dest.intersect(*i.clip) : i.dest; }
Bounds reach_of(const PathFill& p) {
    // The inverted infinities let the first point set all four limits. A path with no points
    // leaves them inverted, which the test after the loop turns into empty bounds.
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Path::Command& c : p.path.commands()) {
        if (c.kind == Path::Command::Kind::Close) continue;
        x0 = std::min(x0, c.point.x), y0 = std::min(y0, c.point.y);
        x1 = std::max(x1, c.point.x), y1 = std::max(y1, c.point.y);
    }
    if (x0 > x1) return {};
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

// The pixels an opaque, square-cornered, borderless rectangle fill gives its colour exactly:
// those wholly inside it (antialiasing blends only the ones its edges cross).
QRect opaque_cover(const Primitive& p, float scale) {
    const Quad* q = std::get_if<Quad>(&p.kind);
    if (!q || p.opacity < 1 || !q->background.solid || q->background.gradient ||
        q->background.solid->a < 1 || q->radii != Corners<float>{})
        return {};
    const Edges<float>& bw = q->border_widths;
    // A border matters only when it has both a visible colour and some width; otherwise the fill
    // reaches the edges unbroken.
    if (!q->border_color.is_transparent() && (bw.top > 0 || bw.right > 0 || bw.bottom > 0 || bw.left > 0))
        return {};
    // Rounded inwards, unlike the touched rectangle in mark_scene: at scale 1, edges at 10.2 and
    // 20.7 give 11 and 20, so pixels 11 to 19 are covered. Claiming a pixel too many would leave
    // stale colour there once the clear is skipped.
    const int x0 = static_cast<int>(std::ceil(q->bounds.left() * scale));
    const int y0 = static_cast<int>(std::ceil(q->bounds.top() * scale));
    const int x1 = static_cast<int>(std::floor(q->bounds.right() * scale));
    const int y1 = static_cast<int>(std::floor(q->bounds.bottom() * scale));
    if (x1 <= x0 || y1 <= y0) return {};
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

// Sprites are always scaled onto their bounds; pictures only when not placed one to one.
bool rounds_at_cuts(const Primitive& p, float scale) {
    if (const auto* i = std::get_if<ImageQuad>(&p.kind))
        return i->image && !placed_one_to_one(i->dest, i->image->width(), i->image->height(), scale);
    if (const auto* q = std::get_if<Quad>(&p.kind)) return q->background.gradient.has_value();
    return std::holds_alternative<MonoSprite>(p.kind);
}

}  // namespace

// Size and position must both fit, to a thousandth of a pixel. At scale 1.5 a picture 150 pixels
// wide fits a width of 100 at x = 10, which lands on 15, but not at x = 11, which lands on 16.5.
bool placed_one_to_one(const Bounds& dest, std::uint32_t width, std::uint32_t height, float scale) {
    const double x = dest.left() * scale, y = dest.top() * scale;
    return std::abs(dest.size.width * scale - float(width)) < 1e-3 &&
           std::abs(dest.size.height * scale - float(height)) < 1e-3 &&
           std::abs(x - std::round(x)) < 1e-3 && std::abs(y - std::round(y)) < 1e-3;
}

Bounds reach_of(const Primitive& p) {
    return std::visit([](const auto& kind) { return reach_of(kind); }, p.kind);
}

// Without a mask the answer is false, even for a primitive whose own reach is empty.
bool masked_away(const Primitive& p) {
    return p.content_mask && reach_of(p).intersect(*p.content_mask).empty();
}

// Searches from the topmost primitive down. One primitive must hold the whole area by itself; two
// that cover it together do not count. Index 0 is a valid answer, so callers test the optional and
// not the number.
std::optional<std::size_t> last_covering(const std::vector<PrimitiveMark>& marks, const QRect& area) {
    for (std::size_t i = marks.size(); i-- > 0;) {
        if (!marks[i].covers.isEmpty() && marks[i].covers.contains(area)) return i;
    }
    return std::nullopt;
}

// Gives one mark for each primitive at the same index, also for those that draw nothing, so that
// an index from last_covering fits the scene as well.
std::vector<PrimitiveMark> mark_scene(const Scene& scene, float scale, bool looks) {
    std::vector<PrimitiveMark> marks;
    marks.reserve(scene.primitives().size());
    for (const Primitive& p : scene.primitives()) {
        Hasher h;
        // The kind's index is hashed first, which keeps two kinds with equal values apart.
        if (looks) h.add(std::uint64_t(p.kind.index())).add(p.content_mask).add(p.opacity);
        if (looks) std::visit([&](const auto& kind) { hash_kind(h, kind); }, p.kind);
        Bounds reach = reach_of(p);
        PrimitiveMark mark{looks ? h.value() : 0, {}, false, {}, rounds_at_cuts(p, scale)};
        if (p.content_mask) {
            const Bounds inside = reach.intersect(*p.content_mask);
            mark.clipped = inside != reach;
            reach = inside;
        }
        // A primitive cut by its mask claims no cover, since opaque_cover looks at the whole quad
        // and not at the mask.
        if (!mark.clipped) mark.covers = opaque_cover(p, scale);
        if (p.opacity > 0 && !reach.empty()) {
            // One more pixel on each side for antialiasing, rounded outwards.
            const int x0 = static_cast<int>(std::floor(reach.left() * scale)) - 1;
            const int y0 = static_cast<int>(std::floor(reach.top() * scale)) - 1;
            const int x1 = static_cast<int>(std::ceil(reach.right() * scale)) + 1;
            const int y1 = static_cast<int>(std::ceil(reach.bottom() * scale)) + 1;
            // This constructor takes the last pixel inclusively, hence the - 1. At scale 1 a reach
            // from 10.2 to 20.7 gives x0 = 9 and x1 = 22, so pixels 9 to 21.
            mark.device = QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
        }
        marks.push_back(mark);
    }
    return marks;
}

std::optional<QRegion> damage_between(const std::vector<PrimitiveMark>& before,
                                      const std::vector<PrimitiveMark>& after, const QRect& canvas) {
    // The primitives both scenes start and end with, in the same places, are shared; only those
    // between are matched by look.
    std::size_t front = 0;
    while (front < before.size() && front < after.size() && before[front].look == after[front].look &&
           before[front].device == after[front].device)
        ++front;
    std::size_t back = 0;
    // Stopping at the size less the front keeps the two ends from claiming the same mark: with A,
    // A before and A after, the front takes one A, the back none, and the second A is left as
    // removed.
    while (back < before.size() - front && back < after.size() - front &&
           before[before.size() - 1 - back].look == after[after.size() - 1 - back].look &&
           before[before.size() - 1 - back].device == after[after.size() - 1 - back].device)
        ++back;
    const std::span<const PrimitiveMark> was(before.begin() + std::ptrdiff_t(front), before.end() - std::ptrdiff_t(back));
    const std::span<const PrimitiveMark> is(after.begin() + std::ptrdiff_t(front), after.end() - std::ptrdiff_t(back));

    // A primitive is shared when the other scene has one as often with the same look, which
    // holds its place.
    auto key = [](const PrimitiveMark& m) { return m.look; };
    std::unordered_map<std::uint64_t, int> counts;
    for (const PrimitiveMark& m : is) ++counts[key(m)];
    std::vector<bool> before_shared(was.size());
    for (std::size_t i = 0; i < was.size(); ++i) {
        // Looks are paired by number: two equal marks before and one after make the first shared
        // and the second changed.
        auto found = counts.find(key(was[i]));
        if (found != counts.end() && found->second > 0) {
            --found->second;
            before_shared[i] = true;
        }
    }
    // Counted anew from the shared marks of the old scene, so that both sides end up with equally
    // many shared marks of each look.
    counts.clear();
    for (std::size_t i = 0; i < was.size(); ++i) {
        if (before_shared[i]) ++counts[key(was[i])];
    }
    std::vector<bool> after_shared(is.size());
    for (std::size_t i = 0; i < is.size(); ++i) {
        auto found = counts.find(key(is[i]));
        if (found != counts.end() && found->second > 0) {
            --found->second;
            after_shared[i] = true;
        }
    }
    // The shared ones must keep their order.
    std::size_t j = 0;
    for (std::size_t i = 0; i < was.size(); ++i) {
        if (!before_shared[i]) continue;
        while (j < is.size() && !after_shared[j]) ++j;
        // The shared marks are walked in step, skipping the others. A, B before and B, A after are
        // all shared, but the first pair differs, so no region is given and the caller must redraw
        // everything.
        if (j == is.size() || key(is[j]) != key(was[i])) return std::nullopt;
        ++j;
    }
    std::vector<QRect> changed;
    const auto add = [&](const PrimitiveMark& m) {
        const QRect r = m.device & canvas;
        if (!r.isEmpty()) changed.push_back(r);
    };
    // The look includes the position, so a primitive that moved is unshared on both sides: its old
    // place is added here and its new place below.
    for (std::size_t i = 0; i < was.size(); ++i) {
        if (!before_shared[i]) add(was[i]);
    }
    for (std::size_t i = 0; i < is.size(); ++i) {
        if (!after_shared[i]) add(is[i]);
    }
    // With nothing changed this is an empty region, which is not the same answer as none.
    return damage_region(changed);
}

QRegion damage_region(const std::vector<QRect>& rects) {
    // A region of many rectangles costs every later union and every clipped fill in proportion
    // to its size: past a few dozen, each is widened to whole cells of a grid, which covers every
    // changed pixel with a region of at most one run per cell row.
    constexpr std::size_t exact_up_to = 64;
    constexpr int cell = 16;
    if (rects.size() <= exact_up_to) {
        QRegion damage;
        for (const QRect& r : rects) damage += r;
        return damage;
    }
    QRect around;
    for (const QRect& r : rects) around |= r;
    // Rounds down to a multiple of 16, also below zero, where % gives a negative remainder: 37
    // becomes 32, and -5 becomes -16.
    const int x0 = around.left() - ((around.left() % cell) + cell) % cell;
    const int y0 = around.top() - ((around.top() % cell) + cell) % cell;
    // The right edge is the last pixel itself, hence the + 1: from x0 = 32 to pixel 80 is 48 / 16
    // + 1 = 4 columns.
    const int columns = (around.right() - x0) / cell + 1;
    const int rows = (around.bottom() - y0) / cell + 1;
    std::vector<std::uint8_t> marked(std::size_t(columns) * std::size_t(rows));
    for (const QRect& r : rects) {
        const int c0 = (r.left() - x0) / cell, c1 = (r.right() - x0) / cell;
        for (int row = (r.top() - y0) / cell; row <= (r.bottom() - y0) / cell; ++row)
            std::fill_n(marked.begin() + std::ptrdiff_t(row) * columns + c0, c1 - c0 + 1, std::uint8_t(1));
    }
    QRegion damage;
    for (int row = 0; row < rows; ++row) {
        const std::uint8_t* line = marked.data() + std::ptrdiff_t(row) * columns;
        std::vector<QRect> runs;
        for (int c = 0; c < columns;) {
            if (!line[c]) {
                ++c;
                continue;
            }
            // Neighbouring marked cells join into one rectangle: cells 0 1 1 0 1 give a run 32
            // pixels wide and one 16 wide.
            const int first = c;
            while (c < columns && line[c]) ++c;
            runs.emplace_back(x0 + first * cell, y0 + row * cell, (c - first) * cell, cell);
        }
        if (runs.empty()) continue;
        QRegion band;
        // setRects needs sorted rectangles that do not overlap; the runs of one row come from left
        // to right with gaps between them.
        band.setRects(runs.data(), int(runs.size()));
        damage += band;
    }
    return damage;
}

}  // namespace platform::ui
