// The colour-key shape on a real X server: it follows what is drawn, and
// goes to the server only when the see-through pixels change.
#include <gtest/gtest.h>

#include <memory>

#include "platform/Application.h"
#include "platform/Form.h"
#include "tests/support/Desktop.h"

namespace yb {
namespace {

constexpr TColor kKey{50, 57, 71};

// A 40 x 30 window on the test desktop, a picture of its size all in the
// key colour, and a red dot of 2 x 2 pixels to draw on it.
class Shape : public testing::Test {
protected:
    void SetUp() override {
        test::Desktop& desk = test::SharedDesktop();
        ASSERT_TRUE(desk.Ok());
        desk.TakeOurWindows();
        app_ = std::make_unique<TApplication>();
        app_->Initialize();
        form_ = std::make_unique<TForm>(10, 10, 40, 30);
        keyed.SetSize(40, 30);
        keyed.FillRect(TRect{0, 0, 40, 30}, kKey);
        dot.SetSize(2, 2);
        dot.FillRect(TRect{0, 0, 2, 2}, TColor{200, 10, 10});
    }

    std::unique_ptr<TApplication> app_;
    std::unique_ptr<TForm> form_;
    TBitmap keyed;
    TBitmap dot;
};

TEST_F(Shape, IsSentOnlyWhenTheSeeThroughPixelsChange) {
    TForm& form = *form_;
    TPaintBox* box = form.Make<TPaintBox>("Box");
    box->SetBounds(0, 0, 40, 30);

    box->Draw(0, 0, keyed);
    form.Present();
    ASSERT_TRUE(form.SetColorKey(kKey));
    const int first = form.ShapeSends();
    EXPECT_EQ(first, 1);

    box->Draw(0, 0, keyed);  // the same picture again
    form.Present();
    EXPECT_EQ(form.ShapeSends(), first);

    box->Draw(5, 5, dot);  // two rows change
    form.Present();
    EXPECT_EQ(form.ShapeSends(), first + 1);

    dot.FillRect(TRect{0, 0, 2, 2}, TColor{10, 200, 10});
    box->Draw(5, 5, dot);  // another colour, the same shape
    form.Present();
    EXPECT_EQ(form.ShapeSends(), first + 1);
}

TEST_F(Shape, IsNotRescannedForAPaintBoxThatKeepsIt) {
    TForm& form = *form_;
    TPaintBox* kept = form.Make<TPaintBox>("Kept");
    kept->SetBounds(0, 0, 40, 15);
    kept->KeepsShape = true;
    TPaintBox* plain = form.Make<TPaintBox>("Plain");
    plain->SetBounds(0, 15, 40, 15);
    kept->Draw(0, 0, keyed);
    plain->Draw(0, 0, keyed);
    form.Present();
    ASSERT_TRUE(form.SetColorKey(kKey));
    const int first = form.ShapeSends();

    kept->Draw(5, 5, dot);
    form.Present();
    EXPECT_EQ(form.ShapeSends(), first);
    EXPECT_EQ(form.PixelAt(5, 5), (TColor{200, 10, 10})) << "the drawing itself goes ahead";

    plain->Draw(5, 5, dot);
    form.Present();
    EXPECT_EQ(form.ShapeSends(), first + 1);
}

}  // namespace
}  // namespace yb
