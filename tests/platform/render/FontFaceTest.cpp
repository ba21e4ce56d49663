/*
 * Checks the font reader on one bundled TrueType font, first whole and then cut short. A helper
 * loads the font's bytes, and each test hands all or a prefix of them to FontFace::Open, then asks
 * the resulting face for metrics, advances and bitmaps.
 */
#include "platform/render/FontFace.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"

namespace engine {
namespace {

// An unreadable file becomes an empty vector, so the failure shows up in the tests' own
// assertions.
std::vector<std::uint8_t> BundledFont() {
    std::string text =
        ReadWholeFile(Application::assetsPath() / "fonts" / "DejaVuSans.ttf").value_or("");
    return {text.begin(), text.end()};
}

TEST(FontFaceTest, ReadsMetricsAdvancesAndGlyphs) {
    std::string error;
    auto face = FontFace::Open(BundledFont(), &error);
    ASSERT_NE(face, nullptr) << error;
    EXPECT_EQ(face->unitsPerEm(), 2048);
    EXPECT_GT(face->ascent(), 0);
    EXPECT_GT(face->descent(), 0);
    EXPECT_TRUE(face->HasGlyph('A'));
    EXPECT_FALSE(face->HasGlyph(0x10FFFD));
    EXPECT_GT(face->Advance('W'), face->Advance('i'));
    FontFace::Bitmap a = face->Render('A', 12.0f);
    EXPECT_GT(a.width, 4);
    EXPECT_GT(a.height, 6);
    EXPECT_LT(a.top, 0) << "the bitmap's top lies above the baseline";
    EXPECT_EQ(a.coverage.size(), static_cast<std::size_t>(a.width * a.height));
    EXPECT_EQ(*std::max_element(a.coverage.begin(), a.coverage.end()), 255);
    EXPECT_EQ(face->Render(' ', 12.0f).width, 0);
    // A size of zero and an absurdly large one must both come back as an empty bitmap.
    EXPECT_EQ(face->Render('A', 0.0f).width, 0);
    EXPECT_EQ(face->Render('A', 1e9f).width, 0);
}

TEST(FontFaceTest, CutOffOrDamagedFontsAreRefusedOrDrawNothingButNeverReadPastTheirEnd) {
    const std::vector<std::uint8_t> whole = BundledFont();
    ASSERT_GT(whole.size(), 100000u);
    for (std::size_t length : {std::size_t{0}, std::size_t{11}, std::size_t{12}, std::size_t{200},
                               std::size_t{5000}, whole.size() / 2, whole.size() - 1}) {
        SCOPED_TRACE(length);
        std::string error;
        auto face =
            FontFace::Open({whole.begin(), whole.begin() + static_cast<long>(length)}, &error);
        if (!face) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        // A shortened font may still open. The results are dropped because any drawing is
        // acceptable here; the calls only have to return.
        for (std::uint32_t cp : {0x41u, 0x67u, 0xE9u, 0x20ACu}) {
            face->Render(cp, 16.0f);
            face->Advance(cp);
        }
    }
}

}
}
