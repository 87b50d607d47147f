/*
 * Each named read runs in the same order: Note logs the request when the sink keeps a field log,
 * Find marks the key as known and looks it up, and a free checker tests the value and writes the
 * output. Faults go to the shared sink under the value's path while reading goes on, so one pass
 * can report several. An output is written only after its value has passed all its checks, so a
 * default already held there survives an absent or bad field. Finish compares the object's members
 * with the keys gathered so far, so it has to come after the last read, Forbid or Allow.
 */
#include "content/object_reader.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace ps {
namespace {

using Json = nlohmann::json;

// Uses the stream's default six significant digits, so 0.25 gives "0.25" and 1000000 gives
// "1e+06".
std::string FormatNumber(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// With min 0 and max 1 this gives "from 0 to 1", or "greater than 0 (at most 1)" when min itself
// is excluded.
std::string DescribeRange(double min, double max, bool minExclusive) {
    if (minExclusive)
        return "greater than " + FormatNumber(min) + " (at most " + FormatNumber(max) + ")";
    return "from " + FormatNumber(min) + " to " + FormatNumber(max);
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Counts the fewest insertions, deletions and substitutions that turn one text into the other,
// ignoring ASCII case. A single row of the usual table is kept: before pass i, row[j] holds the
// distance from the first i-1 characters of a to the first j of b. For "ab" and "b" the row goes
// from 0 1 to 1 1 and then 2 1, so the result is 1.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Saved before the overwrite, because the next column needs this old value as its
            // diagonal.
            const std::size_t above = row[j];
            const bool same = AsciiLower(a[i - 1]) == AsciiLower(b[j - 1]);
            // The three candidates are dropping a character of a, inserting one of b, and
            // substituting, which is free when the two match.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The cast matters where char is signed: bytes of 0x80 and up, as in UTF-8 text, would otherwise
// be negative and count as below 0x20.
bool HasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

}  // namespace

std::string DescribeJson(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case Json::value_t::number_integer:
            return std::to_string(value.get<long long>());
        case Json::value_t::number_unsigned:
            return std::to_string(value.get<unsigned long long>());
        case Json::value_t::number_float:
            return FormatNumber(value.get<double>());
        case Json::value_t::string:
            return "the text " + Quoted(value.get_ref<const std::string&>());
        case Json::value_t::array:
            return "a list";
        case Json::value_t::object:
            return "an object";
        default:
            return "an unsupported value";
    }
}

// Accepts a number in any JSON form as long as it is whole: 3 and 3.0 both give 3, while 2.5 and
// "3" are faults. The range must itself fit in int, since the last step narrows to it.
bool ReadIntValue(const Json& value, const std::string& path, IntRange range, FaultSink& sink,
                  int& out) {
    const std::string wanted = "must be a whole number from " + std::to_string(range.min) + " to " +
                               std::to_string(range.max);
    long long number = 0;
    // The library's is_number_integer is also true for unsigned values, so those are excluded here
    // and get their own branch.
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        number = value.get<long long>();
    } else if (value.is_number_unsigned()) {
        const auto u = value.get<unsigned long long>();
        // Compared while still unsigned, because a value above the signed maximum could turn
        // negative in the cast below and then be reported as a different number.
        if (u > static_cast<unsigned long long>(range.max)) {
            sink.Add(path, wanted + ", got " + DescribeJson(value));
            return false;
        }
        number = static_cast<long long>(u);
    } else if (value.is_number_float()) {
        const double d = value.get<double>();
        // The range is tested before the cast, since converting a double that long long can't hold
        // is undefined behaviour.
        if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(range.min) ||
            d > static_cast<double>(range.max)) {
            sink.Add(path, wanted + ", got " + DescribeJson(value));
            return false;
        }
        number = static_cast<long long>(d);
    } else {
        sink.Add(path, wanted + ", got " + DescribeJson(value));
        return false;
    }
    // The signed branch has had no range check yet, and the unsigned one has only been held to the
    // maximum.
    if (number < range.min || number > range.max) {
        sink.Add(path, wanted + ", got " + std::to_string(number));
        return false;
    }
    out = static_cast<int>(number);
    return true;
}

