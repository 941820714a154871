// The window's layout, as its form file would carry it: every control with
// its place, size, picture, settings and bindings, in creation order.
#include "assets/Resources.h"
#include "playback/SongTable.h"
#include "shell/Yulebox.h"

#include <string>

namespace yb {
namespace {

// The column of song buttons: each button's released and pressed pictures
// and its caption share its left edge and width.
constexpr int kSongLeft = 424;
constexpr int kSongWidth = 169;
constexpr int kSongButtonHeight = 27;
constexpr int kSongLabelHeight = 28;

// The labels were drawn for Georgia and Trebuchet MS, which are not free;
// these free faces look alike.
TFont SongLabelFont() {  // in place of Georgia, bold, 13 px
    // YB-DEPART(fonts): DejaVu in place of Georgia and Trebuchet MS
    return TFont{FindResource("FONT_LABEL_SERIF_BOLD"), 13, TColor{0, 0, 0}};
}

TFont TitleFont() {  // in place of Trebuchet MS, bold, 13 px
    return TFont{FindResource("FONT_LABEL_SANS_BOLD"), 13, TColor{0, 0, 0}};
}

struct Builder {
    TYulebox& form;

    TImage* Image(const std::string& name, int left, int top, int width, int height, const char* picture) {
        TImage* image = form.Make<TImage>(name);
        image->SetBounds(left, top, width, height);
        image->AutoSize = picture != nullptr;
        if (picture != nullptr) {
            image->LoadPicture(FindResource(picture));
        }
        return image;
    }

    // The caption of song `number`, from the song table; its Tag is the number.
    TLabel* SongLabel(const std::string& name, int top, int number) {
        TLabel* label = form.Make<TLabel>(name);
        label->SetBounds(kSongLeft, top, kSongWidth, kSongLabelHeight);
        label->Tag = number;
        label->Font = SongLabelFont();
        label->Alignment = TAlignment::Center;
        label->SetCaption(FindSong(number)->caption);
        label->OnClick = [f = &form](TObject* s) { f->MusikStartClick(s); };
        return label;
    }

    TImage* DownButton(const std::string& name, int top) {
        return Image(name, kSongLeft, top, kSongWidth, kSongButtonHeight, "TYULEBOX_SONGDOWN");
    }

    TImage* UpButton(const std::string& name, int top) {
        TImage* up = Image(name, kSongLeft, top, kSongWidth, kSongButtonHeight, "TYULEBOX_SONGUP");
        up->OnClick = [f = &form](TObject* s) { f->MusikStartClick(s); };
        return up;
    }

    // Song `number`'s pictures and caption at `top`, made in that order.
    void SongRow(int number, int top, TImage*& down, TImage*& up, TLabel*& text) {
        const std::string song = "Song" + std::to_string(number);
        down = DownButton(song + "_Down", top);
        up = UpButton(song + "_Up", top);
        text = SongLabel(song + "_Text", top, number);
    }

    TPaintBox* PaintBox(const char* name, int left, int top, int width, int height) {
        TPaintBox* box = form.Make<TPaintBox>(name);
        box->SetBounds(left, top, width, height);
        return box;
    }

    TTimer* Timer(const char* name, uint32_t interval, void (TYulebox::*handler)(TObject*)) {
        TTimer* timer = form.Make<TTimer>(name);
        timer->SetInterval(interval);
        timer->SetEnabled(true);
        timer->SetOnTimer([f = &form, handler](TObject* s) { (f->*handler)(s); });
        return timer;
    }
};

}  // namespace

void TYulebox::BuildLayout() {
    Builder b{*this};
    auto moves = [this](TObject* s, TShiftState shift, int x, int y) { BackgroundMouseMove(s, shift, x, y); };

    Background = b.Image("Background", 0, 0, 658, 655, "TYULEBOX_BACKGROUND");
    Background->OnMouseMove = moves;
    Background->DragsWindow = true;
    Song1_Down = b.DownButton("Song1_Down", 104);
    CloseRect = b.Image("CloseRect", 634, 46, 19, 16, nullptr);
    CloseRect->OnClick = [this](TObject* s) { CloseRectClick(s); };
    Kula1 = b.Image("Kula1", 144, 174, 15, 16, "TYULEBOX_KULA1");
    Kula2 = b.Image("Kula2", 56, 257, 13, 14, "TYULEBOX_KULA2");
    Kula3 = b.Image("Kula3", 330, 335, 23, 24, "TYULEBOX_KULA3");
    Song1_Up = b.UpButton("Song1_Up", 104);
    Song1_Text = b.SongLabel("Song1_Text", 104, 1);
    b.SongRow(2, 149, Song2_Down, Song2_Up, Song2_Text);
    b.SongRow(3, 194, Song3_Down, Song3_Up, Song3_Text);
    b.SongRow(4, 239, Song4_Down, Song4_Up, Song4_Text);

    Title = Make<TLabel>("Title");
    Title->SetBounds(29, 46, 30, 20);
    Title->Font = TitleFont();
    Title->AutoSize = true;
    Title->SetCaption("Title");
    Title->OnMouseMove = moves;
    Title->DragsWindow = true;

    b.SongRow(5, 284, Song5_Down, Song5_Up, Song5_Text);

    ScrollText = b.Image("ScrollText", 72, 544, 529, 33, nullptr);
    ScrollText->LoadPicture(FindResource("TYULEBOX_SCROLLTEXT"));
    ScrollText->SetVisible(false);
    ScrollYta = b.PaintBox("ScrollYta", 4, 616, 649, 32);
    ScrollYta->OnMouseMove = moves;
    ScrollYta->DragsWindow = true;
    ScrollYta->KeepsShape = true;

    b.SongRow(6, 329, Song6_Down, Song6_Up, Song6_Text);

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
    return (n >= 1 && n <= kSongCount) ? ups[n - 1] : nullptr;
}

}  // namespace yb
