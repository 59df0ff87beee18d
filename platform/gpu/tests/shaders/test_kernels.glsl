#version 460
// Kernels for the interface's tests: out = in * scale + bias, per channel.
#extension GL_EXT_samplerless_texture_functions : require

layout(set = 0, binding = 0) uniform Params {
    vec4 scale;
    vec4 bias;
} p;
layout(set = 0, binding = 1) uniform texture2D ta;

#if defined(LUMORA_ENTRY_vs)
void main() {
    // A triangle that covers the whole target, from the vertex index alone.
    vec2 uv = vec2((gl_VertexIndex << 1) & 2, gl_VertexIndex & 2);
    gl_Position = vec4(uv * 2.0 - 1.0, 0.0, 1.0);
}
#elif defined(LUMORA_ENTRY_fs_scale)
layout(location = 0) out vec4 out_color;
void main() {
    out_color = texelFetch(ta, ivec2(gl_FragCoord.xy), 0) * p.scale + p.bias;
}
#elif defined(LUMORA_ENTRY_fs_table)
layout(set = 0, binding = 2, std430) readonly buffer Table { float v[]; } table;
layout(location = 0) out vec4 out_color;
void main() {
    // Each pixel adds the table entry of its column.
    out_color = texelFetch(ta, ivec2(gl_FragCoord.xy), 0) + table.v[int(gl_FragCoord.x)];
}
#elif defined(LUMORA_ENTRY_cs_scale)
layout(set = 0, binding = 2, rgba16f) uniform writeonly image2D target;
layout(local_size_x = 8, local_size_y = 8) in;
void main() {
    ivec2 at = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(at, imageSize(target)))) return;
    imageStore(target, at, texelFetch(ta, at, 0) * p.scale + p.bias);
}
#endif
