// scripts/setup as a normal user with sudo on a machine that lacks every package:
// stand-ins for dpkg-query, id, sudo and apt-get on the PATH record what apt sees.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TempFolder.h"

namespace {

using engine::test::TempFolder;

class SetupScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        fakeBin_ = folder_ / "bin";
        // Nothing is installed and the user is not root.
        Tool("dpkg-query", "exit 1\n");
        Tool("id", "echo 1000\n");
        // Like the real sudo's env_reset: the command runs with a clean environment.
        Tool("sudo", "exec /usr/bin/env -i PATH=\"$PATH\" \"$@\"\n");
        Tool("apt-get", "echo \"$1 DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-unset}\" >> \"" +
                            (folder_ / "apt.log").string() + "\"\n");
    }

    void Tool(const std::string& name, const std::string& body) const {
        auto file = folder_.Write(std::filesystem::path("bin") / name, "#!/bin/sh\n" + body);
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    }

    int RunSetup() const {
        const std::string script = std::string(LEANLINE_SOURCE_DIR) + "/scripts/setup";
        const std::string command = "PATH='" + fakeBin_.string() + ":/usr/bin:/bin' bash '" +
                                    script + "' > '" + (folder_ / "out.log").string() + "' 2>&1";
        return std::system(command.c_str());
    }

    TempFolder folder_;
    std::filesystem::path fakeBin_;
};

TEST_F(SetupScriptTest, AptRunsNonInteractiveThroughSudo) {
    ASSERT_EQ(RunSetup(), 0) << folder_.Read("out.log");
    EXPECT_EQ(folder_.Read("apt.log"),
              "update DEBIAN_FRONTEND=noninteractive\n"
              "install DEBIAN_FRONTEND=noninteractive\n");
}

}
