/*
 * Takes an exclusive flock on a file in the data folder and ties it to the returned object, whose
 * destructor closes the descriptor and so drops the lock. The lock file itself stays on disk; only
 * the lock on it counts.
 */
#include "platform/core/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

std::unique_ptr<DataFolderLock> DataFolderLock::Acquire(const std::filesystem::path& folder,
                                                        std::string* error) {
    const std::filesystem::path path = folder / kFileName;
    // Close-on-exec keeps a started program from inheriting the descriptor, which would hold the
    // lock after the game ends.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = "cannot open " + path.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    int result = 0;
    do {
        // Non-blocking, so a held lock fails at once; only an interrupting signal causes a retry.
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Saved first because close may overwrite errno.
        int err = errno;
        ::close(fd);
        if (error) {
            *error = err == EWOULDBLOCK
                         ? "another instance of the game is using " + folder.string()
                         : "cannot lock " + path.string() + ": " + std::strerror(err);
        }
        return nullptr;
    }
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}
