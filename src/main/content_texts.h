// The content's files as texts by name, read once: what the simulator loads each match from and
// what a replay's content hash is taken over.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace ps {

using ContentTexts = std::map<std::string, std::string, std::less<>>;
// The content's files by name; empty with `error` naming the file that could not be read.
ContentTexts ReadContentTexts(const std::filesystem::path& dir, std::string& error);
// 16 hex digits over every file's name and text.
std::string ContentHash(const ContentTexts& texts);

}  // namespace ps
