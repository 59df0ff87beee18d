// Blend compositing, the twin of raster's composite_layer: the 28 blend modes on straight
// colours, laid onto a premultiplied backdrop.

float screen(float b, float s) { return b + s - b * s; }
float burn(float b, float s) {
    if (b >= 1.0) return 1.0;
    if (s <= 0.0) return 0.0;
    return 1.0 - min((1.0 - b) / s, 1.0);
}
float dodge(float b, float s) {
    if (b <= 0.0) return 0.0;
    if (s >= 1.0) return 1.0;
    return min(b / (1.0 - s), 1.0);
}
float hard(float x, float y) { return y <= 0.5 ? 2.0 * x * y : screen(x, 2.0 * y - 1.0); }

float separable(uint mode, float b, float s) {
    switch (mode) {
        case 3u: return min(b, s);
        case 4u: return b * s;
        case 5u: return burn(b, s);
        case 6u: return max(b + s - 1.0, 0.0);
        case 8u: return max(b, s);
        case 9u: return screen(b, s);
        case 10u: return dodge(b, s);
        case 11u: return b + s;
        case 13u: return hard(s, b);
        case 14u:
            if (s <= 0.5) return 2.0 * b * s + b * b * (1.0 - 2.0 * s);
            return 2.0 * b * (1.0 - s) + sqrt(b) * (2.0 * s - 1.0);
        case 15u: return hard(b, s);
        case 16u: return s <= 0.5 ? burn(b, 2.0 * s) : dodge(b, 2.0 * (s - 0.5));
        case 17u: return clamp(b + 2.0 * s - 1.0, 0.0, 1.0);
        case 18u: return s <= 0.5 ? min(b, 2.0 * s) : max(b, 2.0 * s - 1.0);
        case 19u: return b + s >= LUMORA_HARD_MIX_EDGE ? 1.0 : 0.0;
        case 20u: return abs(b - s);
        case 21u: return b + s - 2.0 * b * s;
        case 22u: return max(b - s, 0.0);
        case 23u:
            if (s <= 0.0) return b <= 0.0 ? 0.0 : 1.0;
            return min(b / s, 1.0);
        default: return s;
    }
}

float lum(vec3 c) { return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b; }
float sat(vec3 c) { return max(max(c.r, c.g), c.b) - min(min(c.r, c.g), c.b); }

vec3 clip_color(vec3 c) {
    float l = lum(c);
    float n = min(min(c.r, c.g), c.b);
    float x = max(max(c.r, c.g), c.b);
    if (n < 0.0 && l - n > 1e-9) c = l + (c - l) * l / (l - n);
    if (x > 1.0 && x - l > 1e-9) c = l + (c - l) * (1.0 - l) / (x - l);
    return c;
}

vec3 set_lum(vec3 c, float l) { return clip_color(c + (l - lum(c))); }

vec3 set_sat(vec3 c, float s) {
    float lo = min(min(c.r, c.g), c.b), hi = max(max(c.r, c.g), c.b);
    if (hi <= lo) return vec3(0.0);
    return (c - lo) * s / (hi - lo);
}

vec3 blend(uint mode, vec3 b, vec3 s) {
    switch (mode) {
        case 7u: return lum(s) < lum(b) ? s : b;
        case 12u: return lum(s) > lum(b) ? s : b;
        case 24u: return set_lum(set_sat(s, sat(b)), lum(b));
        case 25u: return set_lum(set_sat(b, sat(s)), lum(b));
        case 26u: return set_lum(s, lum(b));
        case 27u: return set_lum(b, lum(s));
        default: return vec3(separable(mode, b.r, s.r), separable(mode, b.g, s.g), separable(mode, b.b, s.b));
    }
}

bool keeps_light(uint mode) {
    return mode <= 4u || mode == 8u || mode == 11u || mode == 20u;
}

vec4 composite(vec4 dst, vec4 src, uint mode, ivec2 at) {
    float as = src.a;
    if (as <= 0.0) return dst;
    float k = 1.0;
    if (mode == 2u) {
        if (hash01(at.x, at.y, LUMORA_DISSOLVE_SEED) >= as) return dst;
        k = 1.0 / as;
        as = 1.0;
    }
    float ab = dst.a;
    if (mode <= 2u || mode > 27u || ab <= 0.0)
        return vec4(src.rgb * k + dst.rgb * (1.0 - as), as + ab * (1.0 - as));
    vec3 cs = src.rgb / max(as, 1e-12);
    vec3 bs = cs, bb = dst.rgb / ab;
    if (!keeps_light(mode)) {
        bs = clamp(bs, 0.0, 1.0);
        bb = clamp(bb, 0.0, 1.0);
    }
    vec3 b = blend(mode, bb, bs);
    return vec4(as * (1.0 - ab) * cs + (1.0 - as) * dst.rgb + as * ab * b, as + ab - as * ab);
}