bool ReadFloatValue(const Json& value, const std::string& path, FloatRange range, FaultSink& sink,
                    float& out) {
    const std::string wanted =
        "must be a number " + DescribeRange(range.min, range.max, range.minExclusive);
    if (!value.is_number()) {
        sink.Add(path, wanted + ", got " + DescribeJson(value));
        return false;
    }
    const double d = value.get<double>();
    // Written as negated comparisons so that NaN, for which each comparison is false, counts as
    // below. The tests use the double, before it is narrowed to float.
    const bool below = range.minExclusive ? !(d > range.min) : !(d >= range.min);
    if (!std::isfinite(d) || below || d > range.max) {
        sink.Add(path, wanted + ", got " + DescribeJson(value));
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool ReadStringValue(const Json& value, const std::string& path, std::size_t maxLength,
                     bool allowEmpty, FaultSink& sink, std::string& out) {
    if (!value.is_string()) {
        sink.Add(path, "must be text, got " + DescribeJson(value));
        return false;
    }
    const auto& text = value.get_ref<const std::string&>();
    if (text.empty() && !allowEmpty) {
        sink.Add(path, "must not be empty");
        return false;
    }
    // The length is in bytes, so a UTF-8 character outside ASCII uses up more than one.
    if (text.size() > maxLength) {
        sink.Add(path, "is " + std::to_string(text.size()) + " bytes long; at most " +
                           std::to_string(maxLength) + " allowed");
        return false;
    }
    if (HasControlCharacter(text)) {
        sink.Add(path, "must not hold control characters (tabs, line breaks, ...)");
        return false;
    }
    out = text;
    return true;
}

// Keeps a pointer to the value and a reference to the sink, so both must outlive the reader. The
// fault uses _path because the parameter has already been moved from.
ObjectReader::ObjectReader(const Json& value, std::string path, FaultSink& sink)
    : _path(std::move(path)), _sink(sink) {
    if (value.is_object()) {
        _object = &value;
    } else {
        _sink.Add(_path, "must be an object, got " + DescribeJson(value));
    }
}

// Does not mark the key as known: a member that is only tested with Has is still reported by
// Finish.
bool ObjectReader::Has(std::string_view key) const {
    return _object && _object->find(key) != _object->end();
}

const Json* ObjectReader::Find(std::string_view key, Need need) {
    // Recorded before the lookup and whatever its outcome, so that an absent key can still be
    // offered by Finish as the intended spelling.
    _known.emplace_back(key);
    if (!_object) return nullptr;
    const auto it = _object->find(key);
    // A member holding null counts as present, so it goes on to the type check instead of being
    // reported as missing.
    if (it == _object->end()) {
        if (need == Need::Required) Fault(key, "is missing");
        return nullptr;
    }
    return &*it;
}

// Called before Find, so the log also gets fields that the object lacks. Callers complete the
// returned entry at once, before another Note adds to the log.
FieldRead* ObjectReader::Note(std::string_view key, FieldKind kind, Need need) {
    FieldLog* log = _sink.Fields();
    if (!log) return nullptr;
    FieldRead& read = log->reads.emplace_back();
    read.object = _path;
    read.key = key;
    read.kind = kind;
    read.required = need == Need::Required;
    return &read;
}

namespace {

void NoteRange(FieldRead* read, double min, double max, bool minExclusive) {
    if (!read) return;
    read->min = min;
    read->max = max;
    read->minExclusive = minExclusive;
}

void NoteLength(FieldRead* read, std::size_t maxLength) {
    if (read) read->maxLength = maxLength;
}

}  // namespace

void ObjectReader::Fault(std::string_view key, std::string message) {
    _sink.Add(PathOf(key), std::move(message));
}

const Json* ObjectReader::Member(std::string_view key, Need need) {
    Note(key, FieldKind::Member, need);
    return Find(key, need);
}

bool ObjectReader::Int(std::string_view key, int& out, IntRange range, Need need) {
    NoteRange(Note(key, FieldKind::Int, need), static_cast<double>(range.min),
              static_cast<double>(range.max), false);
    const Json* value = Find(key, need);
    return value && ReadIntValue(*value, PathOf(key), range, _sink, out);
}

bool ObjectReader::Float(std::string_view key, float& out, FloatRange range, Need need) {
    NoteRange(Note(key, FieldKind::Float, need), range.min, range.max, range.minExclusive);
    const Json* value = Find(key, need);
    return value && ReadFloatValue(*value, PathOf(key), range, _sink, out);
}

bool ObjectReader::Bool(std::string_view key, bool& out, Need need) {
    Note(key, FieldKind::Bool, need);
    const Json* value = Find(key, need);
    if (!value) return false;
    if (!value->is_boolean()) {
        Fault(key, "must be true or false, got " + DescribeJson(*value));
        return false;
    }
    out = value->get<bool>();
    return true;
}

bool ObjectReader::String(std::string_view key, std::string& out, std::size_t maxLength,
                          Need need) {
    NoteLength(Note(key, FieldKind::String, need), maxLength);
    const Json* value = Find(key, need);
    // An optional string may be present but empty, and it then overwrites the output; a required
    // one is reported.
    return value &&
           ReadStringValue(*value, PathOf(key), maxLength, need == Need::Optional, _sink, out);
}

namespace {

// Reads all items even after a bad one, so each fault is reported at its own index, but replaces
// the output only if all passed. For the integers [1, "x", 3] the second item is reported and out
// stays as it was. An empty list is valid and empties out.
template <class T, class ReadOne>
bool ReadList(const Json* value, const std::string& path, FaultSink& sink, std::vector<T>& out,
              ReadOne readOne) {
    if (!value) return false;
    if (!value->is_array()) {
        sink.Add(path, "must be a list, got " + DescribeJson(*value));
        return false;
    }
    std::vector<T> items;
    bool ok = true;
    for (std::size_t i = 0; i < value->size(); ++i) {
        T item{};
        if (readOne((*value)[i], JsonIndex(path, i), item)) {
            items.push_back(std::move(item));
        } else {
            ok = false;
        }
    }
    if (ok) out = std::move(items);
    return ok;
}

}  // namespace

bool ObjectReader::IntList(std::string_view key, std::vector<int>& out, IntRange range, Need need) {
    NoteRange(Note(key, FieldKind::IntList, need), static_cast<double>(range.min),
              static_cast<double>(range.max), false);
    return ReadList(Find(key, need), PathOf(key), _sink, out,
                    [&](const Json& v, const std::string& p, int& item) {
                        return ReadIntValue(v, p, range, _sink, item);
                    });
}

bool ObjectReader::FloatList(std::string_view key, std::vector<float>& out, FloatRange range,
                             Need need) {
    NoteRange(Note(key, FieldKind::FloatList, need), range.min, range.max, range.minExclusive);
    return ReadList(Find(key, need), PathOf(key), _sink, out,
                    [&](const Json& v, const std::string& p, float& item) {
                        return ReadFloatValue(v, p, range, _sink, item);
                    });
}

bool ObjectReader::StringList(std::string_view key, std::vector<std::string>& out,
                              std::size_t maxLength, Need need) {
    NoteLength(Note(key, FieldKind::StringList, need), maxLength);
    return ReadList(Find(key, need), PathOf(key), _sink, out,
                    [&](const Json& v, const std::string& p, std::string& item) {
                        return ReadStringValue(v, p, maxLength, false, _sink, item);
                    });
}

// Names match exactly, including case. The result is the position in names, which Enum casts
// straight to the enum type, so the names must stand in the order of the enum's values, counted
// from zero.
bool ObjectReader::EnumIndex(std::string_view key, std::span<const std::string_view> names,
                             std::size_t& index, Need need) {
    if (FieldRead* read = Note(key, FieldKind::Enum, need)) {
        read->names.assign(names.begin(), names.end());
    }
    const Json* value = Find(key, need);
    if (!value) return false;
    std::string choices;
    for (std::string_view name : names)
        choices += (choices.empty() ? "" : ", ") + std::string(name);
    if (value->is_string()) {
        const auto& text = value->get_ref<const std::string&>();
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == text) {
                index = i;
                return true;
            }
        }
    }
    // Reached both by a text that matches no name and by a value that is not text.
    Fault(key, "must be one of " + choices + ", got " + DescribeJson(*value));
    return false;
}

