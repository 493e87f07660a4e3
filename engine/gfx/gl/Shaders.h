/*
 * Holds the GLSL source of each pass as string constants, with a vertex stage handing its results
 * to its fragment stage through v_ variables of the same name. The sun's depth pass and the mesh
 * pass work as a pair: both place vertices with u_LightViewProjection, and the mesh fragment stage
 * compares its own light-space depth with the map. They also share the attribute locations for
 * position and model matrix, so a change to one layout must be made in the other. Mesh, overlay
 * and particle colours leave premultiplied by alpha, which the blending has to match.
 */
#pragma once
// Every shader of the GL renderer. Sources carry no #version line: the renderer puts the desktop
// (GLSL 3.30 core) or the phone/web (GLSL ES 3.00) header in front, and the code sticks to what
// both languages share.
//
// Colours arrive in display (sRGB) space; lighting converts them to linear and back.
namespace Engine::Shaders {

// GLSL accepts only white space and comments before #version, so the header must come first, with
// defines such as SHADOW_TAPS after it and before the shader body. The newline ends the directive;
// without it the next piece of source would run into the same line.
constexpr const char* DESKTOP_HEADER = "#version 330 core\n";
// The precision lines must come ahead of the shader bodies, which declare none themselves. GLSL ES
// gives fragment shaders no default precision for float or sampler2DShadow, so the mesh fragment
// stage would not compile without them. Int and sampler2D do have defaults there, but lower ones,
// and these lines raise them. The adjacent literals join into one string, so each line needs its
// own newline.
constexpr const char* ES_HEADER = "#version 300 es\n"
                                  "precision highp float;\n"
                                  "precision highp int;\n"
                                  "precision highp sampler2D;\n"
                                  "precision highp sampler2DShadow;\n";

// Lit, unlit and transparent meshes, instanced: one model matrix and colour per instance. The
// renderer defines SHADOW_TAPS (1 or 4) and EFFECTS (0 or 1) for its quality tier.
constexpr const char* MESH_VERTEX = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec4 a_Model0;
layout(location = 3) in vec4 a_Model1;
layout(location = 4) in vec4 a_Model2;
layout(location = 5) in vec4 a_Model3;
layout(location = 6) in vec4 a_Color;

uniform mat4 u_ViewProjection;
uniform mat4 u_LightViewProjection;
uniform vec3 u_LightDirection;
uniform float u_NormalOffset;

out vec3 v_WorldPosition;
out vec3 v_Normal;
out vec4 v_Color;
out vec4 v_ShadowPosition;

void main() {
    mat4 model = mat4(a_Model0, a_Model1, a_Model2, a_Model3);
    vec4 world = model * vec4(a_Position, 1.0);
    // Inverse-transpose of a turn-and-scale matrix without inverting: divide by the squared scale.
    mat3 m = mat3(model);
    vec3 squaredScale = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vec3 normal = normalize(m * (a_Normal / max(squaredScale, vec3(1e-8))));
    v_WorldPosition = world.xyz;
    v_Normal = normal;
    v_Color = a_Color;
    // Looking the shadow up a little off the surface keeps a face from shadowing itself; a face
    // the sun grazes needs the most, one it faces square on none.
    float facing = clamp(dot(normal, -u_LightDirection), 0.0, 1.0);
    float offset = u_NormalOffset * sqrt(1.0 - facing * facing);
    v_ShadowPosition = u_LightViewProjection * vec4(world.xyz + normal * offset, 1.0);
    gl_Position = u_ViewProjection * world;
}
)";

// Lighting and fog are worked out in linear space, and the colour is multiplied by alpha only
// after conversion back. Sunlit returns 1 for lit, 0 for shadowed, and counts points outside the
// map as lit. For a cosine of 0.5 the slope is about 1.73; with four taps and softness 1 the reach
// is 2, so the depth is lowered by about 3.96 texel depths. Clamping the cosine at 0.1 caps the
// slope near 9.95 and avoids dividing by zero. Fog is squared: halfway from start to end it mixes
// in 0.25. An end not beyond the start turns it off.
constexpr const char* MESH_FRAGMENT = R"(
in vec3 v_WorldPosition;
in vec3 v_Normal;
in vec4 v_Color;
in vec4 v_ShadowPosition;

