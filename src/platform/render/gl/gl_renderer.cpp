/*
 * Turns a RenderList into GL calls, from one-time setup through to reading finished pixels back.
 * Create runs Init, which loads the entry points, builds four shader programs, lays out the vertex
 * arrays and fills the sprite texture. SetViewport has to come before Render, since the stored
 * rectangle starts out empty. Per-frame data passes through one reusable buffer per stream, while
 * mesh geometry stays on the GPU in a map keyed by mesh address. RenderToImage sends the same mesh
 * pass to an offscreen target, and SaveScreenshot reads back what Render left in the window.
 */
#include "platform/render/gl/gl_renderer.h"

#include <algorithm>
#include <cstring>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/log/log.h"
#include "platform/render/gl/shaders.h"
#include "platform/render/screenshot.h"

namespace ps {

namespace {

// One mesh instance is 30 floats, or 120 bytes: model matrix, normal matrix, colour, emission.
// DrawMeshes packs them at float offsets 0, 16, 25 and 29 and describes them to GL at bytes 0, 64,
// 100 and 116, so a change here must be made in both places.
constexpr int kMeshInstanceFloats = 16 + 9 + 4 + 1;
constexpr float kLetterbox[3] = {0.08f, 0.06f, 0.05f};

// While a buffer is bound to GL_ARRAY_BUFFER, VertexAttribPointer reads its pointer argument as a
// byte offset into that buffer, so the number has to travel in a pointer's type.
const void* Offset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

}  // namespace

// The constructor is private, out of make_unique's reach, hence the plain new. The renderer keeps
// a reference to `sprites`, which must therefore outlive it. If Init fails, the half-built
// renderer is destroyed on return and `error` holds the reason.
std::unique_ptr<GlRenderer> GlRenderer::Create(const SpriteAtlas& sprites, std::string& error,
                                               const std::filesystem::path& programCache) {
    std::unique_ptr<GlRenderer> r(new GlRenderer(sprites));
    if (!r->Init(error, programCache)) return nullptr;
    return r;
}

GlRenderer::~GlRenderer() {
    // Init makes no GL object until Load has succeeded, so with this entry point missing there is
    // nothing to release.
    if (!_gl.DeleteBuffers) return;
    for (auto& [mesh, gpu] : _meshes) {
        _gl.DeleteVertexArrays(1, &gpu.vao);
        _gl.DeleteBuffers(1, &gpu.vbo);
        _gl.DeleteBuffers(1, &gpu.ibo);
    }
    // GL ignores a zero name in these delete calls, so members that Init never got to need no test
    // of their own.
    _gl.DeleteBuffers(kStreamCount, _streams);
    _gl.DeleteBuffers(1, &_cornerVbo);
    const GLuint vaos[3] = {_shadowVao, _particleVao, _uiVao};
    _gl.DeleteVertexArrays(3, vaos);
    const GLuint textures[2] = {_spriteTexture, _fontTexture};
    _gl.DeleteTextures(2, textures);
    for (Program* p : {&_mesh, &_shadow, &_particle, &_ui})
        _gl.DeleteProgram(p->id);
}

// Tries the cached binary first and returns as soon as one links. Otherwise it compiles both
// stages, links them and offers the result to the cache. On failure `error` names the program, and
// the stage if one did not compile, followed by the driver's log cut to 1023 characters.
bool GlRenderer::BuildProgram(gl::ShaderProgram which, Program& out, std::string& error) {
#ifdef __EMSCRIPTEN__
    const gl::Dialect dialect = gl::Dialect::GlslEs300;  // WebGL 2
#else
    const gl::Dialect dialect = gl::Dialect::Glsl330;
#endif
    const std::string sources[2] = {gl::ShaderSource(which, gl::Stage::Vertex, dialect),
                                    gl::ShaderSource(which, gl::Stage::Fragment, dialect)};
    const char* name = gl::ProgramName(which);
    GLint ok = 0;
#ifndef __EMSCRIPTEN__
    const std::uint64_t key = _programCache ? _programCache->Key(sources[0], sources[1]) : 0;
    if (_programCache) {
        if (const auto binary = _programCache->Find(name, key)) {
            out.id = _gl.CreateProgram();
            _gl.ProgramBinary(out.id, binary->format, binary->bytes.data(),
                              static_cast<GLsizei>(binary->bytes.size()));
            // ProgramBinary reports a refusal through the link status, just as LinkProgram does,
            // so this is the test of whether the binary was accepted.
            _gl.GetProgramiv(out.id, GL_LINK_STATUS, &ok);
            if (ok) {
                // Uniform locations belong to one linked program, so the cached path has to ask
                // for them just as the compiled path does.
                out.viewProjection = _gl.GetUniformLocation(out.id, "u_viewProjection");
                ++_cachedPrograms;
                return true;
            }
            // The driver may refuse a binary it made (an update): build from the sources.
            _gl.DeleteProgram(out.id);
        }
    }
#endif
    GLuint stages[2] = {};
    for (int i = 0; i < 2; ++i) {
        const char* text = sources[i].c_str();
        stages[i] = _gl.CreateShader(i == 0 ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
        // The null length array tells GL that the text runs to its terminating zero, which c_str()
        // supplies.
        _gl.ShaderSource(stages[i], 1, &text, nullptr);
        _gl.CompileShader(stages[i]);
        _gl.GetShaderiv(stages[i], GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            _gl.GetShaderInfoLog(stages[i], sizeof log, nullptr, log);
            error = std::string("the ") + name + (i == 0 ? " vertex" : " fragment") +
                    " shader does not compile: " + log;
            return false;
        }
    }
    out.id = _gl.CreateProgram();
#ifndef __EMSCRIPTEN__
    // The hint takes effect at link time, so it has to be set before LinkProgram.
    if (_programCache) _gl.ProgramParameteri(out.id, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
#endif
    _gl.AttachShader(out.id, stages[0]);
    _gl.AttachShader(out.id, stages[1]);
    _gl.LinkProgram(out.id);
    // Attached shaders are only marked for deletion here; GL frees them along with the program
    // that holds them.
    _gl.DeleteShader(stages[0]);
    _gl.DeleteShader(stages[1]);
    _gl.GetProgramiv(out.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        _gl.GetProgramInfoLog(out.id, sizeof log, nullptr, log);
        error = std::string("the ") + name + " shaders do not link: " + log;
        return false;
    }
    out.viewProjection = _gl.GetUniformLocation(out.id, "u_viewProjection");
#ifndef __EMSCRIPTEN__
    GLint length = 0;
    // The length stays 0 when there is no cache or the driver offers no binary for this program,
    // and the whole store step is then skipped.
    if (_programCache) _gl.GetProgramiv(out.id, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length > 0) {
        gl::ProgramBinary binary;
        binary.bytes.resize(static_cast<std::size_t>(length));
        GLenum format = 0;
        GLsizei written = 0;
        _gl.GetProgramBinary(out.id, length, &written, &format, binary.bytes.data());
        // The driver may write fewer bytes than it announced. Trimming to the count it reports
        // keeps the zero padding out of the file, and a count of 0 means nothing is stored.
        binary.bytes.resize(static_cast<std::size_t>(std::max(written, 0)));
        binary.format = format;
        // The result is ignored on purpose: a failed store costs only a compile at the next
        // launch, and the program just linked works either way.
        if (!binary.bytes.empty()) _programCache->Store(name, key, binary);
    }
#endif
    return true;
}

// The order matters. Entry points are loaded before any other GL call, programs are linked before
// their uniforms are looked up, and the stream buffers get their names before the vertex arrays
// that record those names.
bool GlRenderer::Init(std::string& error, const std::filesystem::path& programCache) {
    std::string missing;
    if (!_gl.Load(missing)) {
        error = "the GL context lacks " + missing;
        return false;
    }
#ifndef __EMSCRIPTEN__
    GLint formats = 0;
    // `formats` stays 0 unless a folder was given and these three entry points are present. A
    // driver can also have them and still report 0 formats; in both cases the cache stays off.
    if (!programCache.empty() && _gl.GetProgramBinary && _gl.ProgramBinary && _gl.ProgramParameteri)
        _gl.GetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats > 0) {
        const auto text = [&](GLenum what) {
            const GLubyte* s = _gl.GetString(what);
            return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
        };
        // This string goes into the key of each program, so a changed vendor, renderer or version
        // makes the stored files miss.
        _programCache.emplace(programCache,
                              text(GL_VENDOR) + "|" + text(GL_RENDERER) + "|" + text(GL_VERSION));
    } else if (!programCache.empty()) {
        Log::Info("renderer: the driver keeps no program binaries; shaders compile every launch");
    }
#else
    (void)programCache;
#endif
    // The chain stops at the first program that fails, so `error` keeps that program's message.
    if (!BuildProgram(gl::ShaderProgram::Mesh, _mesh, error) ||
        !BuildProgram(gl::ShaderProgram::Shadow, _shadow, error) ||
        !BuildProgram(gl::ShaderProgram::Particle, _particle, error) ||
        !BuildProgram(gl::ShaderProgram::Ui, _ui, error)) {
        return false;
    }
    if (_programCache)
        Log::Info("renderer: {} of 4 shader programs from the cache in {}", _cachedPrograms,
                  programCache.string());
    // A uniform that the linker dropped as unused gives -1 here, and GL silently ignores values
    // set at location -1, so these need no checks.
    _toLight = _gl.GetUniformLocation(_mesh.id, "u_toLight");
    _lightColor = _gl.GetUniformLocation(_mesh.id, "u_lightColor");
    _ambientSky = _gl.GetUniformLocation(_mesh.id, "u_ambientSky");
    _ambientGround = _gl.GetUniformLocation(_mesh.id, "u_ambientGround");
    _eye = _gl.GetUniformLocation(_mesh.id, "u_cameraPosition");
    _cameraRight = _gl.GetUniformLocation(_particle.id, "u_cameraRight");
    _cameraUp = _gl.GetUniformLocation(_particle.id, "u_cameraUp");
    _canvasSize = _gl.GetUniformLocation(_ui.id, "u_canvasSize");
    // Uniform1i acts on the program in use, and a program keeps its uniform values, so the sampler
    // units are set just once. Units 0 and 1 must match the ActiveTexture calls in DrawUi.
    _gl.UseProgram(_ui.id);
    _gl.Uniform1i(_gl.GetUniformLocation(_ui.id, "u_sprites"), 0);
    _gl.Uniform1i(_gl.GetUniformLocation(_ui.id, "u_font"), 1);

    _gl.GenBuffers(kStreamCount, _streams);
    _gl.GenBuffers(1, &_cornerVbo);
    // Four 2D points in triangle strip order: (-1,-1), (1,-1), (-1,1), (1,1). The strip makes two
    // triangles out of them without an index buffer.
    const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    _gl.BindBuffer(GL_ARRAY_BUFFER, _cornerVbo);
    _gl.BufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);

    // Shadows and particles: a corner quad plus per-instance attributes.
    const auto quadVao = [&](GLuint& vao, Stream stream, int secondSize, GLsizei stride) {
        _gl.GenVertexArrays(1, &vao);
        _gl.BindVertexArray(vao);
        _gl.BindBuffer(GL_ARRAY_BUFFER, _cornerVbo);
        _gl.EnableVertexAttribArray(0);
        _gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        // VertexAttribPointer records whichever buffer is bound when it is called, so one vertex
        // array can draw corners from one buffer and instances from another. Upload may later
        // resize the stream's storage freely, because the buffer name recorded here stays the
        // same.
        _gl.BindBuffer(GL_ARRAY_BUFFER, _streams[stream]);
        _gl.EnableVertexAttribArray(1);
        // Both instance structs must begin with four floats, followed at byte 16 by one more float
        // for shadows or four more for particles.
        _gl.VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
        // A divisor of 1 advances the attribute once per instance; attribute 0 has none, so it
        // still steps through the four corners.
        _gl.VertexAttribDivisor(1, 1);
        _gl.EnableVertexAttribArray(2);
        _gl.VertexAttribPointer(2, secondSize, GL_FLOAT, GL_FALSE, stride, Offset(16));
        _gl.VertexAttribDivisor(2, 1);
    };
    quadVao(_shadowVao, kShadowStream, 1, sizeof(ShadowInstance));
    quadVao(_particleVao, kParticleStream, 4, sizeof(ParticleInstance));

    _gl.GenVertexArrays(1, &_uiVao);
    _gl.BindVertexArray(_uiVao);
    _gl.BindBuffer(GL_ARRAY_BUFFER, _streams[kUiStream]);
    // UI vertices are ordinary ones, already laid out by MeshUi, so no attribute here has a
    // divisor.
    const GLsizei uiStride = sizeof(UiVertex);
    _gl.EnableVertexAttribArray(0);
    _gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, uiStride,
                            Offset(offsetof(UiVertex, position)));
    _gl.EnableVertexAttribArray(1);
    _gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, uiStride, Offset(offsetof(UiVertex, uv)));
    _gl.EnableVertexAttribArray(2);
    _gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, uiStride, Offset(offsetof(UiVertex, color)));
    _gl.EnableVertexAttribArray(3);
    _gl.VertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, uiStride, Offset(offsetof(UiVertex, page)));
    _gl.EnableVertexAttribArray(4);
    _gl.VertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, uiStride, Offset(offsetof(UiVertex, clip)));
    _gl.BindVertexArray(0);

    GLuint textures[2];
    _gl.GenTextures(2, textures);
    _spriteTexture = textures[0];
    _fontTexture = textures[1];
    // The version is remembered so that DrawUi uploads the sprites again only after they change.
    // The font texture gets no image yet; DrawUi fills it once the font reports itself dirty.
    UploadTexture(_spriteTexture, _sprites.Width(), _sprites.Height(), _sprites.Pixels());
    _spriteVersion = _sprites.Version();

    std::string fontError;
    _font = FontAtlas::Open(kDefaultFontPath, 64, fontError);
    if (!_font) {
        error = fontError;
        return false;
    }
    return true;
}

