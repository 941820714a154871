// The scroller's ticks against a small text and a font of this test's own,
// on SDL's dummy video driver: what the paint box shows is compared, pixel
// by pixel, with the font's cells.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <utility>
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
        // Whatever the scroller leaves black it must have drawn black.
        TBitmap red;
        red.SetSize(kBoxWidth, 32);
        red.FillRect(TRect{0, 0, kBoxWidth, 32}, TColor{200, 0, 0});
        box_->Draw(0, 0, red);
    }

    void Use(const std::vector<unsigned char>& text) {
        std::vector<unsigned char> message = {0x01};
        message.insert(message.end(), text.begin(), text.end());
        message.push_back(0x00);
        scroller_ = std::make_unique<Scroller>(std::move(message), font_, *box_);
    }

    void Tick(int times = 1) {
        for (int i = 0; i < times; ++i) {
            scroller_->Tick();
        }
    }

    int32_t Offset() const { return scroller_->ScrollOffset(); }
    size_t Pos() const { return scroller_->ScrollPos(); }
    unsigned char Message(size_t at) const { return scroller_->Message()[at]; }

    // `codes` are the characters the row should show from its newest cell
    // leftwards; every cell further left must be black.
    void ExpectRow(const std::vector<int>& codes) const {
        for (int k = 21; k >= 1; --k) {
            const size_t i = static_cast<size_t>(21 - k);
            ExpectCell(k, i < codes.size() ? codes[i] : kBlack);
        }
    }

    void ExpectCell(int k, int code) const {
        const int left = 32 * (k - 1) - Offset();
        for (int column = 0; column < 32; ++column) {
            const int x = left + column;
            if (x < 0 || x >= kBoxWidth) {
                continue;
            }
            for (int row = 0; row < 32; ++row) {
                const TColor want = code == kBlack ? clBlack : FontPixel(code - 33, column, row);
                const TColor got = form_->PixelAt(kBoxLeft + x, kBoxTop + row);
                ASSERT_EQ(got, want) << "cell " << k << " (code " << code << ") column " << column << " row " << row
                                     << " at offset " << Offset();
            }
        }
    }

    std::unique_ptr<TForm> form_;
    TPaintBox* box_ = nullptr;
    TBitmap font_;
    std::unique_ptr<Scroller> scroller_;
};

TEST_F(ScrollerTicks, TheFirstTickShowsOnlyTheFirstCharacterAtTheRightEdgeShiftedBy8) {
    Use({'A', 'B', 'C'});
    Tick();
    EXPECT_EQ(Offset(), 8);
    EXPECT_EQ(Pos(), 1u);
    ExpectRow({'A'});
}

TEST_F(ScrollerTicks, TheRowMoves8PixelsATickAndANewCharacterEntersEveryFourth) {
    Use({'A', 'B', 'C'});
    Tick();
    for (int offset : {16, 24, 0}) {
        Tick();
        ASSERT_EQ(Offset(), offset);
        ExpectRow(offset == 0 ? std::vector<int>{'B', 'A'} : std::vector<int>{'A'});
    }
    EXPECT_EQ(Pos(), 2u);
    Tick(4);
    ExpectRow({'C', 'B', 'A'});
}

TEST_F(ScrollerTicks, SpacesStayBlackAndLowerCaseShowsAndStaysUpperCase) {
    Use({'H', ' ', 'i', '!'});
    Tick(13);  // '!' is the newest
    ExpectRow({'!', 'I', kBlack, 'H'});
    EXPECT_EQ(Message(3), 'I');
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
    EXPECT_EQ(Message(1), 94);
    Tick(4);
    ExpectRow({'Z', 62});
    EXPECT_EQ(Message(1), 62);
}

TEST_F(ScrollerTicks, AShortTextIsDrawnWholeThenTheTerminatorsBlackCellThenTheFirstCharacterAlone) {
    Use({'S', 'N', 'O', 'W'});
    Tick(13);
    ExpectRow({'W', 'O', 'N', 'S'});
    Tick(4);  // the terminator is the newest
    EXPECT_EQ(Pos(), 5u);
    ExpectRow({kBlack, 'W', 'O', 'N', 'S'});
    Tick(2);
    ExpectRow({kBlack, 'W', 'O', 'N', 'S'});
    Tick();
    EXPECT_EQ(Pos(), 1u);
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
