// A record of what the readers ask of each object: every field with its type, range and whether
// it is required. Loading keeps none; tests collect one to hold the editor schemas to the readers.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ps {

enum class FieldKind {
    Int,
    Float,
    Bool,
    String,
    IntList,
    FloatList,
    StringList,
    Enum,
    Member,     // a list or object read by its own reader
    Forbidden,  // known, but not allowed on this record
    Allowed,    // known and ignored ("$schema")
};

struct FieldRead {
    std::string object;  // path of the object read, e.g. $.Towers[2]
    std::string key;
    FieldKind kind = FieldKind::Int;
    bool required = false;
    // Numbers, and the items of number lists.
    double min = 0.0;
    double max = 0.0;
    bool minExclusive = false;
    // Text, and the items of text lists.
    std::size_t maxLength = 0;
    std::vector<std::string> names;  // the values of an enumeration
};

struct FieldLog {
    std::vector<FieldRead> reads;
};

}  // namespace ps