// Binds the texture on whichever unit is active and leaves it bound there, so callers that need
// particular bindings must set them afterwards. TexImage2D allocates anew, which lets the size
// differ from the last upload.
void GlRenderer::UploadTexture(GLuint texture, int w, int h,
                               const std::vector<std::uint8_t>& rgba) {
    _gl.BindTexture(GL_TEXTURE_2D, texture);
    _gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    _gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // The minifying filter reads the smaller levels, so they are rebuilt after each upload;
    // otherwise shrunken images would still show the old pixels.
    _gl.GenerateMipmap(GL_TEXTURE_2D);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Only stores the values; GL sees them at the next Render. SaveScreenshot reads the same
// rectangle, so it should not change between a Render and the screenshot meant to capture it.
void GlRenderer::SetViewport(const PixelRect& game, int drawableWidth, int drawableHeight) {
    _game = game;
    _drawableW = drawableWidth;
    _drawableH = drawableHeight;
}

// Replaces the whole contents of a stream and leaves its buffer bound to GL_ARRAY_BUFFER.
void GlRenderer::Upload(Stream stream, const void* data, std::size_t bytes) {
    _gl.BindBuffer(GL_ARRAY_BUFFER, _streams[stream]);
    if (bytes > _capacity[stream]) {
        // Reserving double keeps slow growth from enlarging the buffer each frame: 1000 bytes
        // reserve 2000, a later 1800 fits, and 2001 raises the reserve to 4002.
        _capacity[stream] = bytes * 2;
        _gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_capacity[stream]), nullptr,
                       GL_STREAM_DRAW);
    } else {
        // Orphan last frame's data so the driver need not wait for it.
        _gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_capacity[stream]), nullptr,
                       GL_STREAM_DRAW);
    }
    _gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

