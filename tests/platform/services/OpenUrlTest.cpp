#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/core/Application.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

// The desktop's opener gets the address as its one argument, untouched by any
// shell: a stand-in "xdg-open" first on the PATH writes down what it received.
TEST(OpenUrlTest, TheOpenerReceivesTheAddressAsOneArgument) {
    test::TempFolder folder;
    const std::string out = (folder / "received.txt").string();
    auto script =
        folder.Write("xdg-open", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" + out +
                                     ".tmp\" && mv \"" + out + ".tmp\" \"" + out + "\"\n");
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    setenv("PATH", (folder.path().string() + ":" + savedPath).c_str(), 1);
    Application::SetUrlOpener(nullptr);
    const std::string url = "https://leanline.example/?a=1&b=$(touch%20x)';echo";
    EXPECT_TRUE(Application::OpenURL(url));
    std::string received;
    for (int i = 0; i < 300 && received.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        received = folder.Read("received.txt");
    }
    setenv("PATH", savedPath.c_str(), 1);
    EXPECT_EQ(received, "1|" + url);
}

}
}
