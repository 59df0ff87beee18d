#pragma once
// The compact JSON text of frame descriptions, layer sources and layer effects that the render
// cache keys hash. The text is only ever streamed into a sink (the hasher, or a test's
// capture): it is never gathered, stored or shown.
//
// No white space; members in the records' field order, every field written (an absent value as
// null) except a mask vertex's tangents whose components both equal zero and the feather of a
// wipe or iris transition equal to zero; unions as objects whose first member is "kind";
// enumerations by name; single- and double-precision numbers in their shortest exact form
// (plain from 1e-6 / 1e-5 up to below 1e13 / 1e16, else like 1.5e+13 or 1e-7; 0.0 and -0.0;
// null when not finite); 32-byte ids as arrays of 32 integers.

#include <concepts>
#include <string_view>

#include "compositor/frame_description.hpp"

namespace compositor {

// Anything that takes bytes through update(std::string_view): base::Blake3, a test's capture.
template <class Sink>
concept ByteSink = requires(Sink& sink, std::string_view bytes) {
    sink.update(bytes);
};

namespace detail {

struct SinkRef {
    void* sink;
    void (*update)(void*, std::string_view);
};

template <ByteSink Sink>
SinkRef sink_ref(Sink& sink) {
    return {&sink, [](void* s, std::string_view bytes) { static_cast<Sink*>(s)->update(bytes); }};
}

void write_frame_key(const FrameDescription& description, SinkRef sink);
void write_layer_source(const LayerSource& source, SinkRef sink);
void write_layer_effect(const raster::LayerEffect& effect, SinkRef sink);

}  // namespace detail

// The text of a whole description.
template <ByteSink Sink>
void write_frame_key(const FrameDescription& description, Sink& sink) {
    detail::write_frame_key(description, detail::sink_ref(sink));
}

// The text of one source, byte for byte the value of "source" inside a description.
template <ByteSink Sink>
void write_layer_source(const LayerSource& source, Sink& sink) {
    detail::write_layer_source(source, detail::sink_ref(sink));
}

// The text of one effect, as it stands inside a sample's "effects".
template <ByteSink Sink>
void write_layer_effect(const raster::LayerEffect& effect, Sink& sink) {
    detail::write_layer_effect(effect, detail::sink_ref(sink));
}

}  // namespace compositor
