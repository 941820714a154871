// The scroll text's form, and that the generator remakes every committed
// asset byte for byte.
#include "tests/assets/Bmp.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/Process.h"

namespace art {
namespace {

std::string readText() { return yb::test::ReadText(std::string(YB_SOURCE_ROOT) + "/assets/text/scrolltext.txt"); }

TEST(ScrollText, IsLongPrintableAndShowsThePicture) {
    const std::string text = readText();
    EXPECT_GE(text.size(), 5000u);
    EXPECT_LE(text.size(), 9000u);
    int pictures = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Plain char may be signed; without the cast, bytes from 128 up would turn negative and be
        // reported as too low.
        const auto c = static_cast<unsigned char>(text[i]);
        ASSERT_GE(c, 32) << "at " << i;
        ASSERT_LE(c, 122) << "at " << i;
        // 93..96 have black cells; 91 and 92 only show the picture as a pair.
        EXPECT_FALSE(c >= 93 && c <= 96) << "blank glyph at " << i;
        if (c == 91) {
            // A 91 as the very last byte stops the test here, since its partner cannot follow.
            ASSERT_LT(i + 1, text.size());
            EXPECT_EQ(text[i + 1], 92) << "at " << i;
            // Counted at the 91 only, so the bytes 91 92 91 92 make two pictures, not four.
            ++pictures;
        } else if (c == 92) {
            // The test of i comes first because i - 1 would wrap round at the first byte.
            EXPECT_TRUE(i > 0 && text[i - 1] == 91) << "at " << i;
        }
    }
    EXPECT_GE(pictures, 2);
}

// Each path holds both under the generator's output folder and under assets/ in the source tree.
// The list is kept by hand: an asset that is not named here is not compared.
const char* const kAssets[] = {
    "pictures/background.bmp",
    "pictures/song_up.bmp",
    "pictures/song_down.bmp",
    "pictures/kula1.bmp",
    "pictures/kula2.bmp",
    "pictures/kula3.bmp",
    "pictures/scrollfont.bmp",
    "pictures/tomteborder.bmp",
    "pictures/kalke.bmp",
    "pictures/snogubbehuvud.bmp",
    "pictures/tomtesteg1.bmp",
    "pictures/tomtesteg2.bmp",
    "pictures/tomtesteg3.bmp",
    "pictures/mainicon.bmp",
    "pictures/mainicon.png",
    "pictures/mainicon16.bmp",
    "pictures/mainicon24.bmp",
    "pictures/mainicon48.bmp",
    "pictures/mainicon64.bmp",
    "pictures/mainicon128.bmp",
    "pictures/mainicon256.bmp",
    "text/scrolltext.txt",
    "icons/hicolor/16x16/apps/yulebox.png",
    "icons/hicolor/24x24/apps/yulebox.png",
    "icons/hicolor/32x32/apps/yulebox.png",
    "icons/hicolor/48x48/apps/yulebox.png",
    "icons/hicolor/64x64/apps/yulebox.png",
    "icons/hicolor/128x128/apps/yulebox.png",
    "icons/hicolor/256x256/apps/yulebox.png",
};

TEST(Generator, RemakesEveryAssetByteForByte) {
#ifndef ARTGEN_EXE
    GTEST_SKIP() << "built without the asset generators";
#else
    const yb::test::TempDir out("yb-artgen");
    const yb::test::Finished run = yb::test::Run({ARTGEN_EXE, out.Path().string()});
    // Stops at a failed run, whose output says more than the missing files that would follow.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* name : kAssets) {
        // ReadFile throws for a missing file, so an asset that the generator no longer makes fails
        // the test too.
        const auto made = yb::test::ReadFile(out.Path() / name);
        const auto committed = yb::test::ReadFile(std::string(YB_SOURCE_ROOT) + "/assets/" + name);
        // Two empty files would compare equal, so the committed one must hold something.
        EXPECT_FALSE(committed.empty()) << name;
        // Compared inside EXPECT_TRUE so that a mismatch prints the name and not two whole files
        // of bytes.
        EXPECT_TRUE(made == committed) << name << " differs from what artgen makes";
    }
#endif
}

}  // namespace
}  // namespace art
