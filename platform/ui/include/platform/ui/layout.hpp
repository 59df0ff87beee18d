#pragma once
// The layout engine: a subset of CSS flexbox and grid over a tree of nodes that the elements
// request each frame.
//
// - Flex rows and columns with wrapping, gaps, justify-content and align-items (baseline
//   alignment lines up the first baselines of a row's items without growing the line), grow,
//   shrink and basis with the freeze loop, and the automatic minimum size of flex items
//   (their min-content size unless they set a minimum or clip overflow).
// - Block boxes stack their children as a column that neither grows nor shrinks them.
// - Grids of n equal columns with rows as tall as their tallest cell.
// - Absolute children against the parent's padding box, with insets in px or %.
// - Leaves are measured by a callback; measurements are cached per node and constraint.
// Sizes are border-box sizes; results are in window coordinates, in floats. The engine keeps
// its nodes' storage from one clear to the next, so a frame shaped like the last one adds its
// nodes without allocating.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

#include "platform/ui/fn.hpp"
#include "platform/ui/geometry.hpp"
#include "platform/ui/style.hpp"

namespace platform::ui {

using LayoutId = std::uint32_t;

// The space a node is laid out in along one axis.
struct AvailableSpace {
    enum class Kind { Definite, MinContent, MaxContent };
    Kind kind = Kind::MaxContent;
    float value = 0;

    static AvailableSpace definite(float v) { return {Kind::Definite, v}; }
    static AvailableSpace min_content() { return {Kind::MinContent, 0}; }
    static AvailableSpace max_content() { return {Kind::MaxContent, 0}; }
    bool is_definite() const { return kind == Kind::Definite; }
    friend bool operator==(const AvailableSpace&, const AvailableSpace&) = default;
};

struct KnownSize {
    std::optional<float> width;
    std::optional<float> height;
    friend bool operator==(const KnownSize&, const KnownSize&) = default;
};

// Measures a leaf's content box: known sizes are already fixed, the available space bounds
// the rest (min-content asks for the narrowest, max-content for the widest form).
using MeasureFn = Fn<Size(KnownSize known, AvailableSpace width, AvailableSpace height)>;
// A leaf's first baseline, from the top of its border box, for its final size.
using BaselineFn = Fn<float(Size size)>;

class LayoutEngine {
public:
    // Forgets every node; ids start again at 0.
    void clear();
    // The pixels of one rem in lengths given in rems.
    void set_rem_size(float px) { rem_size_ = px; }
    // The style must stay alive until the next clear; the children are copied.
    LayoutId add_node(const Style& style, std::span<const LayoutId> children);
    LayoutId add_node(const Style& style, std::initializer_list<LayoutId> children) {
        return add_node(style, std::span<const LayoutId>(children.begin(), children.size()));
    }
    LayoutId add_leaf(const Style& style, MeasureFn measure, BaselineFn baseline = nullptr);

    // Lays out the tree under root in a window of the given size; the root is placed at
    // (0, 0) and fills the size along each axis where its style leaves the size auto. Trees
    // added after a compute can be computed on their own; earlier results stay.
    void compute(LayoutId root, Size window);
    // A node's border box in window coordinates, after compute.
    Bounds bounds(LayoutId id) const;
    std::size_t node_count() const { return used_; }
    // How many leaf measurements ran in the last compute (the rest came from the cache).
    std::size_t measure_calls() const { return measure_calls_; }

private:
    struct CacheEntry {
        KnownSize known;
        AvailableSpace width, height;
        Size result;
    };
    struct Node {
        const Style* style = nullptr;
        std::vector<LayoutId> children;
        MeasureFn measure;
        BaselineFn baseline;
        Point offset;  // relative to the parent's border box
        Size size;
        std::vector<CacheEntry> cache;
    };
    struct Item;

    // The next node, reusing a slot of an earlier frame with its storage.
    Node& next_node(const Style& style);

    std::optional<float> resolve(Length length, float reference) const;
    Size compute_node(LayoutId id, KnownSize known, AvailableSpace aw, AvailableSpace ah,
                      bool perform);
    Size measure_leaf(Node& node, KnownSize known, AvailableSpace aw, AvailableSpace ah);
    Size flex_layout(LayoutId id, KnownSize known, AvailableSpace aw, AvailableSpace ah,
                     bool perform);
    Size grid_layout(LayoutId id, KnownSize known, AvailableSpace aw, AvailableSpace ah,
                     bool perform);
    void place_absolute(LayoutId id);
    void place(LayoutId child, Point offset, Size size);
    void resolve_flexible(std::vector<Item*>& line, float inner_main, float gaps);
    void align_baselines(const std::vector<Item*>& line, float line_top);
    // A relatively positioned box is laid out in flow, then moved by its insets: left (else
    // minus right) and top (else minus bottom), percentages of its parent's content box.
    // Its siblings keep their places.
    Point relative_offset(const Style& s, Size containing) const;
    void absolute_bounds(LayoutId id, Point origin, Size containing);
    // The first baseline of a laid-out node: its own, its first in-flow child's, or its bottom.
    float first_baseline(LayoutId id) const;

    std::vector<Node> nodes_;  // the first used_ are this frame's
    std::size_t used_ = 0;
    std::vector<Bounds> absolute_;
    std::size_t measure_calls_ = 0;
    float rem_size_ = 16;
};

}  // namespace platform::ui
