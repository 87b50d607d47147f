// GlRenderer: the OpenGL 3.3 core renderer. One frame: clear, meshes (one instanced call per
// shared mesh), blob shadows (one call), particles (one call), then the UI (one call over both
// atlases). Needs a current GL context; the Window makes one.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/font_atlas.h"
#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/program_cache.h"
#include "platform/render/gl/shaders.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_atlas.h"
#include "platform/render/ui_mesher.h"

namespace ps {

// A rectangle in drawable pixels, origin at the top left.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

class GlRenderer final : public Renderer {
public:
    // Null with `error` set when the context lacks what the renderer needs. With a
    // `programCache` folder, linked shaders are kept there when the driver allows it, and taken
    // from there by later launches.
    static std::unique_ptr<GlRenderer> Create(const SpriteAtlas& sprites, std::string& error,
                                              const std::filesystem::path& programCache = {});
    ~GlRenderer() override;

    // Where the game view goes in the drawable; the rest is cleared to the letterbox colour.
    void SetViewport(const PixelRect& game, int drawableWidth, int drawableHeight);
    void Render(const RenderList& list) override;
    const FrameStats& LastFrame() const override { return _stats; }
    bool SaveScreenshot(const std::string& path, std::string& error) override;
    bool RenderToImage(const RenderList& list, int w, int h,
                       std::vector<std::uint8_t>& rgba) override;
    // Text needs the font; without one, labels are skipped.
    FontAtlas* Font() const { return _font.get(); }

private:
    // Instance data of meshes, shadows and particles; then the UI's vertices.
    enum Stream { kMeshStream, kShadowStream, kParticleStream, kUiStream, kStreamCount };
    struct GpuMesh {
        std::weak_ptr<const Mesh> source;
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    struct Program {
        GLuint id = 0;
        GLint viewProjection = -1;
    };

    explicit GlRenderer(const SpriteAtlas& sprites) : _sprites(sprites) {}
    bool Init(std::string& error, const std::filesystem::path& programCache);
    bool BuildProgram(gl::ShaderProgram which, Program& out, std::string& error);
    GpuMesh& Upload(const MeshPtr& mesh);
    void Upload(Stream stream, const void* data, std::size_t bytes);
    void DrawMeshes(const RenderList& list, const glm::mat4& viewProjection);
    void DrawShadows(const RenderList& list, const glm::mat4& viewProjection);
    void DrawParticles(const RenderList& list, const glm::mat4& viewProjection);
    void DrawUi(const RenderList& list);
    void UploadTexture(GLuint texture, int w, int h, const std::vector<std::uint8_t>& rgba);
    void DrawCall() { ++_stats.drawCalls; }

    gl::Api _gl;
    const SpriteAtlas& _sprites;
    std::optional<gl::ProgramCache> _programCache;  // when the driver keeps program binaries
    int _cachedPrograms = 0;                        // programs taken from it this launch
    std::unique_ptr<FontAtlas> _font;
    Program _mesh, _shadow, _particle, _ui;
    GLint _toLight = -1, _lightColor = -1, _ambientSky = -1, _ambientGround = -1, _eye = -1;
    GLint _cameraRight = -1, _cameraUp = -1, _canvasSize = -1;
    std::unordered_map<const Mesh*, GpuMesh> _meshes;
    GLuint _streams[kStreamCount] = {};
    std::size_t _capacity[kStreamCount] = {};
    GLuint _cornerVbo = 0;
    GLuint _shadowVao = 0, _particleVao = 0, _uiVao = 0;
    GLuint _spriteTexture = 0, _fontTexture = 0;
    std::uint64_t _spriteVersion = 0;
    PixelRect _game;
    int _drawableW = 0, _drawableH = 0;
    FrameStats _stats;
    std::vector<float> _scratch;
    std::vector<UiVertex> _uiVertices;
};

}  // namespace ps
