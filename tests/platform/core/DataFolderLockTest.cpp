/*
 * Tests that one holder at a time can lock a data folder, and that the lock ends with its holder,
 * whether the object is destroyed or the process exits. A failed attempt gives null and a message.
 */
#include "platform/core/DataFolderLock.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "support/TempFolder.h"

namespace engine {
namespace {

// flock() locks belong to the open file, so a second lock taken in this process
// conflicts just as another process's would.
TEST(DataFolderLockTest, OneHolderAtATimeAndFreeAgainWhenReleased) {
    test::TempFolder folder;
    std::string error;
    auto first = DataFolderLock::Acquire(folder.path(), &error);
    ASSERT_NE(first, nullptr) << error;
    EXPECT_TRUE(std::filesystem::exists(folder / DataFolderLock::kFileName));

    // The second attempt comes back with null at once; if it waited for the first holder, this
    // test would hang.
    EXPECT_EQ(DataFolderLock::Acquire(folder.path(), &error), nullptr);
    EXPECT_EQ(error, "another instance of the game is using " + folder.path().string());

    first.reset();
    EXPECT_NE(DataFolderLock::Acquire(folder.path(), &error), nullptr) << error;
}

TEST(DataFolderLockTest, AProcessThatDiesLeavesTheFolderFree) {
    test::TempFolder folder;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, which runs no destructors, so the lock is freed by the
    // system closing the file and not by the lock object. Exit code 3 tells the parent that the
    // child never got the lock.
    if (child == 0) {
        auto lock = DataFolderLock::Acquire(folder.path(), nullptr);
        _exit(lock ? 0 : 3);  // dies holding the lock
    }
    int status = 0;
    // Waiting first makes sure the child is gone; otherwise the attempt below could meet a lock
    // still held.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::string error;
    EXPECT_NE(DataFolderLock::Acquire(folder.path(), &error), nullptr) << error;
}

TEST(DataFolderLockTest, AFolderThatCannotHoldTheLockFileIsReported) {
    std::string error;
    EXPECT_EQ(DataFolderLock::Acquire("/nonexistent/leanline-data", &error), nullptr);
    EXPECT_NE(error.find("cannot open /nonexistent/leanline-data/leanline.lock"), std::string::npos)
        << error;
}

}
}