GlRenderer::GpuMesh& GlRenderer::Upload(const MeshPtr& mesh) {
    // A first lookup creates an entry whose zero `vao` marks that it has no GL objects yet. The
    // returned reference stays valid while other meshes are added, since unordered_map does not
    // move its elements.
    GpuMesh& gpu = _meshes[mesh.get()];
    // lock() gives null once the original mesh is gone, so a new mesh at the same address does not
    // match. Only the pointer is compared: edits inside a mesh already uploaded go unnoticed.
    if (gpu.vao && gpu.source.lock() == mesh) return gpu;
    if (!gpu.vao) {
        _gl.GenVertexArrays(1, &gpu.vao);
        _gl.GenBuffers(1, &gpu.vbo);
        _gl.GenBuffers(1, &gpu.ibo);
    }
    // A new mesh, or a freed one's address reused by another: (re)fill the buffers.
    gpu.source = mesh;
    gpu.indexCount = static_cast<GLsizei>(mesh->indices.size());
    _gl.BindVertexArray(gpu.vao);
    _gl.BindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    _gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(Vertex)),
                   mesh->vertices.data(), GL_STATIC_DRAW);
    // The index buffer binding is part of the vertex array's state, so the array must be bound
    // first; DrawMeshes then needs to bind only the array.
    _gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    _gl.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
                   mesh->indices.data(), GL_STATIC_DRAW);
    _gl.EnableVertexAttribArray(0);
    _gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                            Offset(offsetof(Vertex, position)));
    _gl.EnableVertexAttribArray(1);
    _gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                            Offset(offsetof(Vertex, normal)));
    // Locations 2 to 5 take the model matrix columns, 6 to 8 the normal matrix columns, 9 the
    // colour and 10 the emission. Their pointers depend on where a batch starts, so DrawMeshes
    // sets them for each draw.
    for (GLuint loc = 2; loc <= 10; ++loc) {
        _gl.EnableVertexAttribArray(loc);
        _gl.VertexAttribDivisor(loc, 1);
    }
    return gpu;
}