uniform int u_Unlit;
uniform vec3 u_LightDirection; // unit, the way light travels
uniform vec3 u_LightColor;     // linear, times intensity
uniform vec3 u_AmbientSky;     // linear, times intensity
uniform vec3 u_AmbientGround;
uniform vec3 u_CameraPosition;
uniform int u_ShadowsOn;
uniform sampler2DShadow u_ShadowMap;
uniform vec2 u_ShadowTexel;
uniform float u_ShadowDepthTexel; // how far one shadow-map texel reaches in the map's depth range
uniform float u_ShadowSoftness;
uniform float u_ShadowStrength;
uniform vec3 u_FogColor; // linear
uniform vec2 u_Fog;      // start, end

out vec4 o_Color;

#if SHADOW_TAPS == 4
// A square of four filtered comparisons, each itself over 2x2 texels: as soft as a twelve-tap
// disc of the same radius, at a third of the lookups.
const vec2 TAPS[4] = vec2[4](vec2(-0.5, -0.5), vec2(0.5, -0.5), vec2(-0.5, 0.5), vec2(0.5, 0.5));
#endif

// cosine: of the angle between the surface, turned to the viewer, and the way to the sun.
float Sunlit(float cosine) {
    if (u_ShadowsOn == 0)
        return 1.0;
    vec3 p = v_ShadowPosition.xyz / v_ShadowPosition.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0)
        return 1.0;
    // Slope-scaled bias: across the texels a lookup reads, a surface the sun grazes climbs in
    // depth by the tangent of that angle per texel; comparing below that climb keeps flat
    // ground under a low sun free of bands.
    float c = clamp(cosine, 0.1, 1.0);
    float slope = sqrt(1.0 - c * c) / c;
#if SHADOW_TAPS == 1
    float reach = 1.0;
#else
    float reach = 1.0 + u_ShadowSoftness;
#endif
    float depth = p.z - u_ShadowDepthTexel * (0.5 + reach * slope);
#if SHADOW_TAPS == 1
    return texture(u_ShadowMap, vec3(p.xy, depth));
#else
    // Each tap is itself a 2x2 filtered comparison, so a few taps give a soft edge.
    float sum = 0.0;
    for (int i = 0; i < SHADOW_TAPS; ++i)
        sum += texture(u_ShadowMap, vec3(p.xy + TAPS[i] * u_ShadowTexel * u_ShadowSoftness, depth));
    return sum / float(SHADOW_TAPS);
#endif
}

void main() {
    vec3 albedo = pow(v_Color.rgb, vec3(2.2));
    vec3 color = albedo;
    if (u_Unlit == 0) {
        vec3 n = normalize(v_Normal);
        if (!gl_FrontFacing)
            n = -n;
        vec3 toLight = -u_LightDirection;
        vec3 toEye = normalize(u_CameraPosition - v_WorldPosition);
        float cosine = dot(n, toLight);
        float sun = mix(1.0, Sunlit(cosine), u_ShadowStrength);
        // A touch of wrap keeps faces turned just past the light from going flat.
        float diffuse = clamp((cosine + 0.1) / 1.1, 0.0, 1.0);
        vec3 sky = mix(u_AmbientGround, u_AmbientSky, n.y * 0.5 + 0.5);
#if EFFECTS
        float sheen = pow(max(dot(n, normalize(toLight + toEye)), 0.0), 48.0) * 0.1;
        float rim = pow(1.0 - max(dot(n, toEye), 0.0), 4.0) * 0.25;
        color = albedo * (sky * (1.0 + rim) + u_LightColor * diffuse * sun) + u_LightColor * sheen * sun;
#else
        color = albedo * (sky + u_LightColor * diffuse * sun);
#endif
    }
    if (u_Fog.y > u_Fog.x) {
        float fog = clamp((distance(v_WorldPosition, u_CameraPosition) - u_Fog.x) / (u_Fog.y - u_Fog.x), 0.0, 1.0);
        color = mix(color, u_FogColor, fog * fog);
    }
    color = pow(clamp(color, 0.0, 1.0), vec3(1.0 / 2.2));
    o_Color = vec4(color * v_Color.a, v_Color.a);
}
)";

