/*
 * Checks that a LogCapture keeps the formatted text and level of what is logged during its
 * lifetime, in order, and that one opened after an earlier capture has ended starts with no lines.
 */
#include <gtest/gtest.h>

#include "platform/log/log.h"

namespace ps {
namespace {

TEST(Log, CaptureRecordsEachLevelWhileAlive) {
    {
        LogCapture capture;
        Log::Info("plain {}", 1);
        Log::Warning("All decision chances are zero.");
        Log::Error("Wrong Target");
        const auto lines = capture.Lines();
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0].text, "plain 1");
        EXPECT_EQ(lines[1].level, LogLevel::Warning);
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "Wrong Target"));
        EXPECT_FALSE(capture.Contains(LogLevel::Warning, "Wrong Target"));
    }
    LogCapture later;
    EXPECT_TRUE(later.Lines().empty());
}

}  // namespace
}  // namespace ps
