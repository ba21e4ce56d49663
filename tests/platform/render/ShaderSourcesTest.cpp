// The shader sources the build embeds are the .glsl files as they stand.

#include "platform/render/ShaderSources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace engine::test {
namespace {

struct EmbeddedShader {
    const char* file;
    const char* text;
};

TEST(ShaderSourcesTest, EachEmbeddedSourceIsItsFileByteForByte) {
    const std::filesystem::path folder =
        std::filesystem::path(LEANLINE_SOURCE_DIR) / "src/platform/render/shaders";
    const EmbeddedShader shaders[] = {{"Vertex.glsl", shaders::kVertex},
                                      {"Fragment.glsl", shaders::kFragment}};
    for (const auto& shader : shaders) {
        std::ifstream in(folder / shader.file, std::ios::binary);
        ASSERT_TRUE(in) << shader.file;
        std::stringstream contents;
        contents << in.rdbuf();
        EXPECT_FALSE(contents.str().empty()) << shader.file;
        // The whole file, and nothing after it: the array ends in one null.
        EXPECT_EQ(std::string(shader.text), contents.str()) << shader.file;
    }
}

}
}