// Depth only, from the sun.
constexpr const char* SHADOW_VERTEX = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec4 a_Model0;
layout(location = 3) in vec4 a_Model1;
layout(location = 4) in vec4 a_Model2;
layout(location = 5) in vec4 a_Model3;

uniform mat4 u_LightViewProjection;

void main() {
    gl_Position = u_LightViewProjection * mat4(a_Model0, a_Model1, a_Model2, a_Model3) * vec4(a_Position, 1.0);
}
)";

// Empty because the depth test hardware writes the depth from gl_Position and the pass has no
// colour to output. The stage still has to exist, since OpenGL ES refuses to link a drawing
// program that lacks a fragment shader.
constexpr const char* SHADOW_FRAGMENT = R"(
void main() {
}
)";

// The sky gradient behind everything: one triangle covering the screen at the far plane.
constexpr const char* BACKGROUND_VERTEX = R"(
out float v_Height;

void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    v_Height = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0); // on the far plane: behind everything
}
)";

constexpr const char* BACKGROUND_FRAGMENT = R"(
in float v_Height;

uniform vec3 u_Top;
uniform vec3 u_Bottom;

out vec4 o_Color;

void main() {
    vec3 color = mix(u_Bottom, u_Top, smoothstep(0.0, 1.0, v_Height));
    // A little noise hides the bands a smooth gradient shows in 8 bits.
    float noise = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    o_Color = vec4(color + (noise - 0.5) / 255.0, 1.0);
}
)";

// Screen UI, world sprites and text: textured quads built on the CPU. Sprite pages are
// premultiplied; glyphs are distance fields (0.5 on the outline).
constexpr const char* OVERLAY_VERTEX = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec4 a_TexCoord; // xy: in the texture, zw: across the quad (0..1)
layout(location = 2) in vec4 a_Color;
layout(location = 3) in vec4 a_OutlineColor;
layout(location = 4) in vec4 a_Clip;     // pixels: x min, y min, x max, y max
layout(location = 5) in vec4 a_Params;   // x: 0 sprite, 1 glyph; y: fill method; z: fill amount; w: outline

uniform mat4 u_Matrix;

out vec4 v_TexCoord;
out vec4 v_Color;
out vec4 v_OutlineColor;
out vec4 v_Clip;
out vec4 v_Params;

void main() {
    v_TexCoord = a_TexCoord;
    v_Color = a_Color;
    v_OutlineColor = a_OutlineColor;
    v_Clip = a_Clip;
    v_Params = a_Params;
    gl_Position = u_Matrix * vec4(a_Position, 1.0);
}
)";

// Glyph edges are smoothed around distance 0.5, and an outline of 0.2 moves the outer edge to 0.3.
// The fill replaces the outline under it, so a translucent glyph does not show its outline colour
// through. Scaling all four channels by coverage is right only because the colours are
// premultiplied. The radial fill measures its turn from the positive w axis towards positive z:
// the point (0.5, 0) from the centre gives 0.25, and (-0.5, 0) gives 0.75. A full radial fill
// skips Keep, which would otherwise leave a faint seam where the turn wraps from 1 to 0.
constexpr const char* OVERLAY_FRAGMENT = R"(
in vec4 v_TexCoord;
in vec4 v_Color;
in vec4 v_OutlineColor;
in vec4 v_Clip;
in vec4 v_Params;

uniform sampler2D u_Sprite;
uniform sampler2D u_Glyphs;

out vec4 o_Color;

const float TAU = 6.28318530718;

// How much of the pixel lies on the kept side of a fill edge, smoothed over one pixel.
float Keep(float value, float amount) {
    float w = max(fwidth(value), 1e-5);
    return clamp((amount - value) / w + 0.5, 0.0, 1.0);
}

