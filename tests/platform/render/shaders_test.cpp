/*
 * Writes the vertex and fragment source of each listed program, in both dialects, to a temporary
 * file and runs the external validator on it. A non-zero exit fails the expectation and prints the
 * validator's log, and the loop goes on to the next combination. Without the tool the test is
 * skipped.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/render/gl/shaders.h"

namespace ps::gl {
namespace {

// Every shader must compile as desktop GLSL 3.30 and as GLSL ES 3.00 (phones, WebGL 2).
TEST(ShadersTest, CompileAsGlsl330AndGlslEs300) {
    if (std::system("command -v glslangValidator >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "glslangValidator is not installed (package glslang-tools)";
    }
    // The process id keeps two test runs at the same time out of each other's files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ps_shaders_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (ShaderProgram p : kAllPrograms) {
        for (Stage stage : {Stage::Vertex, Stage::Fragment}) {
            for (Dialect d : {Dialect::Glsl330, Dialect::GlslEs300}) {
                // The validator picks the shader stage from the .vert or .frag extension.
                const std::string name = std::string(ProgramName(p)) +
                                         (d == Dialect::Glsl330 ? "_330" : "_es300") +
                                         (stage == Stage::Vertex ? ".vert" : ".frag");
                const std::filesystem::path file = dir / name;
                // The temporary stream closes at the end of this statement, so the source is on
                // disk before the validator starts.
                std::ofstream(file) << ShaderSource(p, stage, d);
                const std::string cmd =
                    "glslangValidator '" + file.string() + "' > '" + file.string() + ".log' 2>&1";
                EXPECT_EQ(std::system(cmd.c_str()), 0)
                    << name << ":\n"
                    << std::ifstream(file.string() + ".log").rdbuf();
            }
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ps::gl
