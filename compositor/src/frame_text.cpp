/*
 * Writes a frame description as structured text that serves as its key, so a changed name, order
 * or omission here changes the keys. A description writes its layers, a layer its samples and
 * matte, and a sample its source, masks and effects. Compositions, transitions and mattes lead
 * back into the same functions, so nesting is followed to its full depth. Each Object closes when
 * its scope ends, which is why inner objects are scoped or declared last.
 */
#include "compositor/frame_text.hpp"

#include "text_writer.hpp"

namespace compositor {
namespace {

using Object = TextWriter::Object;

// Declared ahead because write_source calls it for nested compositions and transitions, while it
// reaches write_source itself through the layers.
void write_description(TextWriter& w, const FrameDescription& d);

// Zero in both components (-0.0 included; NaN is not zero).
bool is_zero(const raster::Point2d& p) {
    return p[0] == 0 && p[1] == 0;
}

void write_mask(TextWriter& w, const raster::FrameMask& m) {
    Object o(w);
    {
        // Scoped so that the path object is closed before the mask's next member is written.
        Object path(o.key("path"));
        path.member("closed", m.path.closed);
        path.key("vertices")
            .records(m.path.vertices, [](TextWriter& v, const raster::MaskVertex& vertex) {
                Object vo(v);
                vo.member("point", vertex.point);
                // Zero tangents are left out, so a corner vertex writes its point alone, and 0.0
                // and -0.0 give the same text. A tangent with a NaN component is written.
                if (!is_zero(vertex.in_tangent)) vo.member("in_tangent", vertex.in_tangent);
                if (!is_zero(vertex.out_tangent)) vo.member("out_tangent", vertex.out_tangent);
            });
    }
    o.member("mode", raster::mask_mode_name(m.mode));
    o.member("inverted", m.inverted);
    o.member("feather", m.feather);
    o.member("opacity", m.opacity);
    o.member("expansion", m.expansion);
}

void write_text(TextWriter& w, const raster::LayerText& t) {
    Object o(w);
    o.member("text", t.text);
    o.member("family", t.family);
    o.member("weight", t.weight);
    o.member("italic", t.italic);
    o.member("size", t.size);
    o.member("tracking", t.tracking);
    o.member("leading", t.leading);
    o.member("align", raster::text_align_name(t.align));
    o.member("box_width", t.box_width);
    o.member("fill", t.fill);
    // Writes a colour and a number as one two-element array, [colour,number], for the outline's
    // width and the background's margin.
    const auto pair = [&](std::string_view name, const auto& colour, float number) {
        TextWriter& v = o.key(name);
        v.raw('[');
        v.value(colour);
        v.raw(',');
        v.value(number);
        v.raw(']');
    };
    // The member is present either way: without an outline an empty optional is written in its
    // place. The float type there only gives the optional something to hold.
    if (t.outline)
        pair("outline", t.outline->color, t.outline->width);
    else
        o.member("outline", std::optional<float>());
    if (t.background)
        pair("background", t.background->color, t.background->margin);
    else
        o.member("background", std::optional<float>());
    o.member("visible_chars", t.visible_chars);
}

void write_transition(TextWriter& w, const Transition& transition) {
    Object o(w);
    o.member("kind", raster::transition_kind_name(transition));
    const auto feather = [&](double f) {
        // A zero feather is omitted, so a wipe with feather 0 has just its kind and angle. NaN
        // compares unequal to 0 and is therefore written.
        if (f != 0) o.member("feather", f);  // NaN is written
    };
    // Kinds with settings add them after the name. A kind that matches no branch writes its name
    // alone, so a new kind with settings needs a branch here, or two different settings would
    // share a key.
    std::visit(
        [&](const auto& t) {
            using T = std::decay_t<decltype(t)>;
            if constexpr (std::is_same_v<T, raster::DipToColorTransition>) {
                Object c(o.key("color"));
                c.member("r", t.color[0]);
                c.member("g", t.color[1]);
                c.member("b", t.color[2]);
                c.member("a", t.color[3]);
            } else if constexpr (std::is_same_v<T, raster::WipeTransition>) {
                o.member("angle", t.angle);
                feather(t.feather);
            } else if constexpr (std::is_same_v<T, raster::PushTransition> ||
                                 std::is_same_v<T, raster::SlideTransition>) {
                o.member("direction", raster::transition_direction_name(t.direction));
            } else if constexpr (std::is_same_v<T, raster::IrisTransition>) {
                feather(t.feather);
            }
        },
        transition);
}

void write_source(TextWriter& w, const LayerSource& source) {
    Object o(w);
    std::visit(
        [&](const auto& s) {
            using T = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<T, NoneSource>) {
                o.member("kind", "none");
            } else if constexpr (std::is_same_v<T, SolidSource>) {
                o.member("kind", "solid");
                o.member("width", s.width);
                o.member("height", s.height);
                o.member("color", s.color);
            } else if constexpr (std::is_same_v<T, PixelsSource>) {
                o.member("kind", "pixels");
                // The picture is identified by its key; its samples are not written, so the key
                // has to stand for the content.
                o.member("id", s.picture.key());
                o.member("width", s.width);
                o.member("height", s.height);
            } else if constexpr (std::is_same_v<T, ShapesSource>) {
                o.member("kind", "shapes");
                o.member("id", s.id);
                o.member("viewport", s.viewport);
                o.member("scale", s.scale);
            } else if constexpr (std::is_same_v<T, TextSource>) {
                o.member("kind", "text");
                // The text, like the nested descriptions below, is held through a pointer and
                // dereferenced without a check, so it must be set.
                write_text(o.key("text"), *s.text);
                o.member("scale", s.scale);
            } else if constexpr (std::is_same_v<T, CompSource>) {
                o.member("kind", "comp");
                write_description(o.key("comp"), *s.comp);
            } else {
                // Makes a newly added source type fail to compile until it gets its own branch,
                // instead of being written as a transition.
                static_assert(std::is_same_v<T, TransitionSource>);
                o.member("kind", "transition");
                write_transition(o.key("transition"), s.transition);
                o.member("progress", s.progress);
                write_description(o.key("from"), *s.from);
                write_description(o.key("to"), *s.to);
            }
        },
        source);
}

void write_sample(TextWriter& w, const LayerSample& s) {
    Object o(w);
    write_source(o.key("source"), s.source);
    o.member("matrix", s.matrix);
    o.member("opacity", s.opacity);
    o.key("masks").records(s.masks, write_mask);
    o.key("effects").records(s.effects, write_effect);
}

void write_layer(TextWriter& w, const FrameLayer& layer) {
    Object o(w);
    o.member("blend", raster::blend_mode_name(layer.blend));
    o.member("adjustment", layer.adjustment);
    o.key("samples").records(layer.samples, write_sample);
    if (!layer.matte) {
        // A layer without a matte still writes the member, as an empty optional, and returns
        // before the pointer is followed.
        o.member("matte", std::optional<float>());
        return;
    }
    Object matte(o.key("matte"));
    matte.member("mode", raster::matte_mode_name((*layer.matte)->mode));
    // The matte's layer is written in full by the same function, so a matte may have a matte of
    // its own. The matte object closes before the outer one, because locals are destroyed in
    // reverse order.
    write_layer(matte.key("layer"), (*layer.matte)->layer);
}

void write_description(TextWriter& w, const FrameDescription& d) {
    Object o(w);
    o.member("width", d.width);
    o.member("height", d.height);
    o.member("background", d.background);
    o.key("layers").records(d.layers, write_layer);
}

}  // namespace

namespace detail {

void write_frame_key(const FrameDescription& description, SinkRef sink) {
    TextWriter w(sink);
    write_description(w, description);
}

void write_layer_source(const LayerSource& source, SinkRef sink) {
    TextWriter w(sink);
    write_source(w, source);
}

}  // namespace detail
}  // namespace compositor