void GlRenderer::Render(const RenderList& list) {
    // The counts below describe the list as given, so a batch skipped for having no mesh is still
    // counted. Draw calls and UI triangles are added as the drawing goes on.
    _stats = FrameStats{};
    _stats.meshInstances = static_cast<int>(list.instances.size());
    _stats.batches = static_cast<int>(list.batches.size());
    _stats.shadows = static_cast<int>(list.shadows.size());
    _stats.particles = static_cast<int>(list.particles.size());

    // Letterbox bars, then the game view.
    _gl.Disable(GL_SCISSOR_TEST);
    _gl.Viewport(0, 0, _drawableW, _drawableH);
    _gl.ClearColor(kLetterbox[0], kLetterbox[1], kLetterbox[2], 1.0f);
    // Clear obeys the scissor test but not the viewport, so the test that the last frame left on
    // has to be off for this clear to reach the bars.
    _gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // GL measures y from the bottom and PixelRect from the top. In a drawable 1080 high, a view
    // with y 100 and height 800 starts at 1080 - 100 - 800 = 180.
    const int glY = _drawableH - _game.y - _game.h;
    _gl.Viewport(_game.x, glY, _game.w, _game.h);
    _gl.Scissor(_game.x, glY, _game.w, _game.h);
    _gl.Enable(GL_SCISSOR_TEST);
    _gl.ClearColor(list.clearColor.r, list.clearColor.g, list.clearColor.b, 1.0f);
    // With the scissor box set to the game view, this second clear leaves the bars alone.
    _gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Without a camera the frame is just the clears and the UI. Meshes go first because they write
    // the depth that the blended shadows and particles are then compared with.
    if (list.hasCamera) {
        const glm::mat4 viewProjection = list.projection * list.view;
        DrawMeshes(list, viewProjection);
        DrawShadows(list, viewProjection);
        DrawParticles(list, viewProjection);
    }
    DrawUi(list);
    _gl.BindVertexArray(0);
}

