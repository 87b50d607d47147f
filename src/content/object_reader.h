// Reads the fields of one JSON object into a record, checking each field's type and range and
// reporting every fault with its JSON path. Fields asked for are remembered, so that Finish()
// can report the fields nobody asked for (a misspelt field name is a fault, not a silent 0).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/content_fault.h"
#include "content/enums.h"
#include "content/field_log.h"

namespace ps {

enum class Need { Required, Optional };

struct IntRange {
    long long min = 0;
    long long max = 1'000'000;
};

struct FloatRange {
    double min = 0.0;
    double max = 1'000'000.0;
    bool minExclusive = false;  // the value must be above min
};

inline constexpr FloatRange kPositive{0.0, 1'000'000.0, true};
inline constexpr FloatRange kNonNegative{0.0, 1'000'000.0, false};
inline constexpr FloatRange kFraction{0.0, 1.0, false};

class ObjectReader {
public:
    // A value that is not an object is reported at `path`; Ok() is then false and every read
    // leaves its output alone.
    ObjectReader(const nlohmann::json& value, std::string path, FaultSink& sink);

    bool Ok() const { return _object != nullptr; }
    const std::string& Path() const { return _path; }
    std::string PathOf(std::string_view key) const { return JsonChild(_path, key); }
    bool Has(std::string_view key) const;
    FaultSink& Sink() { return _sink; }

    // Each returns true when the field was present and valid (and then written to `out`).
    bool Int(std::string_view key, int& out, IntRange range, Need need = Need::Required);
    bool Float(std::string_view key, float& out, FloatRange range, Need need = Need::Required);
    bool Bool(std::string_view key, bool& out, Need need = Need::Required);
    // Required strings must not be empty; no string may hold control characters.
    bool String(std::string_view key, std::string& out, std::size_t maxLength,
                Need need = Need::Required);
    bool IntList(std::string_view key, std::vector<int>& out, IntRange range,
                 Need need = Need::Required);
    bool FloatList(std::string_view key, std::vector<float>& out, FloatRange range,
                   Need need = Need::Required);
    bool StringList(std::string_view key, std::vector<std::string>& out, std::size_t maxLength,
                    Need need = Need::Required);
    template <class E>
    bool Enum(std::string_view key, E& out, Need need = Need::Required) {
        std::size_t index = 0;
        if (!EnumIndex(key, AllEnumNames<E>(), index, need)) return false;
        out = static_cast<E>(index);
        return true;
    }
    // The raw member (marked as known), or null when absent; type checks are the caller's.
    const nlohmann::json* Member(std::string_view key, Need need = Need::Required);
    // A field this record must not carry, with the reason (e.g. only Wok towers read it).
    void Forbid(std::string_view key, std::string_view reason);
    // Marks a key as known without reading it ("$schema" for editors).
    void Allow(std::string_view key);

    // Reports every member that no read, Forbid or Allow named.
    void Finish();

private:
    const nlohmann::json* Find(std::string_view key, Need need);
    // Logs the read when the sink keeps a field log; returns the entry to complete, or null.
    FieldRead* Note(std::string_view key, FieldKind kind, Need need);
    bool EnumIndex(std::string_view key, std::span<const std::string_view> names,
                   std::size_t& index, Need need);
    void Fault(std::string_view key, std::string message);

    const nlohmann::json* _object = nullptr;
    std::string _path;
    FaultSink& _sink;
    std::vector<std::string> _known;
};

// Checks of single JSON values, shared with list readers elsewhere. Each returns false after
// reporting the fault at `path`.
bool ReadIntValue(const nlohmann::json& value, const std::string& path, IntRange range,
                  FaultSink& sink, int& out);
bool ReadFloatValue(const nlohmann::json& value, const std::string& path, FloatRange range,
                    FaultSink& sink, float& out);
bool ReadStringValue(const nlohmann::json& value, const std::string& path, std::size_t maxLength,
                     bool allowEmpty, FaultSink& sink, std::string& out);

// "a number", "a list", ... for messages about the wrong type.
std::string DescribeJson(const nlohmann::json& value);

}  // namespace ps
