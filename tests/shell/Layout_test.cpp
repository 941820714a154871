// The main window built on SDL's dummy video driver: its layout, fields and
// the picture it composes, without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "assets/ScrollMessage.h"
#include "platform/Application.h"
#include "shell/Yulebox.h"
#include "tests/support/InProcessWindow.h"

namespace yb {
namespace {

// Adds nothing to InProcessWindow; it only gives the tests below a suite name of their own.
class Window : public test::InProcessWindow {
protected:
};

// What the window answers when the left button goes down at (x, y): the
// topmost visible control there moves the window if it DragsWindow.
bool DragsWindowAt(const TForm& form, int x, int y) {
    // ControlAt gives null where no control answers, so the flag is read only behind that check,
    // and an empty spot counts as one that does not move the window.
    const TControl* c = form.ControlAt(x, y);
    return c != nullptr && c->DragsWindow;
}

// One expected control. A negative width means that the size is not compared at all, height
// included; Title uses this, and a later test only asks that its width be positive.
struct Row {
    const char* name;
    int left, top, width, height;
    bool visible;
    int tag;
};

// Every control in creation order, which is also the stacking order.
constexpr Row kLayout[] = {
    {"Background", 0, 0, 658, 655, true, 0},    {"Song1_Down", 424, 104, 169, 27, true, 0},
    {"CloseRect", 634, 46, 19, 16, true, 0},    {"Kula1", 144, 174, 15, 16, true, 0},
    {"Kula2", 56, 257, 13, 14, true, 0},        {"Kula3", 330, 335, 23, 24, true, 0},
    {"Song1_Up", 424, 104, 169, 27, true, 0},   {"Song1_Text", 424, 104, 169, 28, true, 1},
    {"Song2_Down", 424, 149, 169, 27, true, 0}, {"Song2_Up", 424, 149, 169, 27, true, 0},
    {"Song2_Text", 424, 149, 169, 28, true, 2}, {"Song3_Down", 424, 194, 169, 27, true, 0},
    {"Song3_Up", 424, 194, 169, 27, true, 0},   {"Song3_Text", 424, 194, 169, 28, true, 3},
    {"Song4_Down", 424, 239, 169, 27, true, 0}, {"Song4_Up", 424, 239, 169, 27, true, 0},
    {"Song4_Text", 424, 239, 169, 28, true, 4}, {"Title", 29, 46, -1, -1, true, 0},
    {"Song5_Down", 424, 284, 169, 27, true, 0}, {"Song5_Up", 424, 284, 169, 27, true, 0},
    {"Song5_Text", 424, 284, 169, 28, true, 5}, {"ScrollText", 72, 544, 529, 33, false, 0},
    {"ScrollYta", 4, 616, 649, 32, true, 0},    {"Song6_Down", 424, 329, 169, 27, true, 0},
    {"Song6_Up", 424, 329, 169, 27, true, 0},   {"Song6_Text", 424, 329, 169, 28, true, 6},
    {"TomteBorder", 0, 512, 658, 42, false, 0}, {"TomteDraw", 0, 0, 658, 42, true, 0},
};

TEST_F(Window, ControlsStandInTheLayoutsOrderPlacesAndSettings) {
    TYulebox form;
    const auto& controls = form.Controls();
    // This has to be fatal: the loop uses the index of each control to read kLayout, so with more
    // controls than rows it would read past the end of the table.
    ASSERT_EQ(controls.size(), std::size(kLayout));
    for (size_t i = 0; i < controls.size(); ++i) {
        const Row& want = kLayout[i];
        const TControl* c = controls[i];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(c->Name, want.name);
        EXPECT_EQ(c->Left(), want.left);
        EXPECT_EQ(c->Top(), want.top);
        if (want.width >= 0) {
            EXPECT_EQ(c->Width(), want.width);
            EXPECT_EQ(c->Height(), want.height);
        }
        EXPECT_EQ(c->Visible(), want.visible);
        EXPECT_EQ(c->Tag, want.tag);
    }
}

TEST_F(Window, LabelsCarryTheirCaptionsAndTitleItsColor) {
    TYulebox form;
    const char* captions[] = {"Last Xmas", "Let it snow", "Mele kalikimaka", "Rudolph", "We wish u a merry", "Feliz"};
    for (int i = 0; i < 6; ++i) {
        // The names count from 1 and the captions from 0, so i = 3 looks up Song4_Text and expects
        // "Rudolph".
        const TLabel& label = test::Named<TLabel>(form, "Song" + std::to_string(i + 1) + "_Text");
        EXPECT_EQ(label.Caption(), captions[i]);
        EXPECT_EQ(label.Alignment, TAlignment::Center);
        EXPECT_EQ(label.Font.pixelHeight, 13);
    }
    EXPECT_EQ(test::Named<TLabel>(form, "Title").Caption(), "Title");
    EXPECT_EQ(test::Named<TLabel>(form, "Title").Font.color, (TColor{75, 81, 122}));
    EXPECT_GT(test::Named<TLabel>(form, "Title").Width(), 0);
}

TEST_F(Window, FieldsStartAsConstructionLeavesThem) {
    TYulebox form;
    EXPECT_EQ(form.ClientWidth(), 658);
    EXPECT_EQ(form.ClientHeight(), 655);
    const Scroller& scroller = form.TextScroller();
    EXPECT_EQ(scroller.ScrollOffset(), 0);
    // Position 1 is the start of the text: the drawing test below finds the first character shown
    // at index 1 of the message, not at index 0.
    EXPECT_EQ(scroller.ScrollPos(), 1u);
    EXPECT_EQ(scroller.ScrollStrip().Width(), 713);
    EXPECT_EQ(scroller.ScrollStrip().Height(), 96);
    EXPECT_TRUE(scroller.StripDirty());
    // Construction alone chooses no song, and -1 stands for that; the length is 0 until a choice
    // is made.
    EXPECT_EQ(form.Music().ChosenSong(), -1);
    EXPECT_EQ(form.Music().ChosenSongLength(), 0);
    const BandSteps& band = form.Band().Steps();
    // The procession starts at the client width, just past the right edge, and each band tick
    // moves it one pixel to the left.
    EXPECT_EQ(band.ProcessionX, 658);
    EXPECT_EQ(band.SnowmanStep, 0);
    EXPECT_EQ(band.WalkerPhase1, 0);
    EXPECT_EQ(band.WalkerPhase2, 2);
    EXPECT_EQ(band.WalkerPhase3, 1);
    EXPECT_EQ(band.OrnamentStep, 0);
    EXPECT_EQ(form.Band().Sprites().SledSprite->Width(), 32);
    EXPECT_EQ(form.Band().Sprites().WalkerFrame3->Height(), 23);
    EXPECT_EQ(form.BandTimer().Interval(), 100u);
    EXPECT_EQ(form.SnowmanTimer().Interval(), 500u);
    EXPECT_TRUE(form.BandTimer().Enabled());
    EXPECT_TRUE(form.SnowmanTimer().Enabled());
}

TEST_F(Window, TheBandTimersHandTheirTicksToTheBand) {
    TYulebox form;
    // The handlers are called directly with their own timer as sender, so the test need not wait
    // 100 or 500 ms. One call takes ProcessionX from 658 to 657 and OrnamentStep from 0 to 1; the
    // snowman has a timer and a step of its own.
    form.AnimerarTimer(&form.BandTimer());
    EXPECT_EQ(form.Band().Steps().ProcessionX, 657);
    EXPECT_EQ(form.Band().Steps().OrnamentStep, 1);
    form.SnogubbeTimer(&form.SnowmanTimer());
    EXPECT_EQ(form.Band().Steps().SnowmanStep, 1);
}

// Checks the timer's settings and that a handler is attached; what a tick draws is the subject of
// the next test.
TEST_F(Window, ScrollTimerTicksEvery60MsAboveNormalPriorityIntoTheScroller) {
    TYulebox form;
    EXPECT_EQ(form.ScrollerTimer().Name, "ScrollTimer");
    EXPECT_EQ(form.ScrollerTimer().Interval(), 60u);
    EXPECT_EQ(form.ScrollerTimer().ThreadPriority(), TThreadPriority::tpHigher);
    EXPECT_TRUE(form.ScrollerTimer().Enabled());
    EXPECT_TRUE(form.ScrollerTimer().Sync);
    EXPECT_TRUE(form.ScrollerTimer().HasOnTimer());
    EXPECT_TRUE(test::Named<TPaintBox>(form, "ScrollYta").KeepsShape);
}

TEST_F(Window, TheScrollerDrawsTheTextInTheFontAndARepaintShowsTheBackgroundUntilTheNextTick) {
    TYulebox form;
    form.ScrollerTimer().SetEnabled(false);  // this test ticks by hand
    form.Show();
    form.ScrollTimerTimer(&form.ScrollerTimer());
    // The font picture holds its characters side by side in cells 32 pixels wide, beginning with
    // code 33. An 'H' (72) therefore starts at column (72 - 33) * 32 = 1248. The two assertions
    // keep the code between '!' and 'Z'; a space (32) would give column -32, outside the picture.
    const int first = ScrollMessage()[1];
    ASSERT_GE(first, 33);
    ASSERT_LE(first, 90);
    const TBitmap& font = test::Named<TImage>(form, "ScrollText").Picture();
    const int boxLeft = test::Named<TPaintBox>(form, "ScrollYta").Left();
    const int boxTop = test::Named<TPaintBox>(form, "ScrollYta").Top();
    // The first character stands in the newest cell, 8 pixels in from the
    // right edge of the 649-pixel box; the rest of the row is black.
    for (int x = 0; x < 649; ++x) {
        for (int y = 0; y < 32; ++y) {
            // From x = 632 on, x - 632 runs from 0 to 16, so the left 17 columns of the character
            // are compared and the other 15 are still beyond the box. For 'H', x = 640 is checked
            // against font column 1256.
            const TColor want = x >= 632 ? font.Pixel((first - 33) * 32 + x - 632, y) : clBlack;
            ASSERT_EQ(form.PixelAt(boxLeft + x, boxTop + y), want) << x << "," << y;
        }
    }
    const TBitmap& background = test::Named<TImage>(form, "Background").Picture();
    // Tells whether anything but the background is visible where the character stood. Window and
    // picture coordinates can be used alike because Background lies at (0, 0). The first differing
    // pixel settles it, so black around the character counts as well.
    const auto glyphShown = [&] {
        for (int x = boxLeft + 632; x < boxLeft + 649; ++x) {
            for (int y = boxTop; y < boxTop + 32; ++y) {
                if (form.PixelAt(x, y) != background.Pixel(x, y)) {
                    return true;
                }
            }
        }
        return false;
    };
    // Without this check, the "not shown" result after the repaint could pass even if the
    // character had never been visible.
    ASSERT_TRUE(glyphShown());
    // The rectangle is the whole client area. The repaint leaves the scroller's box showing plain
    // background, and only the next tick puts the text back.
    form.Invalidate(TRect{0, 0, 658, 655});
    EXPECT_FALSE(glyphShown());
    form.ScrollTimerTimer(&form.ScrollerTimer());
    EXPECT_TRUE(glyphShown());
}

// The scroller folds lower case to upper case in the text it shows; a window
// made later starts from the text as the disk carries it.
TEST_F(Window, EachWindowScrollsATextOfItsOwn) {
    TYulebox first;
    first.ScrollerTimer().SetEnabled(false);  // this test ticks by hand
    // Five ticks bring the scroller as far as index 2, the 'e' of "Hello", which it folds to 'E'
    // in its own text.
    for (int i = 0; i < 5; ++i) {
        first.ScrollTimerTimer(&first.ScrollerTimer());
    }
    ASSERT_EQ(ScrollMessage()[2], 'e') << "the text begins \"Hello\"";
    EXPECT_EQ(first.TextScroller().Message()[2], 'E');
    // Made while the first window still exists and has already folded its text, so a text shared
    // between the two would show up here as 'E'.
    TYulebox second;
    EXPECT_EQ(second.TextScroller().Message()[2], 'e');
    EXPECT_EQ(ScrollMessage()[2], 'e');
}

TEST_F(Window, WithoutWindowShapingTheWindowStaysAnOpaqueRectangle) {
    TYulebox form;
    EXPECT_FALSE(form.ColorKeyApplied());
}

TEST_F(Window, HidingAReleasedButtonShowsThePressedOneBeneath) {
    TYulebox form;
    form.Show();
    // One pixel inside Song1_Up, which starts at (424, 104). The point (425, 195) lies just as far
    // inside button 3, which is why both match Pixel(1, 1) of their pictures.
    const TColor up = form.PixelAt(425, 105);
    // Song3_Down has the same place and size and comes earlier in the stacking order, so hiding
    // the released picture is enough to show the pressed one.
    form.SongUp(3)->SetVisible(false);
    EXPECT_EQ(form.PixelAt(425, 195), test::Named<TImage>(form, "Song3_Down").Picture().Pixel(1, 1));
    EXPECT_EQ(form.PixelAt(425, 105), up) << "the other buttons stay released";
    // The two pictures must differ at the sampled pixel, or the colour checks above could not tell
    // a pressed button from a released one.
    EXPECT_NE(form.SongUp(1)->Picture().Pixel(1, 1), test::Named<TImage>(form, "Song1_Down").Picture().Pixel(1, 1));
}

TEST_F(Window, OnlyBackgroundTitleAndScrollerStartAMove) {
    TYulebox form;
    // The points are chosen from the boxes in kLayout. For example, (150, 180) falls in Kula1,
    // which covers 144 to 158 across and 174 to 189 down, and (300, 10) falls in TomteDraw, the
    // last and so topmost control. Moving a control in the layout can make a point hit something
    // else.
    struct Spot {
        int x, y;
        bool moves;
    } spots[] = {
        {200, 450, true},   // background
        {35, 50, true},     // the now-playing text
        {300, 630, true},   // the scroller
        {500, 115, false},  // a song button
        {150, 180, false},  // a visible ornament
        {640, 50, false},   // the close spot
        {300, 10, false},   // the top band
    };
    for (const Spot& s : spots) {
        EXPECT_EQ(DragsWindowAt(form, s.x, s.y), s.moves) << s.x << "," << s.y;
    }
    // A hidden control no longer answers for its area, so the same point now reaches Background,
    // which does move the window.
    test::Named<TImage>(form, "Kula1").SetVisible(false);
    EXPECT_TRUE(DragsWindowAt(form, 150, 180)) << "a hidden ornament lets the background through";
}

}  // namespace
}  // namespace yb
