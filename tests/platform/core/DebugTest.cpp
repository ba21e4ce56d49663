/*
 * Tests where a log line goes: to captures in memory, to an open log file and to the standard
 * error stream. A line reaches each live capture, so captures can be nested, and the file receives
 * it without waiting to be closed. Echo and log file are shared by the whole process, so the
 * fixture sets the echo before each test and restores both afterwards.
 */
#include "platform/core/Debug.h"

#include <gtest/gtest.h>

#include <thread>

#include "support/TempFolder.h"

namespace engine {
namespace {

class DebugTest : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetEchoToStderr(false); }
    void TearDown() override {
        // Closes the file even if a test stopped early, so later tests do not write into its
        // temporary folder.
        Debug::CloseLogFile();
        Debug::SetEchoToStderr(true);
    }
};

TEST_F(DebugTest, CaptureKeepsLevelsAndTheExactText) {
    LogCapture capture;
    Debug::Log("Loading Laps : 3");
    Debug::LogWarning("careful");
    // The line break inside the message must not split it: it stays one entry of the three counted
    // below.
    Debug::LogError("File read failed\n   at Load()");

    std::vector<LogLine> lines = capture.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].level, LogLevel::Info);
    EXPECT_EQ(lines[0].text, "Loading Laps : 3");
    EXPECT_EQ(lines[1].level, LogLevel::Warning);
    EXPECT_EQ(lines[1].text, "careful");
    EXPECT_EQ(lines[2].level, LogLevel::Error);
    EXPECT_EQ(lines[2].text, "File read failed\n   at Load()");

    EXPECT_TRUE(capture.Contains("Loading Laps : 3"));
    // Contains compares whole lines, so a mere beginning does not match; ContainsSubstring is the
    // one that looks inside a line.
    EXPECT_FALSE(capture.Contains("Loading Laps"));
    EXPECT_TRUE(capture.ContainsSubstring("Laps :"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "careful"));
    EXPECT_FALSE(capture.Contains(LogLevel::Error, "careful"));
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);

    Debug::Log("Loading Laps : 3");
    // Equal lines are kept separately and not merged, so the repeated text counts twice.
    EXPECT_EQ(capture.Count("Loading Laps : 3"), 2u);
    capture.Clear();
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_FALSE(capture.Contains("Loading Laps : 3"));
}

TEST_F(DebugTest, CapturesNestAndSeeOnlyTheirLifetime) {
    Debug::Log("before");
    LogCapture outer;
    Debug::Log("first");
    {
        LogCapture inner;
        Debug::Log("second");
        EXPECT_EQ(inner.lines().size(), 1u);
        EXPECT_TRUE(inner.Contains("second"));
        EXPECT_FALSE(inner.Contains("first"));
    }
    Debug::Log("third");
    std::vector<LogLine> lines = outer.lines();
    // The outer capture also holds "second", so the inner one did not take the line away from it.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "first");
    EXPECT_EQ(lines[1].text, "second");
    EXPECT_EQ(lines[2].text, "third");
    EXPECT_FALSE(outer.Contains("before"));
}

TEST_F(DebugTest, LinesFromOtherThreadsAreAllRecorded) {
    LogCapture capture;
    auto writer = [] {
        for (int i = 0; i < 500; ++i)
            Debug::Log("from a worker");
    };
    std::thread a(writer);
    std::thread b(writer);
    // Both threads are joined before counting, so all 2 x 500 = 1000 lines have been logged by
    // then.
    a.join();
    b.join();
    EXPECT_EQ(capture.Count("from a worker"), 1000u);
}

TEST_F(DebugTest, LogFileGetsEveryLineAtOnceWithMarkersAndIsAppended) {
    test::TempFolder dir;
    std::filesystem::path file = dir / "leanline.log";
    ASSERT_TRUE(Debug::OpenLogFile(file));
    EXPECT_EQ(Debug::logFilePath(), file);
    Debug::Log("plain");
    Debug::LogWarning("odd");
    Debug::LogError("bad");
    // Read while the file is still open: every line must already be on disk.
    std::string text = dir.Read("leanline.log");
    // Information lines carry no marker, while warnings and errors get a prefix. A search is used
    // instead of equality, so other text may stand before or after these lines.
    EXPECT_NE(text.find("plain\nwarning: odd\nerror: bad\n"), std::string::npos) << text;

    Debug::CloseLogFile();
    Debug::Log("not in the file");
    // Opening the same file again must append: the checks below find the lines of both sessions.
    ASSERT_TRUE(Debug::OpenLogFile(file));
    Debug::Log("second session");
    text = dir.Read("leanline.log");
    EXPECT_NE(text.find("plain\n"), std::string::npos);
    EXPECT_NE(text.find("second session\n"), std::string::npos);
    EXPECT_EQ(text.find("not in the file"), std::string::npos);
}

TEST_F(DebugTest, FailedOpenKeepsThePreviousFile) {
    test::TempFolder dir;
    ASSERT_TRUE(Debug::OpenLogFile(dir / "a.log"));
    std::string error;
    // The parent folder does not exist, so the open fails. The old file must still be in use
    // afterwards, or later lines would be lost.
    EXPECT_FALSE(Debug::OpenLogFile(dir / "missing" / "b.log", &error));
    EXPECT_NE(error.find("b.log"), std::string::npos) << error;
    Debug::Log("still here");
    EXPECT_NE(dir.Read("a.log").find("still here\n"), std::string::npos);
}

TEST_F(DebugTest, EchoOffSilencesAllButErrors) {
    ::testing::internal::CaptureStderr();
    Debug::Log("quiet info");
    Debug::LogWarning("quiet warning");
    Debug::LogError("loud error");
    std::string err = ::testing::internal::GetCapturedStderr();
    // Comparing the entire output shows two things at once: the error got through with its marker,
    // and nothing else did.
    EXPECT_EQ(err, "error: loud error\n");

    Debug::SetEchoToStderr(true);
    ::testing::internal::CaptureStderr();
    Debug::Log("info");
    Debug::LogWarning("warn");
    err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "info\nwarning: warn\n");
}

}
}
