/*
 * Makes a uniquely named folder for a test, writes and reads files below it, and deletes the tree
 * in the destructor, which first restores the owner's rights on folders.
 */
#include "support/TempFolder.h"

#include <stdlib.h>

#include <cassert>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace engine::test {

TempFolder::TempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "leanline-test-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkdtemp overwrites the X characters in place, so it needs a writable, null-terminated
    // buffer.
    name.push_back('\0');
    const char* made = ::mkdtemp(name.data());
    assert(made != nullptr && "cannot create a temporary folder");
    path_ = made != nullptr ? std::filesystem::path(made) : std::filesystem::path();
}

TempFolder::~TempFolder() {
    // An empty path means no folder was made, so there is nothing to remove.
    if (path_.empty()) return;
    std::error_code ec;
    // Tests may leave read-only folders behind; make them writable so removal works.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // The iterator yields a folder before descending into it, so the rights are back in time
        // to list its contents.
        if (it->is_directory(ec)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        }
    }
    // The iteration leaves out the top folder itself, so it gets its rights here.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempFolder::Write(const std::filesystem::path& relative,
                                        std::string_view contents) const {
    std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    // An existing file is replaced, and binary mode keeps the bytes as given.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    return file;
}

std::string TempFolder::Read(const std::filesystem::path& relative) const {
    std::ifstream in(path_ / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}
