/*
 * Holds the GLSL bodies of four vertex and fragment pairs and puts a dialect's header in front of
 * the one asked for. The bodies have no version line, so they compile only once ShaderSource has
 * joined the two. Within a pair, each `v_` output of the vertex stage feeds the fragment input of
 * the same name, so both sides must change together.
 */
#include "platform/render/gl/shaders.h"

namespace ps::gl {

namespace {

// Lambert light with a sky/ground ambient, a soft highlight and a faint rim: plastic toys.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_model0;
layout(location = 3) in vec4 a_model1;
layout(location = 4) in vec4 a_model2;
layout(location = 5) in vec4 a_model3;
layout(location = 6) in vec3 a_normal0;
layout(location = 7) in vec3 a_normal1;
layout(location = 8) in vec3 a_normal2;
layout(location = 9) in vec4 a_color;
layout(location = 10) in float a_emission;
uniform mat4 u_viewProjection;
out vec3 v_normal;
out vec3 v_world;
out vec4 v_color;
out float v_emission;
void main() {
    mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
    vec4 world = model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = mat3(a_normal0, a_normal1, a_normal2) * a_normal;
    v_color = a_color;
    v_emission = a_emission;
    gl_Position = u_viewProjection * world;
}
)";

// Interpolation shortens the normal, so it is normalised again; u_toLight is used as it comes and
// must have length 1. The ambient blend follows n.y: 1 gives the sky colour, -1 the ground colour,
// 0 an even mix. The step() drops the highlight where diffuse is below 0.001, or faces turned from
// the light could still shine.
constexpr const char* kMeshFragment = R"(
uniform vec3 u_toLight;
uniform vec3 u_lightColor;
uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;
uniform vec3 u_cameraPosition;
in vec3 v_normal;
in vec3 v_world;
in vec4 v_color;
in float v_emission;
layout(location = 0) out vec4 o_color;
void main() {
    vec3 n = normalize(v_normal);
    vec3 toEye = normalize(u_cameraPosition - v_world);
    float diffuse = max(dot(n, u_toLight), 0.0);
    vec3 ambient = mix(u_ambientGround, u_ambientSky, 0.5 + 0.5 * n.y);
    vec3 halfway = normalize(u_toLight + toEye);
    float highlight = pow(max(dot(n, halfway), 0.0), 24.0) * 0.22 * step(0.001, diffuse);
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * 0.12;
    vec3 lit = v_color.rgb * (ambient + u_lightColor * diffuse) + u_lightColor * highlight + rim;
    o_color = vec4(mix(lit, v_color.rgb, v_emission), v_color.a);
}
)";

// a_shadow holds the centre in xyz and the radius in w; the corner's y runs along world z, so the
// quad lies flat. The 0.02 lift keeps it from depth fighting with ground at the same height.
constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 a_shadow;
layout(location = 2) in float a_opacity;
uniform mat4 u_viewProjection;
out vec2 v_local;
out float v_opacity;
void main() {
    vec3 p = a_shadow.xyz + vec3(a_corner.x, 0.0, a_corner.y) * a_shadow.w;
    p.y += 0.02;
    v_local = a_corner;
    v_opacity = a_opacity;
    gl_Position = u_viewProjection * vec4(p, 1.0);
}
)";

// Opacity is full up to r = 0.3 and gone at 1; at r = 0.65 smoothstep gives 0.5, so half is left.
// The quad's corners beyond r = 1 are transparent, which makes it look round.
constexpr const char* kShadowFragment = R"(
in vec2 v_local;
in float v_opacity;
layout(location = 0) out vec4 o_color;
void main() {
    float r = length(v_local);
    float a = v_opacity * (1.0 - smoothstep(0.3, 1.0, r));
    o_color = vec4(0.12, 0.07, 0.04, a);
}
)";

