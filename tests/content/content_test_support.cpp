/*
 * Gives the content tests their paths, a scratch copy of the content files and a checker run they
 * can compare. Paths hang off SourceDir, so one environment variable moves the shipped content and
 * the fixtures together. A test makes a ContentCopy, overwrites a file with Write, then hands Dir
 * to RunCheck.
 */
#include "content_test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "content/check_content_command.h"
#include "content/content.h"

namespace ps::test {

std::filesystem::path SourceDir() {
    const char* dir = std::getenv("PS_SOURCE_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::path(PS_TEST_SOURCE_DIR);
}
std::filesystem::path ShippedContentDir() {
    return SourceDir() / "content";
}
std::filesystem::path FixtureDir() {
    return SourceDir() / "tests/content/fixtures";
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

ContentCopy::ContentCopy() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ps-content-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer, and the pattern names the real folder only after the call.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    _dir = pattern;
    for (std::string_view file : kContentFiles) {
        std::filesystem::copy_file(ShippedContentDir() / file, _dir / file);
    }
}

ContentCopy::~ContentCopy() {
    // With an error_code, a failed removal is reported there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(_dir, ignored);
}

void ContentCopy::Write(const std::string& file, const std::string& text) const {
    std::ofstream out(_dir / file, std::ios::binary | std::ios::trunc);
    out << text;
}

CheckRun RunCheck(const std::filesystem::path& dir) {
    std::ostringstream out;
    std::ostringstream err;
    CheckRun run;
    run.exitCode = CheckContentCommand(dir, out, err);
    run.out = out.str();
    std::istringstream lines(err.str());
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find(" in the content in ") == std::string::npos) run.faultLines.push_back(line);
    }
    return run;
}

}  // namespace ps::test
