#version 450
// The monitor pass: the latest frame fitted into the target over the background colour.
// The frame is read with texel fetches and filtered here: bilinear between texel centres,
// edges held. Its bytes are straight colour: each texel is premultiplied before filtering, so
// see-through edges neither brighten nor bleed their hidden colour.
#extension GL_EXT_samplerless_texture_functions : require

#if defined(LUMORA_ENTRY_vs)
void main() {
    // One triangle over the whole target, from the vertex index alone.
    vec2 uv = vec2((gl_VertexIndex << 1) & 2, gl_VertexIndex & 2);
    gl_Position = vec4(uv * 2.0 - 1.0, 0.0, 1.0);
}
#elif defined(LUMORA_ENTRY_fs)
layout(set = 0, binding = 0) uniform texture2D picture;
// rect: the frame's rectangle in target pixels (x, y, width, height); background: sRGB-encoded;
// linear: non-zero when the target holds linear light.
layout(set = 0, binding = 1, std140) uniform Params {
    vec4 rect;
    vec4 background;
    uint linear;
    uint p0;
    uint p1;
    uint p2;
} params;

layout(location = 0) out vec4 out_color;

vec3 to_linear(vec3 c) {
    vec3 low = c / 12.92;
    vec3 high = pow((c + 0.055) / 1.055, vec3(2.4));
    return mix(high, low, lessThanEqual(c, vec3(0.04045)));
}

vec4 premultiplied_at(ivec2 p) {
    vec4 t = texelFetch(picture, p, 0);
    return vec4(t.rgb * t.a, t.a);
}

vec4 smooth_sample(vec2 uv) {
    ivec2 size = textureSize(picture, 0);
    vec2 q = uv * vec2(size) - 0.5;
    vec2 q0 = floor(q);
    vec2 f = q - q0;
    ivec2 last = size - 1;
    ivec2 a = clamp(ivec2(q0), ivec2(0), last);
    ivec2 b = clamp(ivec2(q0) + 1, ivec2(0), last);
    vec4 top = mix(premultiplied_at(a), premultiplied_at(ivec2(b.x, a.y)), f.x);
    vec4 bottom = mix(premultiplied_at(ivec2(a.x, b.y)), premultiplied_at(b), f.x);
    return mix(top, bottom, f.y);
}

void main() {
    vec2 uv = (gl_FragCoord.xy - params.rect.xy) / params.rect.zw;
    vec4 colour = params.background;
    if (all(greaterThanEqual(uv, vec2(0.0))) && all(lessThanEqual(uv, vec2(1.0)))) {
        vec4 c = smooth_sample(uv);
        colour = vec4(c.rgb + params.background.rgb * (1.0 - c.a), 1.0);
    }
    out_color = params.linear != 0u ? vec4(to_linear(colour.rgb), colour.a) : colour;
}
#endif