// Packs all instances of the list into one buffer, then draws each batch from its own run of that
// buffer, `count` instances starting at `first`.
void GlRenderer::DrawMeshes(const RenderList& list, const glm::mat4& viewProjection) {
    if (list.batches.empty()) return;
    _scratch.resize(list.instances.size() * kMeshInstanceFloats);
    float* out = _scratch.data();
    for (const MeshInstance& inst : list.instances) {
        std::memcpy(out, glm::value_ptr(inst.model), 16 * sizeof(float));
        // The inverse transpose keeps normals perpendicular to their surface under uneven scaling:
        // a model scaled by (2, 1, 1) gives a normal matrix scaled by (0.5, 1, 1).
        const glm::mat3 normal = glm::inverseTranspose(glm::mat3(inst.model));
        std::memcpy(out + 16, glm::value_ptr(normal), 9 * sizeof(float));
        std::memcpy(out + 25, glm::value_ptr(inst.color), 4 * sizeof(float));
        out[29] = inst.emission;
        out += kMeshInstanceFloats;
    }
    // Uploaded once, before the loop, since the batches share this buffer and differ only in their
    // starting offset.
    Upload(kMeshStream, _scratch.data(), _scratch.size() * sizeof(float));

    _gl.Enable(GL_DEPTH_TEST);
    _gl.DepthFunc(GL_LEQUAL);
    _gl.DepthMask(GL_TRUE);
    _gl.Enable(GL_CULL_FACE);
    _gl.CullFace(GL_BACK);
    // The camera mirrors x (see Camera::ViewMatrix), which turns outward faces clockwise.
    _gl.FrontFace(GL_CW);
    _gl.Disable(GL_BLEND);
    _gl.UseProgram(_mesh.id);
    _gl.UniformMatrix4fv(_mesh.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    // The list gives the direction the light travels; the shader gets the opposite one, towards
    // the light. The direction must not be zero, as it cannot be normalized.
    const glm::vec3 toLight = -glm::normalize(list.lightDirection);
    _gl.Uniform3f(_toLight, toLight.x, toLight.y, toLight.z);
    _gl.Uniform3f(_lightColor, list.lightColor.r, list.lightColor.g, list.lightColor.b);
    _gl.Uniform3f(_ambientSky, list.ambientSky.r, list.ambientSky.g, list.ambientSky.b);
    _gl.Uniform3f(_ambientGround, list.ambientGround.r, list.ambientGround.g, list.ambientGround.b);
    _gl.Uniform3f(_eye, list.cameraPosition.x, list.cameraPosition.y, list.cameraPosition.z);

    const GLsizei stride = kMeshInstanceFloats * sizeof(float);
    for (const MeshBatch& batch : list.batches) {
        if (!batch.mesh || batch.mesh->indices.empty()) continue;
        GpuMesh& gpu = Upload(batch.mesh);
        _gl.BindVertexArray(gpu.vao);
        // Uploading a mesh may have left its vertex buffer bound, and the pointer calls below
        // record the bound buffer, so the instance stream is bound again for each batch.
        _gl.BindBuffer(GL_ARRAY_BUFFER, _streams[kMeshStream]);
        // GL 3.3 has no draw call that starts at a chosen instance, so the pointers are moved
        // instead. With `first` 10 and a stride of 120, `base` is 1200: the model columns lie at
        // 1200, 1216, 1232 and 1248, the normal columns at 1264, 1276 and 1288, the colour at 1300
        // and the emission at 1316.
        const std::size_t base = static_cast<std::size_t>(batch.first) * stride;
        for (GLuint c = 0; c < 4; ++c) {
            _gl.VertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + c * 16));
        }
        for (GLuint c = 0; c < 3; ++c) {
            _gl.VertexAttribPointer(6 + c, 3, GL_FLOAT, GL_FALSE, stride,
                                    Offset(base + 64 + c * 12));
        }
        _gl.VertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + 100));
        _gl.VertexAttribPointer(10, 1, GL_FLOAT, GL_FALSE, stride, Offset(base + 116));
        _gl.DrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                                  static_cast<GLsizei>(batch.count));
        DrawCall();
    }
}

