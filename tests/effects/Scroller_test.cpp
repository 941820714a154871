// The scroller's ticks against a small text and a font of this test's own,
// on SDL's dummy video driver: what the paint box shows is compared, pixel
// by pixel, with the font's cells.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "effects/Scroller.h"
#include "platform/Application.h"
#include "platform/Form.h"
#include "tests/support/InProcessWindow.h"

namespace yb {
namespace {

constexpr int kBoxLeft = 4;
constexpr int kBoxTop = 8;
constexpr int kBoxWidth = 649;
constexpr int kBlack = 0;  // an expected cell with nothing in it

// Every pixel of every cell tells its cell, column and row; none is black.
TColor FontPixel(int cell, int column, int row) {
    return TColor{static_cast<uint8_t>(64 + 3 * cell), static_cast<uint8_t>(8 * column),
                  static_cast<uint8_t>(128 + 4 * row)};
}

class ScrollerTicks : public test::InProcessWindow {
protected:
    void SetUp() override {
        form_ = std::make_unique<TForm>(0, 0, 660, 48);
        box_ = form_->Make<TPaintBox>("ScrollYta");
        box_->SetBounds(kBoxLeft, kBoxTop, kBoxWidth, 32);
        font_.SetSize(64 * 32, 32);
        for (int cell = 0; cell < 64; ++cell) {
            for (int column = 0; column < 32; ++column) {
                for (int row = 0; row < 32; ++row) {
                    font_.FillRect(TRect{cell * 32 + column, row, 1, 1}, FontPixel(cell, column, row));
                }
            }
        }
        strip_.SetSize(kBoxWidth + 64, 32 + 64);
        // Whatever the scroller leaves black it must have drawn black.
        TBitmap red;
        red.SetSize(kBoxWidth, 32);
        red.FillRect(TRect{0, 0, kBoxWidth, 32}, TColor{200, 0, 0});
        box_->Draw(0, 0, red);
    }

    void Use(std::vector<unsigned char> text) {
        message_ = {0x01};
        message_.insert(message_.end(), text.begin(), text.end());
        message_.push_back(0x00);
    }

    void Tick(int times = 1) {
        for (int i = 0; i < times; ++i) {
            Scroller{offset_, pos_, strip_, dirty_, message_, font_, *box_}.Tick();
        }
    }

    // `codes` are the characters the row should show from its newest cell
    // leftwards; every cell further left must be black.
    void ExpectRow(const std::vector<int>& codes) const {
        for (int k = 21; k >= 1; --k) {
            const size_t i = static_cast<size_t>(21 - k);
            ExpectCell(k, i < codes.size() ? codes[i] : kBlack);
        }
    }

    void ExpectCell(int k, int code) const {
        const int left = 32 * (k - 1) - offset_;
        for (int column = 0; column < 32; ++column) {
            const int x = left + column;
            if (x < 0 || x >= kBoxWidth) {
                continue;
            }
            for (int row = 0; row < 32; ++row) {
                const TColor want = code == kBlack ? clBlack : FontPixel(code - 33, column, row);
                const TColor got = form_->PixelAt(kBoxLeft + x, kBoxTop + row);
                ASSERT_EQ(got, want) << "cell " << k << " (code " << code << ") column " << column << " row " << row
                                     << " at offset " << offset_;
            }
        }
    }

    std::unique_ptr<TForm> form_;
    TPaintBox* box_ = nullptr;
    TBitmap font_;
    TBitmap strip_;
    std::vector<unsigned char> message_;
    int32_t offset_ = 0;
    size_t pos_ = 1;
    bool dirty_ = true;
};

TEST_F(ScrollerTicks, TheFirstTickShowsOnlyTheFirstCharacterAtTheRightEdgeShiftedBy8) {
    Use({'A', 'B', 'C'});
    Tick();
    EXPECT_EQ(offset_, 8);
    EXPECT_EQ(pos_, 1u);
    ExpectRow({'A'});
}

TEST_F(ScrollerTicks, TheRowMoves8PixelsATickAndANewCharacterEntersEveryFourth) {
    Use({'A', 'B', 'C'});
    Tick();
    for (int offset : {16, 24, 0}) {
        Tick();
        ASSERT_EQ(offset_, offset);
        ExpectRow(offset == 0 ? std::vector<int>{'B', 'A'} : std::vector<int>{'A'});
    }
    EXPECT_EQ(pos_, 2u);
    Tick(4);
    ExpectRow({'C', 'B', 'A'});
}

TEST_F(ScrollerTicks, SpacesStayBlackAndLowerCaseShowsAndStaysUpperCase) {
    Use({'H', ' ', 'i', '!'});
    Tick(13);  // '!' is the newest
    ExpectRow({'!', 'I', kBlack, 'H'});
    EXPECT_EQ(message_[3], 'I');
}

TEST_F(ScrollerTicks, ThePair91And92ShowsBothHalvesOfThePicture) {
    Use({'X', 91, 92});
    Tick(9);
    ExpectRow({92, 91, 'X'});
}

TEST_F(ScrollerTicks, A126ShowsTheCellOf94ThenOf62) {
    Use({126, 'Z'});
    Tick();
    ExpectRow({94});
    EXPECT_EQ(message_[1], 94);
    Tick(4);
    ExpectRow({'Z', 62});
    EXPECT_EQ(message_[1], 62);
}

TEST_F(ScrollerTicks, AShortTextIsDrawnWholeThenTheTerminatorsBlackCellThenTheFirstCharacterAlone) {
    Use({'S', 'N', 'O', 'W'});
    Tick(13);
    ExpectRow({'W', 'O', 'N', 'S'});
    Tick(4);  // the terminator is the newest
    EXPECT_EQ(pos_, 5u);
    ExpectRow({kBlack, 'W', 'O', 'N', 'S'});
    Tick(2);
    ExpectRow({kBlack, 'W', 'O', 'N', 'S'});
    Tick();
    EXPECT_EQ(pos_, 1u);
    ExpectRow({'S'});
}

TEST_F(ScrollerTicks, ALongTextFillsTwentyOneCellsAndNoMore) {
    std::vector<unsigned char> text;
    for (int i = 0; i < 30; ++i) {
        text.push_back(static_cast<unsigned char>('A' + i % 26));
    }
    Use(text);
    Tick(4 * 25 + 2);  // 'Z' in the newest cell, half way
    std::vector<int> row;
    for (int i = 25; i > 25 - 21; --i) {
        row.push_back('A' + i % 26);
    }
    ExpectRow(row);
}

}  // namespace
}  // namespace yb