void ObjectReader::Forbid(std::string_view key, std::string_view reason) {
    Note(key, FieldKind::Forbidden, Need::Optional);
    // Marked as known so that Finish does not report the same member a second time as unknown.
    _known.emplace_back(key);
    if (Has(key)) Fault(key, "is not allowed here: " + std::string(reason));
}

void ObjectReader::Allow(std::string_view key) {
    Note(key, FieldKind::Allowed, Need::Optional);
    _known.emplace_back(key);
}

void ObjectReader::Finish() {
    if (!_object) return;
    for (const auto& [key, value] : _object->items()) {
        // This match is exact, so a key that differs only in case is still unknown, though its
        // distance of 0 makes the right spelling the suggestion.
        if (std::find(_known.begin(), _known.end(), key) != _known.end()) continue;
        std::string message = "unknown field";
        std::string_view best;
        // Starting at 3 with strict comparisons means that only names within two edits are
        // suggested, and that the first one asked for wins a tie. With "Health" known, "Helth" has
        // a length gap of 1 and a distance of 1, so it is suggested; the limit then drops to 1 for
        // the names that follow.
        std::size_t bestDistance = 3;
        for (const std::string& known : _known) {
            if (key.size() > 64) break;  // no field name is that long; spare the comparison
            // The distance is at least the difference in length: skip names that cannot win.
            const std::size_t gap =
                key.size() > known.size() ? key.size() - known.size() : known.size() - key.size();
            if (gap >= bestDistance) continue;
            const std::size_t d = EditDistance(key, known);
            if (d < bestDistance) {
                bestDistance = d;
                best = known;
            }
        }
        if (!best.empty()) message += "; did you mean " + Quoted(best) + "?";
        Fault(key, message);
    }
}

}  // namespace ps
