#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

// Keeps one running game per data folder: two games on one folder would each
// write their own preferences over the other's, and rewards would be lost. The
// lock is an advisory lock (flock) on "leanline.lock" in the folder, held while
// this object lives; the system drops it when the process ends in any way, so a
// crash never leaves the folder locked.
class DataFolderLock {
public:
    static constexpr const char* kFileName = "leanline.lock";

    // The lock, or nothing with the reason when another process holds it or the
    // lock file cannot be made.
    static std::unique_ptr<DataFolderLock> Acquire(const std::filesystem::path& folder,
                                                   std::string* error);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}
