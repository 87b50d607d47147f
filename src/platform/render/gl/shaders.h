// The renderer's shaders, written once in the common subset of GLSL 3.30 and GLSL ES 3.00; the
// version line and precision come from the dialect.
#pragma once

#include <string>

namespace ps::gl {

enum class Dialect { Glsl330, GlslEs300 };
enum class ShaderProgram { Mesh, Shadow, Particle, Ui };
enum class Stage { Vertex, Fragment };

inline constexpr ShaderProgram kAllPrograms[] = {ShaderProgram::Mesh, ShaderProgram::Shadow,
                                                 ShaderProgram::Particle, ShaderProgram::Ui};

const char* ProgramName(ShaderProgram program);
std::string ShaderSource(ShaderProgram program, Stage stage, Dialect dialect);

}  // namespace ps::gl