void GlRenderer::DrawShadows(const RenderList& list, const glm::mat4& viewProjection) {
    if (list.shadows.empty()) return;
    Upload(kShadowStream, list.shadows.data(), list.shadows.size() * sizeof(ShadowInstance));
    // DrawMeshes leaves culling on with clockwise faces as the front; with it off, the winding of
    // the corner strip does not matter.
    _gl.Disable(GL_CULL_FACE);
    _gl.Enable(GL_BLEND);
    _gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended quads leave the depth buffer as it is, so one shadow cannot hide another or the
    // particles drawn later.
    _gl.DepthMask(GL_FALSE);
    _gl.UseProgram(_shadow.id);
    _gl.UniformMatrix4fv(_shadow.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    _gl.BindVertexArray(_shadowVao);
    _gl.DrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(list.shadows.size()));
    DrawCall();
    // Clearing depth obeys this mask too. Left off, it would make the next frame's depth clear do
    // nothing.
    _gl.DepthMask(GL_TRUE);
}

void GlRenderer::DrawParticles(const RenderList& list, const glm::mat4& viewProjection) {
    if (list.particles.empty()) return;
    // Particles blend in the order the list gives them; nothing here sorts them by distance.
    Upload(kParticleStream, list.particles.data(),
           list.particles.size() * sizeof(ParticleInstance));
    _gl.Disable(GL_CULL_FACE);
    _gl.Enable(GL_BLEND);
    _gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    _gl.DepthMask(GL_FALSE);
    _gl.UseProgram(_particle.id);
    _gl.UniformMatrix4fv(_particle.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    // The camera's right and up in world space are the view matrix's first two rows.
    const glm::vec3 right(list.view[0][0], list.view[1][0], list.view[2][0]);
    // glm indexes a matrix by column and then row, so holding the second index at 1 while the
    // first one runs walks along a row.
    const glm::vec3 up(list.view[0][1], list.view[1][1], list.view[2][1]);
    _gl.Uniform3f(_cameraRight, right.x, right.y, right.z);
    _gl.Uniform3f(_cameraUp, up.x, up.y, up.z);
    _gl.BindVertexArray(_particleVao);
    _gl.DrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(list.particles.size()));
    DrawCall();
    _gl.DepthMask(GL_TRUE);
}

