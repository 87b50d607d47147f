// The bounded parser: positions of syntax errors and NUL bytes, the depth cap, duplicate keys.
#include <gtest/gtest.h>

#include "content/json_document.h"

namespace ps {
namespace {

struct Parsed {
    bool ok;
    std::vector<ContentFault> faults;
};

// The sink fills the local list during the parse, so the list is complete only afterwards. The
// parsed value is dropped; ok tells just whether there was one.
Parsed Parse(std::string_view text) {
    std::vector<ContentFault> faults;
    FaultSink sink("x.json", faults);
    const bool ok = ParseJsonDocument(text, sink).has_value();
    return {ok, faults};
}

// Columns count from 1 and name the character that broke the parse: in {"a": 1,} it is the brace
// at 9, and in the unclosed [1, 2 it is 6, one past the end. The sv suffix keeps the bytes after a
// NUL, where a plain literal would be cut short.
TEST(JsonDocument, SyntaxErrorsCarryLineAndColumn) {
    struct Case {
        std::string_view text;
        int line;
        int column;
    };
    using namespace std::string_view_literals;
    // A NUL byte ends the input for the parser, so one after a whole document must not pass.
    for (Case c : {Case{"{\"a\": 1,}", 1, 9}, Case{"{\n  \"a\": tru\n}", 2, 11},
                   Case{"{\n\n   \"a\" 1}", 3, 8}, Case{"[1, 2", 1, 6},
                   Case{"{\"a\": 1}\n\0{garbage"sv, 2, 1}, Case{"[1]\0"sv, 1, 4},
                   Case{"{\"a\": \"b\0\"}"sv, 1, 9}}) {
        const Parsed p = Parse(c.text);
        EXPECT_FALSE(p.ok) << c.text;
        ASSERT_EQ(p.faults.size(), 1u) << c.text;
        EXPECT_EQ(p.faults[0].Line, c.line) << c.text;
        EXPECT_EQ(p.faults[0].Column, c.column) << c.text;
    }
}

TEST(JsonDocument, DepthIsCappedWhileParsing) {
    const auto nested = [](int depth) {
        return std::string(static_cast<std::size_t>(depth), '[') +
               std::string(static_cast<std::size_t>(depth), ']');
    };
    EXPECT_TRUE(Parse(nested(kMaxJsonDepth)).ok);
    // The path leads to the first array past the cap: with a cap of 2, [[[]]] would fail at
    // $[0][0], one [0] for each allowed level.
    const Parsed deep = Parse(nested(kMaxJsonDepth + 1));
    EXPECT_FALSE(deep.ok);
    ASSERT_EQ(deep.faults.size(), 1u);
    std::string path = "$";
    for (int i = 0; i < kMaxJsonDepth; ++i)
        path += "[0]";
    EXPECT_EQ(deep.faults[0].Path, path);
}

// A repeated key does not stop the parse: a value still comes back beside the faults. The two d
// members hold the same number and still count as a duplicate.
TEST(JsonDocument, DuplicateKeysAreFaultsWithTheirPath) {
    const Parsed p = Parse(R"({"a": {"b": 1, "b": 2}, "c": [{"d": 1, "d": 1}]})");
    EXPECT_TRUE(p.ok);
    ASSERT_EQ(p.faults.size(), 2u);
    EXPECT_EQ(p.faults[0].Path, "$.a.b");
    EXPECT_EQ(p.faults[1].Path, "$.c[0].d");
}

TEST(JsonDocument, OddKeysAreQuotedInPaths) {
    const Parsed p = Parse("{\"a b\": 1, \"a b\": 2}");
    ASSERT_EQ(p.faults.size(), 1u);
    EXPECT_EQ(p.faults[0].Path, "$[\"a b\"]");
}

}  // namespace
}  // namespace ps
