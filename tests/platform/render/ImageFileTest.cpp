#include "platform/render/ImageFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/AtomicFile.h"
#include "platform/render/Graphics.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

std::vector<std::uint8_t> EncodePng(int width, int height) {
    Image image;
    image.Resize(width, height);
    for (std::size_t i = 0; i < image.rgba.size(); ++i)
        image.rgba[i] = static_cast<std::uint8_t>(i * 7);
    test::TempFolder folder;
    EXPECT_TRUE(Graphics::SavePNG(image, folder / "p.png", nullptr));
    std::string bytes = ReadWholeFile(folder / "p.png").value_or("");
    return {bytes.begin(), bytes.end()};
}

// The same picture with the size in its header changed (the header's checksum is
// not checked by the decoder, which is what a damaged file exploits).
std::vector<std::uint8_t> WithHeaderSize(std::vector<std::uint8_t> png, std::uint32_t width,
                                         std::uint32_t height) {
    auto put = [&](std::size_t at, std::uint32_t v) {
        for (int k = 0; k < 4; ++k)
            png[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (24 - 8 * k));
    };
    put(16, width);  // signature (8), chunk length (4), "IHDR" (4)
    put(20, height);
    return png;
}

TEST(ImageFileTest, DecodesAPictureToRgba) {
    Image image;
    std::string error;
    ASSERT_TRUE(ImageFile::Decode(EncodePng(3, 2), image, &error)) << error;
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    ASSERT_EQ(image.rgba.size(), 24u);
    EXPECT_EQ(image.rgba[5], 35);
}

TEST(ImageFileTest, SizesBeyondTheLimitsAreRefusedBeforeDecoding) {
    struct Case {
        std::uint32_t width, height;
    };
    // 8193 a side; 5000 x 5000 (95 MiB of pixels); 8000 x 8000 (244 MiB).
    const Case cases[] = {{8193, 1}, {1, 8193}, {5000, 5000}, {8000, 8000}};
    const std::vector<std::uint8_t> small = EncodePng(3, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Image image;
        std::string error;
        EXPECT_FALSE(ImageFile::Decode(WithHeaderSize(small, c.width, c.height), image, &error));
        EXPECT_NE(error.find("more than the 8192x8192 and 64 MiB a picture may have"),
                  std::string::npos)
            << error;
        EXPECT_EQ(image.width, 0);
    }
}

TEST(ImageFileTest, ChunksLongerThanTheFileAreRefusedBeforeDecoding) {
    // Found by fuzzing: a chunk claiming 2 GiB made the decoder reserve that much
    // for the compressed data before reading any of it.
    std::vector<std::uint8_t> png = EncodePng(4, 4);
    const std::size_t idat = 8 + 25;  // after the signature and the header chunk
    ASSERT_EQ(std::string(png.begin() + idat + 4, png.begin() + idat + 8), "IDAT");
    for (std::uint32_t length :
         {0x7FFFFFFFu, 0xFFFFFFFFu, static_cast<std::uint32_t>(png.size())}) {
        SCOPED_TRACE(length);
        std::vector<std::uint8_t> damaged = png;
        for (int k = 0; k < 4; ++k)
            damaged[idat + static_cast<std::size_t>(k)] =
                static_cast<std::uint8_t>(length >> (24 - 8 * k));
        Image image;
        std::string error;
        EXPECT_FALSE(ImageFile::Decode(damaged, image, &error));
        EXPECT_EQ(error, "not a readable image (the picture is cut off or damaged)");
    }
}

TEST(ImageFileTest, BytesThatAreNoPictureAreRefused) {
    Image image;
    std::string error;
    const std::string text = "not a picture";
    EXPECT_FALSE(ImageFile::Decode(
        {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, image, &error));
    EXPECT_EQ(error, "not a readable image (not a PNG picture)");
    EXPECT_FALSE(ImageFile::Decode({}, image, &error));
}

}
}