void GlRenderer::DrawUi(const RenderList& list) {
    _uiVertices.clear();
    // Meshing comes before the texture checks, so anything it adds to the font atlas is uploaded
    // before this frame draws. With no UI vertices the method returns early, and pending texture
    // changes wait for a frame that has some.
    MeshUi(list.ui, _sprites, _font.get(), _uiVertices);
    if (_uiVertices.empty()) return;
    _stats.uiTriangles = static_cast<int>(_uiVertices.size() / 3);
    if (_sprites.Version() != _spriteVersion) {
        UploadTexture(_spriteTexture, _sprites.Width(), _sprites.Height(), _sprites.Pixels());
        _spriteVersion = _sprites.Version();
    }
    if (_font && _font->Dirty()) {
        UploadTexture(_fontTexture, _font->Width(), _font->Height(), _font->Pixels());
        _font->ClearDirty();
    }
    Upload(kUiStream, _uiVertices.data(), _uiVertices.size() * sizeof(UiVertex));
    // Without the depth test the UI covers the scene whatever its depth, and later triangles cover
    // earlier ones.
    _gl.Disable(GL_DEPTH_TEST);
    _gl.Disable(GL_CULL_FACE);
    _gl.Enable(GL_BLEND);
    _gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    _gl.UseProgram(_ui.id);
    _gl.Uniform2f(_canvasSize, kCanvasWidth, kCanvasHeight);
    _gl.ActiveTexture(GL_TEXTURE0);
    _gl.BindTexture(GL_TEXTURE_2D, _spriteTexture);
    _gl.ActiveTexture(GL_TEXTURE1);
    _gl.BindTexture(GL_TEXTURE_2D, _fontTexture);
    // Unit 0 is made active again so that a later UploadTexture binds there and leaves the font's
    // unit alone.
    _gl.ActiveTexture(GL_TEXTURE0);
    _gl.BindVertexArray(_uiVao);
    _gl.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_uiVertices.size()));
    DrawCall();
}

