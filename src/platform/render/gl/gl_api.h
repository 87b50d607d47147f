// The OpenGL 3.3 core / GLES 3.0 entry points the renderer uses, loaded through SDL once a
// context exists. Only the common subset of the two is listed, so the same calls run on phones.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <GL/glcorearb.h>
#endif

#include <string>

namespace ps::gl {

// One list drives both the members of Api and the lookups in Load, so a new entry point is added
// here and nowhere else. X is a macro taking a pointer type and the GL name without its "gl"
// prefix, which Load puts back: Clear is looked up as "glClear". The type must match the
// function's real signature, because the lookup result is cast to it and the compiler cannot check
// the pair. An entry listed twice would declare the same member twice and not compile. List order
// is load order, so if Clear and Viewport were both absent, "glClear" would be reported.
#define PS_GL_FUNCTIONS(X)                                       \
    X(PFNGLCLEARPROC, Clear)                                     \
    X(PFNGLCLEARCOLORPROC, ClearColor)                           \
    X(PFNGLVIEWPORTPROC, Viewport)                               \
    X(PFNGLSCISSORPROC, Scissor)                                 \
    X(PFNGLENABLEPROC, Enable)                                   \
    X(PFNGLDISABLEPROC, Disable)                                 \
    X(PFNGLBLENDFUNCPROC, BlendFunc)                             \
    X(PFNGLDEPTHMASKPROC, DepthMask)                             \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                             \
    X(PFNGLCULLFACEPROC, CullFace)                               \
    X(PFNGLFRONTFACEPROC, FrontFace)                             \
    X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)                     \
    X(PFNGLGETERRORPROC, GetError)                               \
    X(PFNGLGETSTRINGPROC, GetString)                             \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                         \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                         \
    X(PFNGLREADPIXELSPROC, ReadPixels)                           \
    X(PFNGLREADBUFFERPROC, ReadBuffer)                           \
    X(PFNGLCREATESHADERPROC, CreateShader)                       \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                       \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                     \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                         \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)               \
    X(PFNGLDELETESHADERPROC, DeleteShader)                       \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                     \
    X(PFNGLATTACHSHADERPROC, AttachShader)                       \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                         \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                       \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)             \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                     \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                           \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)           \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                             \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                             \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                             \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)               \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                           \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                     \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                           \
    X(PFNGLBUFFERDATAPROC, BufferData)                           \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                     \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                 \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)           \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                 \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray) \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)         \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)         \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)     \
    X(PFNGLDRAWARRAYSINSTANCEDPROC, DrawArraysInstanced)         \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                           \
    X(PFNGLGENTEXTURESPROC, GenTextures)                         \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                   \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                         \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                     \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                           \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                     \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                   \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                 \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)           \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                 \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer) \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)   \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)               \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)         \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)               \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)

// Used when there: a driver may keep linked programs as binaries (GL 4.1, GLES 3.0 and
// ARB_get_program_binary; never WebGL).
#ifdef __EMSCRIPTEN__
#define PS_GL_OPTIONAL_FUNCTIONS(X)
#else
// These are looked up only after every required entry was found, and a null result does not fail
// the load, so callers must test each pointer before using it. In the Emscripten build the list is
// empty and Api has no such members at all: code that names them, even in a null test, has to be
// compiled out there too.
#define PS_GL_OPTIONAL_FUNCTIONS(X)                \
    X(PFNGLGETPROGRAMBINARYPROC, GetProgramBinary) \
    X(PFNGLPROGRAMBINARYPROC, ProgramBinary)       \
    X(PFNGLPROGRAMPARAMETERIPROC, ProgramParameteri)
#endif

// A table of plain function pointers that owns nothing: a copy holds the same addresses, and
// destroying it releases no GL object. Everything is null until Load runs, so no GL call may go
// through it before then. Load needs a context current on the calling thread, and since addresses
// can differ between contexts on some platforms, a new context calls for a new Load. After a
// failed Load the table may be partly filled and should not be used.
struct Api {
// Turns X(PFNGLCLEARPROC, Clear) into the member "PFNGLCLEARPROC Clear = nullptr;". The semicolon
// belongs to this macro because the lists put no separator between their entries.
#define PS_GL_DECLARE(type, name) type name = nullptr;
    // Expands to public members, so a call reads like the GL one with the table in place of the
    // prefix: api.Clear(mask) for glClear(mask).
    PS_GL_FUNCTIONS(PS_GL_DECLARE)
    PS_GL_OPTIONAL_FUNCTIONS(PS_GL_DECLARE)
#undef PS_GL_DECLARE

    // Loads every entry point from the current context; false with `missing` naming the first
    // required one that is absent (optional ones stay null).
    bool Load(std::string& missing);
};

}  // namespace ps::gl
