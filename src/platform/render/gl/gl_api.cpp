/*
 * Fills the function table from the header's lists through SDL, required entries first, since one
 * that is missing ends the load.
 */
#include "platform/render/gl/gl_api.h"

#include <SDL.h>

namespace ps::gl {

bool Api::Load(std::string& missing) {
// A failed lookup returns from Load itself, leaving earlier pointers set and later ones untouched.
#define PS_GL_LOAD(type, name)                                        \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
    if (!name) {                                                      \
        missing = "gl" #name;                                         \
        return false;                                                 \
    }
    PS_GL_FUNCTIONS(PS_GL_LOAD)
#undef PS_GL_LOAD
#define PS_GL_LOAD_OPTIONAL(type, name) \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));
    PS_GL_OPTIONAL_FUNCTIONS(PS_GL_LOAD_OPTIONAL)
#undef PS_GL_LOAD_OPTIONAL
    return true;
}

}  // namespace ps::gl
