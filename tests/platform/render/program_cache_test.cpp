/*
 * Checks that a stored program binary comes back only for the name and key it was stored under,
 * and that a missing, damaged or unwritable file is a plain miss or failure. The first test stores
 * one binary, reads it back, then overwrites its file with broken versions of the same bytes. Both
 * tests work in the fixture's directory and read warnings through a log capture.
 */
#include "platform/render/gl/program_cache.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/log/log.h"
#include "support/game_process.h"

namespace ps::gl {
namespace {

struct ProgramCacheTest : test::TempDirTest {};

TEST_F(ProgramCacheTest, KeepsABinaryForItsKeyAndMissesOtherKeysAndDamagedFiles) {
    const ProgramCache cache(dir / "shaders", "Mesa|llvmpipe|4.5");
    const std::uint64_t key = cache.Key("vertex source", "fragment source");
    // Both pairs join to the same text, "vertex sourcefragment source", so a key taken over the
    // bare concatenation would be equal here.
    EXPECT_NE(key, cache.Key("vertex sourc", "efragment source")) << "the sources stay apart";
    EXPECT_NE(key, ProgramCache(dir, "Mesa|llvmpipe|4.6").Key("vertex source", "fragment source"))
        << "another driver misses";
    EXPECT_FALSE(cache.Find("mesh", key)) << "nothing stored yet";

    const ProgramBinary binary{0x8741, {1, 2, 3, 250, 251}};
    ASSERT_TRUE(cache.Store("mesh", key, binary));
    const auto found = cache.Find("mesh", key);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->format, binary.format);
    EXPECT_EQ(found->bytes, binary.bytes);
    EXPECT_FALSE(cache.Find("mesh", key + 1)) << "a changed shader builds afresh";
    EXPECT_FALSE(cache.Find("ui", key));

    // Damage of each kind is named and counts as no file.
    const std::string whole = [&] {
        std::ifstream in(cache.FileOf("mesh"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // In order: no bytes, a wrong first four bytes, one byte missing at the end, and bytes 20 to
    // 23 overwritten with the length unchanged. The last one cannot be caught by comparing the
    // file's size alone.
    const std::string damaged[] = {"", "XXXX" + whole.substr(4), whole.substr(0, whole.size() - 1),
                                   whole.substr(0, 20) + std::string(4, '\xff') + whole.substr(24)};
    for (const std::string& text : damaged) {
        // The temporary stream closes at the end of the statement, so the bytes are on file before
        // Find reads them.
        std::ofstream(cache.FileOf("mesh"), std::ios::binary | std::ios::trunc) << text;
        // Made afresh for each damage, so that a warning from the previous round cannot satisfy
        // the check.
        LogCapture capture;
        EXPECT_FALSE(cache.Find("mesh", key)) << text.size();
        if (!text.empty()) {
            EXPECT_TRUE(capture.Contains(LogLevel::Warning, "mesh.glprog is damaged"))
                << text.size();
        }
    }
}

TEST_F(ProgramCacheTest, AFolderThatCannotBeWrittenIsSaidAndLosesNothing) {
    // A regular file holds the name the cache wants for its folder, so the folder cannot be
    // created. The test reads it again at the end to see that its content survived.
    std::ofstream(dir / "taken") << "a file where the folder would be";
    const ProgramCache cache(dir / "taken", "driver");
    LogCapture capture;
    EXPECT_FALSE(cache.Store("mesh", 1, {1, {9}}));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "cannot write"));
    std::ifstream in(dir / "taken");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              "a file where the folder would be");
}

}  // namespace
}  // namespace ps::gl