void main() {
    if (gl_FragCoord.x < v_Clip.x || gl_FragCoord.y < v_Clip.y || gl_FragCoord.x > v_Clip.z ||
        gl_FragCoord.y > v_Clip.w)
        discard;
    vec4 tint = vec4(v_Color.rgb * v_Color.a, v_Color.a);
    vec4 color;
    if (v_Params.x < 0.5) {
        color = texture(u_Sprite, v_TexCoord.xy) * tint;
    } else {
        float d = texture(u_Glyphs, v_TexCoord.xy).r;
        float w = clamp(fwidth(d) * 0.75, 1e-4, 0.25);
        float fill = smoothstep(0.5 - w, 0.5 + w, d);
        if (v_Params.w > 0.0) {
            float edge = smoothstep(0.5 - v_Params.w - w, 0.5 - v_Params.w + w, d);
            vec4 outline = vec4(v_OutlineColor.rgb * v_OutlineColor.a, v_OutlineColor.a);
            color = mix(outline * edge, tint, fill);
        } else {
            color = tint * fill;
        }
    }
    int method = int(v_Params.y + 0.5);
    if (method == 1) {
        color *= Keep(v_TexCoord.z, v_Params.z);
    } else if (method == 2) {
        color *= Keep(v_TexCoord.w, v_Params.z);
    } else if (method == 3) {
        vec2 p = v_TexCoord.zw - 0.5;
        float turn = fract(atan(p.x, p.y) / TAU + 1.0);
        color *= v_Params.z >= 1.0 ? 1.0 : Keep(turn, v_Params.z);
    }
    o_Color = color;
}
)";

// Camera-facing particles, instanced.
constexpr const char* PARTICLE_VERTEX = R"(
layout(location = 0) in vec2 a_Corner;     // -0.5..0.5
layout(location = 1) in vec4 a_Placement;  // xyz: centre, w: size
layout(location = 2) in vec4 a_Color;
layout(location = 3) in vec4 a_TexRect;    // u0, v0 (top), u1, v1 (bottom)
layout(location = 4) in vec2 a_Spin;       // x: rotation in radians, y: 1 when additive

uniform mat4 u_ViewProjection;
uniform vec3 u_CameraRight;
uniform vec3 u_CameraUp;

out vec2 v_TexCoord;
out vec4 v_Color;
out float v_Additive;

void main() {
    float c = cos(a_Spin.x), s = sin(a_Spin.x);
    vec2 corner = vec2(c * a_Corner.x - s * a_Corner.y, s * a_Corner.x + c * a_Corner.y) * a_Placement.w;
    vec3 world = a_Placement.xyz + u_CameraRight * corner.x + u_CameraUp * corner.y;
    v_TexCoord = vec2(mix(a_TexRect.x, a_TexRect.z, a_Corner.x + 0.5), mix(a_TexRect.w, a_TexRect.y, a_Corner.y + 0.5));
    v_Color = a_Color;
    v_Additive = a_Spin.y;
    gl_Position = u_ViewProjection * vec4(world, 1.0);
}
)";

// The texel is multiplied by the tint's alpha but not by its own, so the sprite page must already
// be premultiplied. With premultiplied blending, a white texel tinted red 0.8 at alpha 0.5 gives
// red 0.4; a normal particle also hides half of what lies behind it, while an additive one hides
// nothing. Because the choice is made in the output alpha, both kinds can share a draw call and
// one blend state.
constexpr const char* PARTICLE_FRAGMENT = R"(
in vec2 v_TexCoord;
in vec4 v_Color;
in float v_Additive;

uniform sampler2D u_Sprite;

out vec4 o_Color;

void main() {
    vec4 color = texture(u_Sprite, v_TexCoord) * vec4(v_Color.rgb * v_Color.a, v_Color.a);
    // Premultiplied colour with no alpha adds light instead of covering.
    o_Color = vec4(color.rgb, v_Additive > 0.5 ? 0.0 : color.a);
}
)";

// The multisampled picture averaged into the window, over the sky's screen-covering triangle: each
// sample weighs the same, as a resolving framebuffer blit does. Desktop GL only (GLSL ES 3.00 has no
// multisampled samplers); the renderer defines SAMPLES.
constexpr const char* RESOLVE_FRAGMENT = R"(
uniform sampler2DMS u_Scene;

out vec4 o_Color;

void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < SAMPLES; ++i)
        sum += texelFetch(u_Scene, pixel, i);
    o_Color = sum * (1.0 / float(SAMPLES));
}
)";

} // namespace Engine::Shaders
