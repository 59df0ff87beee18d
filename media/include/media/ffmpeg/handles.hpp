/*
 * Pairs four FFmpeg object types with stateless deleters, so that a unique_ptr owns each object
 * alone and calls its deleter only when not null.
 */
#pragma once
// Owning handles of FFmpeg's codec objects.

#include <memory>

// Declared outside the namespace because FFmpeg's C headers define them globally; inside it they
// would be different types.
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace media::ffmpeg {

struct CodecContextFree {
    void operator()(AVCodecContext* c) const;
};
struct FrameFree {
    void operator()(AVFrame* f) const;
};
struct PacketFree {
    void operator()(AVPacket* p) const;
};
struct SwrFree {
    void operator()(SwrContext* s) const;
};

using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using SwrPtr = std::unique_ptr<SwrContext, SwrFree>;

}  // namespace media::ffmpeg
