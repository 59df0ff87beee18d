#version 450
// One running-sum box pass along rows or columns with edges held: each invocation produces one
// segment of one line.
#extension GL_EXT_samplerless_texture_functions : require

layout(set = 0, binding = 0, std140) uniform BoxParams {
    uint radius;
    uint horizontal;
    uint segment;
    uint pad;
} bp;
layout(set = 0, binding = 1) uniform texture2D src;
layout(set = 0, binding = 2, rgba16f) uniform writeonly image2D dst;
layout(local_size_x = 64) in;

ivec2 coord(int along, int across) {
    return bp.horizontal != 0u ? ivec2(along, across) : ivec2(across, along);
}

void main() {
    ivec2 size = textureSize(src, 0);
    bool h = bp.horizontal != 0u;
    int n = h ? size.x : size.y;
    int lines = h ? size.y : size.x;
    int seg = int(bp.segment);
    int segments = (n + seg - 1) / seg;
    uint index = gl_GlobalInvocationID.x + gl_GlobalInvocationID.y * gl_NumWorkGroups.x * 64u;
    int line = int(index / uint(segments));
    if (line >= lines) return;
    int start = int(index % uint(segments)) * seg;
    int end = min(start + seg, n);
    // every sum below stays within 32 bits for any radius the parameters hold
    int r = int(min(bp.radius, 1073741823u));
    float inv = 1.0 / (2.0 * float(r) + 1.0);
    // the first window, start - r .. start + r: the taps before the line read its first texel,
    // those past it its last, so a wide window costs no more reads than the line has
    int first = max(start - r, 0);
    int last = min(start + r, n - 1);
    vec4 acc = float(first - (start - r)) * texelFetch(src, coord(0, line), 0);
    for (int k = first; k <= last; ++k) acc += texelFetch(src, coord(k, line), 0);
    acc += float(start + r - last) * texelFetch(src, coord(n - 1, line), 0);
    for (int x = start; x < end; ++x) {
        imageStore(dst, coord(x, line), inv * acc);
        acc += texelFetch(src, coord(clamp(x + r + 1, 0, n - 1), line), 0) -
               texelFetch(src, coord(clamp(x - r, 0, n - 1), line), 0);
    }
}
