#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Replaces `path` with `contents` so that a crash or power loss at any moment leaves
// either the whole old file or the whole new one: the bytes go to a new file in the
// same folder, which is flushed to disk and then renamed over the target; finally
// the folder itself is flushed so the rename is durable. On failure the old file is
// untouched and the reason comes back in `error`. The new file keeps the old file's
// permission bits (0644 for a new file).
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents,
                         std::string* error = nullptr);

// Removes the temporary files that writes of `path` left behind when the program
// died mid-write ("NAME.tmp-XXXXXX" beside it). Only call it while no other
// process can be writing `path`. Returns how many were removed.
int RemoveLeftoverTemporaryFiles(const std::filesystem::path& path);

// The whole file as bytes, or nothing with the reason in `error`.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path,
                                         std::string* error = nullptr);

// Moves a damaged file out of the way without ever replacing another file: to
// "<path>.damaged-YYYYMMDD-HHMMSS" (UTC; "-2", "-3"... when that name is taken). The
// new name comes back in `aside`; false with the reason in `error`.
bool KeepDamagedFileAside(const std::filesystem::path& path, std::filesystem::path* aside,
                          std::string* error);

// Test hook: while set, the next atomic writes behave as if the program died after
// writing `bytes` bytes of the new file: the half-written temporary file stays
// behind as a crash would leave it, nothing is renamed, and the write reports
// failure. Clear with std::nullopt.
void SimulateCrashDuringAtomicWrites(std::optional<std::size_t> bytes);

}
