// Helpers for the content tests: the shipped content folder, temporary copies of it, and
// running the checker on a folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ps::test {

std::filesystem::path SourceDir();
std::filesystem::path ShippedContentDir();
std::filesystem::path FixtureDir();

// A fresh copy of the shipped content in a temporary folder, removed on destruction.
class ContentCopy {
public:
    ContentCopy();
    ~ContentCopy();
    ContentCopy(const ContentCopy&) = delete;
    ContentCopy& operator=(const ContentCopy&) = delete;

    const std::filesystem::path& Dir() const { return _dir; }
    void Write(const std::string& file, const std::string& text) const;

private:
    std::filesystem::path _dir;
};

struct CheckRun {
    int exitCode = 0;
    std::vector<std::string> faultLines;  // one per fault (the summary line dropped)
    std::string out;
};
CheckRun RunCheck(const std::filesystem::path& dir);

std::string ReadText(const std::filesystem::path& path);

}  // namespace ps::test