// The camera's right and up vectors span the quad, so it faces the view. w is a full width, hence
// the 0.5: with w = 2, corner (1, 0) lands one unit right of the centre.
constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 a_particle;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProjection;
uniform vec3 u_cameraRight;
uniform vec3 u_cameraUp;
out vec2 v_local;
out vec4 v_color;
void main() {
    vec3 p = a_particle.xyz + (u_cameraRight * a_corner.x + u_cameraUp * a_corner.y) * 0.5 * a_particle.w;
    v_local = a_corner;
    v_color = a_color;
    gl_Position = u_viewProjection * vec4(p, 1.0);
}
)";

// Nearly clear pixels are discarded rather than blended, so they leave nothing in the depth buffer
// either.
constexpr const char* kParticleFragment = R"(
in vec2 v_local;
in vec4 v_color;
layout(location = 0) out vec4 o_color;
void main() {
    float r = length(v_local);
    float a = v_color.a * (1.0 - smoothstep(0.55, 1.0, r));
    if (a <= 0.003) discard;
    o_color = vec4(v_color.rgb * (1.15 - 0.3 * r), a);
}
)";

// Canvas y grows downwards and clip-space y upwards, so y is flipped: on an 800 by 600 canvas,
// (400, 0) becomes (0, 1), the middle of the top edge. v_clip is flat and comes from one vertex,
// so a triangle's vertices must all carry the same rect.
constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_page;
layout(location = 4) in vec4 a_clip;
uniform vec2 u_canvasSize;
out vec2 v_uv;
out vec4 v_color;
out float v_page;
out vec2 v_canvas;
flat out vec4 v_clip;
void main() {
    v_canvas = a_position;
    v_clip = a_clip;
    v_uv = a_uv;
    v_color = a_color;
    v_page = a_page;
    vec2 ndc = vec2(a_position.x / u_canvasSize.x * 2.0 - 1.0, 1.0 - a_position.y / u_canvasSize.y * 2.0);
    gl_Position = vec4(ndc, 0.0, 1.0);
}
)";

// Both atlases are sampled and one is kept, so no texture read sits in a branch.
constexpr const char* kUiFragment = R"(
uniform sampler2D u_sprites;
uniform sampler2D u_font;
in vec2 v_uv;
in vec4 v_color;
in float v_page;
in vec2 v_canvas;
flat in vec4 v_clip;
layout(location = 0) out vec4 o_color;
void main() {
    // Scroll views clip their content to their own rect.
    if (v_canvas.x < v_clip.x || v_canvas.y < v_clip.y || v_canvas.x > v_clip.z ||
        v_canvas.y > v_clip.w)
        discard;
    vec4 t = mix(texture(u_sprites, v_uv), texture(u_font, v_uv), step(0.5, v_page));
    o_color = v_color * t;
}
)";

}  // namespace

const char* ProgramName(ShaderProgram program) {
    switch (program) {
        case ShaderProgram::Mesh:
            return "mesh";
        case ShaderProgram::Shadow:
            return "shadow";
        case ShaderProgram::Particle:
            return "particle";
        case ShaderProgram::Ui:
            return "ui";
    }
    return "?";
}

// A new program needs a case here and in ProgramName, and a place in kAllPrograms.
std::string ShaderSource(ShaderProgram program, Stage stage, Dialect dialect) {
    const bool vertex = stage == Stage::Vertex;
    const char* body = "";
    switch (program) {
        case ShaderProgram::Mesh:
            body = vertex ? kMeshVertex : kMeshFragment;
            break;
        case ShaderProgram::Shadow:
            body = vertex ? kShadowVertex : kShadowFragment;
            break;
        case ShaderProgram::Particle:
            body = vertex ? kParticleVertex : kParticleFragment;
            break;
        case ShaderProgram::Ui:
            body = vertex ? kUiVertex : kUiFragment;
            break;
    }
    // GLSL wants #version before any other code, so the header goes first. GLSL ES sets no default
    // float precision for fragment shaders, hence the extra lines.
    const char* header = dialect == Dialect::Glsl330
                             ? "#version 330 core\n"
                             : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    return std::string(header) + body;
}

}  // namespace ps::gl
