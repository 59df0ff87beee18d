#version 460
// A full-frame pass for the benchmark: every texel scaled by a uniform.
#extension GL_EXT_samplerless_texture_functions : require

layout(set = 0, binding = 0) uniform Params { vec4 scale; } p;
layout(set = 0, binding = 1) uniform texture2D ta;

#if defined(LUMORA_ENTRY_vs)
void main() {
    vec2 uv = vec2((gl_VertexIndex << 1) & 2, gl_VertexIndex & 2);
    gl_Position = vec4(uv * 2.0 - 1.0, 0.0, 1.0);
}
#elif defined(LUMORA_ENTRY_fs_scale)
layout(location = 0) out vec4 out_color;
void main() { out_color = texelFetch(ta, ivec2(gl_FragCoord.xy), 0) * p.scale; }
#endif
