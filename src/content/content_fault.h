// A fault found in a content file: the file, the JSON path of the field (or line and column of
// a syntax error) and what is wrong.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ps {

struct ContentFault {
    std::string File;  // as given to the loader, e.g. content/towers.json
    std::string Path;  // JSON path such as $.Towers[2].Cost; empty for a whole-file fault
    int Line = 0;      // 1-based; 0 when not a syntax error
    int Column = 0;
    std::string Message;

    // "content/towers.json: $.Towers[2].Cost: must be ..." or "content/towers.json:3:14: ..."
    std::string ToString() const;
};

struct FieldLog;

// Collects the faults of one file, and, when given a log, every field the readers ask for.
class FaultSink {
public:
    FaultSink(std::string file, std::vector<ContentFault>& faults, FieldLog* fields = nullptr)
        : _file(std::move(file)), _faults(faults), _fields(fields) {}

    void Add(std::string path, std::string message);
    void AddAt(int line, int column, std::string message);
    const std::string& File() const { return _file; }
    FieldLog* Fields() const { return _fields; }

private:
    std::string _file;
    std::vector<ContentFault>& _faults;
    FieldLog* _fields;
};

// JSON path building: $ for the root, .Key or ["odd key"] for members, [i] for elements.
std::string JsonChild(std::string_view path, std::string_view key);
std::string JsonIndex(std::string_view path, std::size_t index);

// Text from a file, quoted for a message: escaped, and cut when long.
std::string Quoted(std::string_view text);

}  // namespace ps
