// The window's layout, as its form file would carry it: every control with
// its place, size, picture, settings and bindings, in creation order.
#include "Resources.h"
#include "Yulebox.h"

namespace yb {
namespace {

// The labels were drawn for Georgia and Trebuchet MS, which are not free;
// these free faces look alike.
TFont SongLabelFont() {  // in place of Georgia, bold, 13 px
    return TFont{FindResource("FONT_LABEL_SERIF_BOLD"), 13, TColor{0, 0, 0}};
}

TFont TitleFont() {  // in place of Trebuchet MS, bold, 13 px
    return TFont{FindResource("FONT_LABEL_SANS_BOLD"), 13, TColor{0, 0, 0}};
}

struct Builder {
    TYulebox& form;

    TImage* Image(const char* name, int left, int top, int width, int height, const char* picture) {
        TImage* image = form.Make<TImage>(name);
        image->SetBounds(left, top, width, height);
        image->AutoSize = picture != nullptr;
        if (picture != nullptr) {
            image->LoadPicture(FindResource(picture));
        }
        return image;
    }

    TLabel* SongLabel(const char* name, int top, int tag, const char* caption) {
        TLabel* label = form.Make<TLabel>(name);
        label->SetBounds(424, top, 169, 28);
        label->Tag = tag;
        label->Font = SongLabelFont();
        label->Alignment = TAlignment::Center;
        label->SetCaption(caption);
        label->OnClick = [f = &form](TObject* s) { f->MusikStartClick(s); };
        return label;
    }

    TImage* UpButton(const char* name, int top) {
        TImage* up = Image(name, 424, top, 169, 27, "TYULEBOX_SONGUP");
        up->OnClick = [f = &form](TObject* s) { f->MusikStartClick(s); };
        return up;
    }

    TPaintBox* PaintBox(const char* name, int left, int top, int width, int height) {
        TPaintBox* box = form.Make<TPaintBox>(name);
        box->SetBounds(left, top, width, height);
        return box;
    }

    TTimer* Timer(const char* name, uint32_t interval, void (TYulebox::*handler)(TObject*)) {
        TTimer* timer = form.Make<TTimer>(name);
        timer->Interval = interval;
        timer->Enabled = true;
        timer->OnTimer = [f = &form, handler](TObject* s) { (f->*handler)(s); };
        return timer;
    }
};

}  // namespace

void TYulebox::BuildLayout() {
    Builder b{*this};
    auto moves = [this](TObject* s, TShiftState shift, int x, int y) { BackgroundMouseMove(s, shift, x, y); };

    Background = b.Image("Background", 0, 0, 658, 655, "TYULEBOX_BACKGROUND");
    Background->OnMouseMove = moves;
    Song1_Down = b.Image("Song1_Down", 424, 104, 169, 27, "TYULEBOX_SONGDOWN");
    CloseRect = b.Image("CloseRect", 634, 46, 19, 16, nullptr);
    CloseRect->OnClick = [this](TObject* s) { CloseRectClick(s); };
    Kula1 = b.Image("Kula1", 144, 174, 15, 16, "TYULEBOX_KULA1");
    Kula2 = b.Image("Kula2", 56, 257, 13, 14, "TYULEBOX_KULA2");
    Kula3 = b.Image("Kula3", 330, 335, 23, 24, "TYULEBOX_KULA3");
    Song1_Up = b.UpButton("Song1_Up", 104);
    Song1_Text = b.SongLabel("Song1_Text", 104, 1, "Last Xmas");
    Song2_Down = b.Image("Song2_Down", 424, 149, 169, 27, "TYULEBOX_SONGDOWN");
    Song2_Up = b.UpButton("Song2_Up", 149);
    Song2_Text = b.SongLabel("Song2_Text", 149, 2, "Let it snow");
    Song3_Down = b.Image("Song3_Down", 424, 194, 169, 27, "TYULEBOX_SONGDOWN");
    Song3_Up = b.UpButton("Song3_Up", 194);
    Song3_Text = b.SongLabel("Song3_Text", 194, 3, "Mele kalikimaka");
    Song4_Down = b.Image("Song4_Down", 424, 239, 169, 27, "TYULEBOX_SONGDOWN");
    Song4_Up = b.UpButton("Song4_Up", 239);
    Song4_Text = b.SongLabel("Song4_Text", 239, 4, "Rudolph");

    Title = Make<TLabel>("Title");
    Title->SetBounds(29, 46, 30, 20);
    Title->Font = TitleFont();
    Title->AutoSize = true;
    Title->SetCaption("Title");
    Title->OnMouseMove = moves;

    Song5_Down = b.Image("Song5_Down", 424, 284, 169, 27, "TYULEBOX_SONGDOWN");
    Song5_Up = b.UpButton("Song5_Up", 284);
    Song5_Text = b.SongLabel("Song5_Text", 284, 5, "We wish u a merry");

    ScrollText = b.Image("ScrollText", 72, 544, 529, 33, nullptr);
    ScrollText->LoadPicture(FindResource("TYULEBOX_SCROLLTEXT"));
    ScrollText->SetVisible(false);
    ScrollYta = b.PaintBox("ScrollYta", 4, 616, 649, 32);
    ScrollYta->OnMouseMove = moves;
    ScrollYta->KeepsShape = true;

    Song6_Down = b.Image("Song6_Down", 424, 329, 169, 27, "TYULEBOX_SONGDOWN");
    Song6_Up = b.UpButton("Song6_Up", 329);
    Song6_Text = b.SongLabel("Song6_Text", 329, 6, "Feliz");

    TomteBorder = b.Image("TomteBorder", 0, 512, 658, 42, "TYULEBOX_TOMTEBORDER");
    TomteBorder->SetVisible(false);
    TomteDraw = b.PaintBox("TomteDraw", 0, 0, 658, 42);

    Animerar = b.Timer("Animerar", 100, &TYulebox::AnimerarTimer);
    ScrollTimer = Make<TThreadedTimer>("ScrollTimer");
    ScrollTimer->SetInterval(60);
    ScrollTimer->SetThreadPriority(TThreadPriority::tpHigher);
    ScrollTimer->SetOnTimer([this](TObject* s) { ScrollTimerTimer(s); });
    Snogubbe = b.Timer("Snogubbe", 500, &TYulebox::SnogubbeTimer);
}

TImage* TYulebox::SongUp(int n) const {
    TImage* const ups[] = {Song1_Up, Song2_Up, Song3_Up, Song4_Up, Song5_Up, Song6_Up};
    return (n >= 1 && n <= 6) ? ups[n - 1] : nullptr;
}

}  // namespace yb