// Into renderbuffers of its own, so the window's frame is left as it was.
bool GlRenderer::RenderToImage(const RenderList& list, int w, int h,
                               std::vector<std::uint8_t>& rgba) {
    // On these early failures `rgba` is left untouched. Only meshes are drawn into the image;
    // shadows, particles and UI are left out.
    if (w <= 0 || h <= 0 || !list.hasCamera) return false;
    GLuint framebuffer = 0, buffers[2] = {};
    _gl.GenFramebuffers(1, &framebuffer);
    _gl.GenRenderbuffers(2, buffers);
    _gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    _gl.BindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
    _gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    _gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
    _gl.BindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
    _gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    _gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
    // An incomplete framebuffer skips the drawing but still goes through the clean-up below, and
    // the method returns false.
    const bool complete = _gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        // DrawMeshes adds to the draw call count, so the statistics are put back afterwards and
        // LastFrame keeps describing the window's frame.
        const FrameStats kept = _stats;
        _gl.Disable(GL_SCISSOR_TEST);
        _gl.Viewport(0, 0, w, h);
        // Alpha starts at 0, so pixels that no mesh covers stay transparent in the image.
        _gl.ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        _gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawMeshes(list, list.projection * list.view);
        rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
        _gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
        _gl.ReadBuffer(GL_COLOR_ATTACHMENT0);
        _gl.ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        // GL reads bottom up; images here run top down.
        const std::size_t row = static_cast<std::size_t>(w) * 4;
        // Swaps rows from the outside in. With `h` 5, rows 0 and 4 trade places, then 1 and 3, and
        // the middle row 2 stays where it is.
        for (int y = 0; y < h / 2; ++y) {
            std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(y * row),
                             rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                             rgba.begin() + static_cast<std::ptrdiff_t>((h - 1 - y) * row));
        }
        _stats = kept;
    }
    // The viewport and scissor test are not restored here, because Render sets both for itself.
    _gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    _gl.DeleteRenderbuffers(2, buffers);
    _gl.DeleteFramebuffers(1, &framebuffer);
    _gl.BindVertexArray(0);
    return complete;
}

bool GlRenderer::SaveScreenshot(const std::string& path, std::string& error) {
    // The rectangle is empty until SetViewport has given it a size.
    if (_game.w <= 0 || _game.h <= 0) {
        error = "nothing has been drawn yet";
        return false;
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(_game.w) * _game.h * 4);
    _gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reads the back buffer, so this must run after Render and before the window swaps; after a
    // swap its contents are undefined.
    _gl.ReadBuffer(GL_BACK);
    _gl.ReadPixels(_game.x, _drawableH - _game.y - _game.h, _game.w, _game.h, GL_RGBA,
                   GL_UNSIGNED_BYTE, pixels.data());
    // The rows are still in GL's bottom-up order, and the flag tells the writer so instead of
    // flipping them here.
    return WritePng(path, _game.w, _game.h, pixels, /*bottomUp=*/true, error);
}

}  // namespace ps
