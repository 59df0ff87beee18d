// Bindings and helpers every compositor entry shares. Textures are read with texelFetch only;
// filtering is done here by hand, so results do not depend on sampler state.

#include "raster/blend_constants.h"

layout(set = 0, binding = 0, std140) uniform Params { vec4 v[16]; } p;
layout(set = 0, binding = 1) uniform texture2D ta;
layout(set = 0, binding = 2) uniform texture2D tb;
layout(set = 0, binding = 3) uniform texture2D tc;
layout(set = 0, binding = 4, std430) readonly buffer Table { float table[]; };

layout(location = 0) out vec4 out_color;

ivec2 pixel() { return ivec2(floor(gl_FragCoord.xy)); }

ivec2 dims(texture2D t) { return textureSize(t, 0); }

// Transparent black outside the texture: texelFetch there is undefined.
vec4 load(texture2D t, int x, int y) {
    ivec2 d = textureSize(t, 0);
    if (x < 0 || y < 0 || x >= d.x || y >= d.y) return vec4(0.0);
    return texelFetch(t, ivec2(x, y), 0);
}

// The texel at (x, y) with edges held.
vec4 load_clamped(texture2D t, int x, int y) {
    ivec2 d = textureSize(t, 0);
    return texelFetch(t, clamp(ivec2(x, y), ivec2(0), d - 1), 0);
}

// Out-of-range float-to-int conversion is undefined: clamp first.
int to_index(float v) { return int(clamp(v, -4.0, 1.0e7)); }

// Bilinear between pixel centres, transparent outside.
vec4 bilinear(texture2D t, float x, float y) {
    float fx0 = x - 0.5, fy0 = y - 0.5;
    float x0 = floor(fx0), y0 = floor(fy0);
    float fx = fx0 - x0, fy = fy0 - y0;
    int ix = to_index(x0), iy = to_index(y0);
    vec4 a = load(t, ix, iy), b = load(t, ix + 1, iy);
    vec4 c = load(t, ix, iy + 1), d = load(t, ix + 1, iy + 1);
    vec4 top = a + (b - a) * fx;
    vec4 bottom = c + (d - c) * fx;
    return top + (bottom - top) * fy;
}

// Bilinear on pixel indices with edges held.
vec4 bilinear_held(texture2D t, float x, float y) {
    ivec2 d = textureSize(t, 0);
    float cx = clamp(x, 0.0, float(d.x - 1)), cy = clamp(y, 0.0, float(d.y - 1));
    float x0 = floor(cx), y0 = floor(cy);
    int ix0 = int(x0), iy0 = int(y0);
    int ix1 = min(ix0 + 1, d.x - 1), iy1 = min(iy0 + 1, d.y - 1);
    float tx = cx - x0, ty = cy - y0;
    vec4 a = texelFetch(t, ivec2(ix0, iy0), 0), b = texelFetch(t, ivec2(ix1, iy0), 0);
    vec4 c = texelFetch(t, ivec2(ix0, iy1), 0), e = texelFetch(t, ivec2(ix1, iy1), 0);
    vec4 top = a + (b - a) * tx;
    vec4 bottom = c + (e - c) * tx;
    return top + (bottom - top) * ty;
}

float to_srgb1(float u) { return u <= 0.0031308 ? 12.92 * u : 1.055 * pow(u, 1.0 / 2.4) - 0.055; }
vec3 to_srgb(vec3 c) { return vec3(to_srgb1(c.r), to_srgb1(c.g), to_srgb1(c.b)); }
float to_linear1(float u) { return u <= 0.04045 ? u / 12.92 : pow((u + 0.055) / 1.055, 2.4); }
vec3 to_linear(vec3 c) { return vec3(to_linear1(c.r), to_linear1(c.g), to_linear1(c.b)); }

float luma709(vec3 c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

float step_smooth(float e0, float e1, float x) {
    if (e1 <= e0) return x >= e0 ? 1.0 : 0.0;
    float t = clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// The position hash the processor shares (raster/hash01.hpp), in wrapping 32-bit arithmetic.
float hash01(int x, int y, uint seed) {
    uint h = (uint(x) * 0x9E3779B1u) ^ (uint(y) * 0x85EBCA77u) ^ (seed * 0xC2B2AE3Du);
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return float(h >> 8) * (1.0 / 16777216.0);
}

vec4 over(vec4 dst, vec4 src) { return src + dst * (1.0 - src.a); }

// u + (w - u) t, the processor's form of a linear mix.
vec4 lerp(vec4 u, vec4 w, float t) { return u + (w - u) * t; }
