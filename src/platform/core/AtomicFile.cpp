/*
 * Replaces files so that a reader finds either the old contents or the new, never a half-written
 * mix. A write goes to a temporary file in the target's folder, is flushed, and is then renamed
 * over the target; the folder is flushed last. A crash before the rename leaves the target
 * untouched and may leave a temporary file, which RemoveLeftoverTemporaryFiles recognizes by its
 * name. The remaining functions read a file whole and move a damaged one to a free name. Failures
 * come back as a return value with a readable reason.
 */
#include "platform/core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>
#include <vector>

namespace engine {

namespace {

// UTC, from year down to second, so names that carry the stamp sort by time.
std::string TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// Temporary files are "NAME" + ".tmp-" + six characters chosen by mkostemp.
constexpr const char* kTemporarySuffix = ".tmp-";
// Must equal the number of X characters in the pattern WriteFileAtomically builds, or the cleanup
// will miss the files.
constexpr std::size_t kTemporaryUniqueChars = 6;

// SIZE_MAX means "no simulated crash".
std::atomic<std::size_t> crashAfterBytes{SIZE_MAX};

void SetError(std::string* error, std::string text) {
    if (error != nullptr) *error = std::move(text);
}

std::string Reason(const std::string& what, const std::filesystem::path& path, int err) {
    return what + " " + path.string() + ": " + std::strerror(err);
}

// Writes all of `data`, resuming after signals and short writes.
bool WriteAll(int fd, const char* data, std::size_t size, int* err) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            *err = errno;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// A rename changes the folder, not the file, so the folder needs an fsync of its own to make the
// new entry durable.
bool SyncFolder(const std::filesystem::path& folder, int* err) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *err = errno;
        return false;
    }
    bool ok = ::fsync(fd) == 0;
    if (!ok) *err = errno;
    ::close(fd);
    return ok;
}

}

void SimulateCrashDuringAtomicWrites(std::optional<std::size_t> bytes) {
    // A value of 0 is a real setting, a crash before the first byte; only an absent value turns
    // the simulation off.
    crashAfterBytes = bytes.value_or(SIZE_MAX);
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents,
                         std::string* error) {
    if (path.empty() || !path.has_filename()) {
        SetError(error, "cannot write \"" + path.string() + "\": not a file name");
        return false;
    }
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";

    // For a new file. An existing target passes its own permission bits on to its replacement.
    mode_t mode = 0644;
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) {
            SetError(error, "cannot write " + path.string() + ": it is a folder");
            return false;
        }
        // Drops the file type bits: 0100600 becomes 0600.
        mode = existing.st_mode & 07777;
    }

    // A unique name beside the target: the rename stays on one file system.
    std::string pattern =
        (folder / (path.filename().string() + kTemporarySuffix + "XXXXXX")).string();
    // mkostemp writes the chosen characters over the X's, so it needs a writable, zero-terminated
    // buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        SetError(error, Reason("cannot create a temporary file in", folder, errno));
        return false;
    }
    std::filesystem::path temporary(name.data());
    // Callers pass errno as an argument, so it is captured before close and unlink can change it.
    auto fail = [&](const std::string& what, int err) {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        SetError(error, Reason(what, temporary, err));
        return false;
    };

    int err = 0;
    std::size_t crashAt = crashAfterBytes.load();
    // Like a real crash, this leaves the partial temporary file behind and the target as it was.
    if (crashAt != SIZE_MAX) {
        std::size_t partial = std::min(crashAt, contents.size());
        WriteAll(fd, contents.data(), partial, &err);
        ::close(fd);
        SetError(error, "simulated crash after writing " + std::to_string(partial) + " bytes of " +
                            temporary.string());
        return false;
    }

    // mkostemp creates the file for its owner alone, so the mode is set before the file takes the
    // target's name.
    if (::fchmod(fd, mode) != 0) return fail("cannot set permissions of", errno);
    if (!WriteAll(fd, contents.data(), contents.size(), &err)) return fail("cannot write", err);
    // The data must reach the disk before the rename; otherwise a power loss could leave the new
    // name on incomplete contents.
    if (::fsync(fd) != 0) return fail("cannot flush", errno);
    int closeResult = ::close(fd);
    // Keeps fail from closing the descriptor twice, as its number may already belong to another
    // open file.
    fd = -1;
    if (closeResult != 0) return fail("cannot close", errno);
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        int renameErr = errno;
        ::unlink(temporary.c_str());
        SetError(error, "cannot replace " + path.string() + " with " + temporary.string() + ": " +
                            std::strerror(renameErr));
        return false;
    }
    // The new contents are in place; a failed folder flush only weakens durability
    // against power loss, so it is reported but the write counts as done.
    if (!SyncFolder(folder, &err)) {
        // The error text can be filled although the result is true, so callers must judge by the
        // return value.
        SetError(error, Reason("wrote the file but cannot flush the folder", folder, err));
    }
    return true;
}

// Must not run during a write to the same path, whose temporary file would match too. A folder
// that cannot be read gives 0.
int RemoveLeftoverTemporaryFiles(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    const std::string prefix = path.filename().string() + kTemporarySuffix;
    const std::size_t nameLength = prefix.size() + kTemporaryUniqueChars;
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // For "save.dat" the prefix has 13 characters, so only names of exactly 19 that start with
        // it are considered.
        if (name.size() != nameLength || !name.starts_with(prefix)) continue;
        if (!entry.is_regular_file(ec)) continue;
        if (std::filesystem::remove(entry.path(), ec)) ++removed;
    }
    return removed;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, Reason("cannot open", path, errno));
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        SetError(error, "cannot read " + path.string() + ": it is a folder");
        return std::nullopt;
    }
    std::string data;
    // The size is just a hint for the allocation; the loop reads until the end, even if the file
    // has grown meanwhile. An empty file gives an empty string, not nullopt.
    if (info.st_size > 0) data.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            SetError(error, Reason("cannot read", path, err));
            return std::nullopt;
        }
        if (got == 0) break;
        data.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return data;
}

// Both aside and error must be non-null here. Names are tried in the order base, base-2, up to
// base-999.
bool KeepDamagedFileAside(const std::filesystem::path& path, std::filesystem::path* aside,
                          std::string* error) {
    std::string base = path.string() + ".damaged-" + TimeStamp();
    for (int counter = 1; counter < 1000; ++counter) {
        *aside = counter == 1 ? base : base + "-" + std::to_string(counter);
        // link() refuses an existing target, so two starts at once cannot clash.
        if (::link(path.c_str(), aside->c_str()) == 0) {
            // The file has both names for a moment, so its contents are never without one. If the
            // removal fails, both names remain.
            if (::unlink(path.c_str()) != 0) {
                *error = std::string("cannot remove the original: ") + std::strerror(errno);
                return false;
            }
            return true;
        }
        if (errno == EEXIST) continue;
        // File systems without hard links: check, then rename.
        std::error_code ec;
        // rename would silently replace an existing file, so a taken name has to be skipped first.
        if (std::filesystem::exists(*aside, ec)) continue;
        std::filesystem::rename(path, *aside, ec);
        if (!ec) return true;
        *error = ec.message();
        return false;
    }
    *error = "every name for the copy is taken";
    return false;
}

}
