// The editor schemas say what the readers say, field by field: the shipped files are read with a
// field log, and for every object the readers read, its schema must list exactly the fields the
// readers accept, with the same type, range, length, enumeration values and required set. The
// shipped content holds every tower kind and magic type, so every kind's fields are read.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "content/content.h"
#include "content/field_log.h"
#include "content/json_document.h"
#include "content/record_readers.h"
#include "content_test_support.h"

namespace ps::test {
namespace {

using Json = nlohmann::json;

// A member, or null (which iterates as nothing) when absent.
const Json& Child(const Json& value, const char* key) {
    static const Json kAbsent;
    const auto it = value.find(key);
    return it == value.end() ? kAbsent : *it;
}

// "$.Towers[3]" and "$.Towers[0]" read against the same schema: "$.Towers[]".
std::string Pattern(const std::string& path) {
    static const std::regex index(R"(\[[0-9]+\])");
    return std::regex_replace(path, index, "[]");
}

// "$.Towers[3]" as a JSON pointer: "/Towers/3".
Json::json_pointer PointerOf(const std::string& path) {
    static const std::regex member(R"(\.)");
    static const std::regex index(R"(\[([0-9]+)\])");
    return Json::json_pointer(
        std::regex_replace(std::regex_replace(path.substr(1), member, "/"), index, "/$1"));
}

// The schema of the object at a pattern such as "$.Weapons[]" or "$.Field", or null.
const Json* SchemaAt(const Json& root, const std::string& pattern) {
    const Json* schema = &root;
    static const std::regex step(R"(\.([A-Za-z0-9_$]+)|\[\])");
    const std::string rest = pattern.substr(1);  // after "$"
    for (auto it = std::sregex_iterator(rest.begin(), rest.end(), step);
         it != std::sregex_iterator(); ++it) {
        const char* member = (*it)[1].matched ? "properties" : "items";
        if (!schema->contains(member)) return nullptr;
        schema = &(*schema)[member];
        if ((*it)[1].matched) {
            if (!schema->contains((*it)[1].str())) return nullptr;
            schema = &(*schema)[(*it)[1].str()];
        }
    }
    return schema;
}

// The "if" of a conditional: the listed properties present (when required) with the const value.
bool IfMatches(const Json& condition, const Json& instance) {
    for (const auto& [key, value] : condition.items()) {
        if (key != "properties" && key != "required") {
            ADD_FAILURE() << "the test reads no \"" << key << "\" in an if: " << condition.dump();
        }
    }
    for (const Json& key : Child(condition, "required")) {
        if (!instance.contains(key.get<std::string>())) return false;
    }
    for (const auto& [key, property] : Child(condition, "properties").items()) {
        if (!property.contains("const") || property.size() != 1) {
            ADD_FAILURE() << "the test reads only const properties in an if: " << property.dump();
        }
        if (instance.contains(key) && instance[key] != property["const"]) return false;
    }
    return true;
}

// The required set the schema gives one instance: "required" plus every matching if/then.
std::set<std::string> SchemaRequired(const Json& schema, const Json& instance) {
    std::set<std::string> required;
    for (const Json& key : Child(schema, "required"))
        required.insert(key.get<std::string>());
    for (const Json& rule : Child(schema, "allOf")) {
        const char* branch = IfMatches(rule.at("if"), instance) ? "then" : "else";
        for (const Json& key : Child(Child(rule, branch), "required"))
            required.insert(key.get<std::string>());
    }
    return required;
}

std::string Describe(const FieldRead& read) {
    return read.object + "." + read.key;
}

// One value's schema against a scalar read (a field, or the items of a list field).
void ExpectScalar(const Json& schema, FieldKind kind, const FieldRead& read) {
    const std::string where = Describe(read);
    const auto number = [&](const char* key) {
        return schema.contains(key) ? std::optional<double>(schema[key].get<double>())
                                    : std::nullopt;
    };
    switch (kind) {
        case FieldKind::Int:
        case FieldKind::Float: {
            EXPECT_EQ(schema.value("type", ""), kind == FieldKind::Int ? "integer" : "number")
                << where;
            EXPECT_EQ(number("maximum"), read.max) << where << " maximum";
            if (read.minExclusive) {
                EXPECT_EQ(number("exclusiveMinimum"), read.min) << where << " exclusiveMinimum";
                EXPECT_FALSE(schema.contains("minimum")) << where;
            } else {
                EXPECT_EQ(number("minimum"), read.min) << where << " minimum";
                EXPECT_FALSE(schema.contains("exclusiveMinimum")) << where;
            }
            break;
        }
        case FieldKind::Bool:
            EXPECT_EQ(schema.value("type", ""), "boolean") << where;
            break;
        case FieldKind::String: {
            EXPECT_EQ(schema.value("type", ""), "string") << where;
            EXPECT_EQ(number("maxLength"), static_cast<double>(read.maxLength)) << where;
            // Required text and the items of text lists must not be empty.
            EXPECT_EQ(number("minLength").value_or(0.0), read.required ? 1.0 : 0.0)
                << where << " minLength";
            break;
        }
        case FieldKind::Enum: {
            if (schema.contains("type")) {
                EXPECT_EQ(schema["type"], "string") << where;
            }
            ASSERT_TRUE(schema.contains("enum")) << where;
            // The schema may be stricter where a rule refuses a value the enumeration has.
            const std::set<std::string> names(read.names.begin(), read.names.end());
            EXPECT_FALSE(schema["enum"].empty()) << where;
            for (const Json& value : schema["enum"])
                EXPECT_TRUE(names.count(value.get<std::string>())) << where << ": " << value;
            break;
        }
        default:
            FAIL() << where << ": not a scalar";
    }
}

void ExpectProperty(const Json& schema, const FieldRead& read) {
    const std::string where = Describe(read);
    switch (read.kind) {
        case FieldKind::Member:
            EXPECT_TRUE(schema.value("type", "") == "array" || schema.value("type", "") == "object")
                << where;
            break;
        case FieldKind::Allowed:
            break;
        case FieldKind::IntList:
        case FieldKind::FloatList:
        case FieldKind::StringList: {
            EXPECT_EQ(schema.value("type", ""), "array") << where;
            ASSERT_TRUE(schema.contains("items")) << where;
            const FieldKind item = read.kind == FieldKind::IntList     ? FieldKind::Int
                                   : read.kind == FieldKind::FloatList ? FieldKind::Float
                                                                       : FieldKind::String;
            FieldRead itemRead = read;
            itemRead.required = true;  // list items are never empty text
            ExpectScalar(schema["items"], item, itemRead);
            break;
        }
        default:
            ExpectScalar(schema, read.kind, read);
    }
}

struct FileReads {
    FieldLog log;
    Json doc;
    Json schema;
};

FileReads ReadShipped(std::string_view file) {
    FileReads r;
    const std::string stem(file.substr(0, file.find('.')));
    r.schema = Json::parse(ReadText(ShippedContentDir() / "schema" / (stem + ".schema.json")));
    std::vector<ContentFault> faults;
    FaultSink sink(std::string(file), faults, &r.log);
    r.doc = *ParseJsonDocument(ReadText(ShippedContentDir() / file), sink);
    std::deque<TowerData> towers;
    std::deque<EnemyWaveParams> units;
    std::deque<Magic> magic;
    LevelsConfig levels;
    std::vector<MagicNameRefs> levelMagic;
    EnemyNames names;
    BattleSettings battle;
    MagicNameRefs playerMagic;
    if (file == "towers.json") ReadTowersFile(r.doc, sink, towers);
    if (file == "units.json") ReadUnitsFile(r.doc, sink, units);
    if (file == "magic.json") ReadMagicFile(r.doc, sink, magic);
    if (file == "levels.json") ReadLevelsFile(r.doc, sink, levels, levelMagic);
    if (file == "enemy_names.json") ReadNamesFile(r.doc, sink, names);
    if (file == "battle.json") ReadBattleFile(r.doc, sink, battle, playerMagic);
    for (const ContentFault& fault : faults)
        ADD_FAILURE() << fault.ToString();
    return r;
}

class SchemaAgreement : public ::testing::TestWithParam<std::string_view> {};

TEST_P(SchemaAgreement, SchemaListsExactlyWhatTheReaderReads) {
    const FileReads r = ReadShipped(GetParam());
    ASSERT_FALSE(r.log.reads.empty());
    // Per object pattern: the fields accepted by any record, and each kind of read (once, however
    // many records read it alike) against the schema.
    std::map<std::string, std::set<std::string>> accepted;
    std::map<std::string, FieldRead> unique;
    for (FieldRead read : r.log.reads) {
        read.object = Pattern(read.object);
        std::string names;
        for (const std::string& name : read.names)
            names += name + ",";
        const std::string signature =
            read.object + "." + read.key + "/" + std::to_string(static_cast<int>(read.kind)) + "/" +
            std::to_string(read.required) + "/" + std::to_string(read.min) + "/" +
            std::to_string(read.max) + "/" + std::to_string(read.minExclusive) + "/" +
            std::to_string(read.maxLength) + "/" + names;
        unique.emplace(signature, std::move(read));
    }
    for (const auto& [signature, read] : unique) {
        const std::string& pattern = read.object;
        const Json* object = SchemaAt(r.schema, pattern);
        ASSERT_NE(object, nullptr) << GetParam() << ": no schema for " << pattern;
        accepted[pattern];  // every object read has an entry, even with nothing accepted
        if (read.kind == FieldKind::Forbidden) continue;
        accepted[pattern].insert(read.key);
        const Json& properties = Child(*object, "properties");
        if (!properties.contains(read.key)) {
            ADD_FAILURE() << GetParam() << ": the reader reads " << pattern << "." << read.key
                          << " but the schema does not list it";
            continue;
        }
        ExpectProperty(properties[read.key], read);
    }
    for (const auto& [pattern, keys] : accepted) {
        const Json* object = SchemaAt(r.schema, pattern);
        EXPECT_EQ(object->value("type", ""), "object") << pattern;
        EXPECT_EQ(object->value("additionalProperties", true), false) << pattern;
        for (const auto& [key, value] : Child(*object, "properties").items()) {
            EXPECT_TRUE(keys.count(key)) << GetParam() << ": the schema lists " << pattern << "."
                                         << key << " but the reader never reads it";
        }
    }
}

TEST_P(SchemaAgreement, SchemaRequiresWhatTheReaderRequiresOfEachRecord) {
    const FileReads r = ReadShipped(GetParam());
    std::map<std::string, std::set<std::string>> required;  // by object path
    for (const FieldRead& read : r.log.reads) {
        auto& keys = required[read.object];
        if (read.required) keys.insert(read.key);
    }
    for (const auto& [path, keys] : required) {
        const Json& instance = r.doc.at(PointerOf(path));
        EXPECT_EQ(SchemaRequired(*SchemaAt(r.schema, Pattern(path)), instance), keys)
            << GetParam() << ": " << path;
    }
}

INSTANTIATE_TEST_SUITE_P(ContentFiles, SchemaAgreement, ::testing::ValuesIn(kContentFiles),
                         [](const auto& info) {
                             std::string name(info.param);
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace ps::test
