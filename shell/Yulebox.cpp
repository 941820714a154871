#include "shell/Yulebox.h"

#include "assets/Resources.h"
#include "assets/ScrollMessage.h"
#include "shell/PlayerControls.h"

namespace yb {

TYulebox::TYulebox(MusicOutputs outputs)
    : TForm(286, 134, 658, 655),
      sound_(outputs.sound ? outputs.sound : std::make_shared<SoundOutput>()),
      streamName_(*sound_),
      music_(MusicOutputs{sound_, std::move(outputs.sidDriver), std::move(outputs.audioLayer)}) {
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    OnKeyDown = [this](TObject* s, TKey& k, TShiftState shift) { FormKeyDown(s, k, shift); };
    const std::span<const unsigned char> icons[] = {
        FindResource("MAINICON"),    FindResource("MAINICON16"), FindResource("MAINICON24"),
        FindResource("MAINICON48"),  FindResource("MAINICON64"), FindResource("MAINICON128"),
        FindResource("MAINICON256"),
    };
    SetIcon(icons);
    BuildLayout();

    scroller_ = std::make_unique<Scroller>(ScrollMessage(), ScrollText->Picture(), *ScrollYta);
    procession_ = std::make_unique<Procession>(BandParts{*TomteDraw, TomteBorder->Picture(), {Kula1, Kula2, Kula3}},
                                               LoadBandSprites());
    // The layout names a system colour for Title that is never seen; the
    // constructor sets the real one.
    Title->SetFontColor(TColor{75, 81, 122});
    // Told in this order: the buttons and the line, the stream's name, the
    // desktop's controls.
    music_.Listen(*this);
    music_.Listen(streamName_);
    media_ = std::make_unique<PlayerControls>(*this, music_, *sound_);

    // The form's OnCreate runs once the constructor's own work is done.
    OnCreate(this);
}

TYulebox::~TYulebox() {
    // First, so that no command from the bus reaches the window while it goes.
    media_.reset();
    // After FormClose this finds nothing playing.
    StopAllMusic();
    // Until ScrollTimer goes with the components, a join on this thread
    // may still take its hand-offs: no tick may reach the freed scroller.
    ScrollTimer->SetEnabled(false);
    scroller_.reset();
}

// The scroller's tick, handed over by ScrollTimer's worker.
void TYulebox::ScrollTimerTimer(TObject*) { scroller_->Tick(); }

void TYulebox::FormCreate(TObject*) {
    // Where the display cannot shape windows the window stays an opaque
    // rectangle, band included, and nothing is reported.
    colorKeyApplied_ = SetColorKey(ColorKey);
}

void TYulebox::FormShow(TObject*) { SelectSong(PickRandomSong()); }

void TYulebox::FormClose(TObject*, TCloseAction&) { StopAllMusic(); }

void TYulebox::CloseRectClick(TObject*) { Close(); }

void TYulebox::BackgroundMouseMove(TObject*, TShiftState shift, int, int) {
    if ((shift & ssLeft) != 0) {
        StartMove();
    }
}

// Every 100 ms: the ornaments' step, the band drawn afresh, everything
// moved on a step.
void TYulebox::AnimerarTimer(TObject*) { procession_->Tick(); }

// Every 500 ms the head takes its next place; the band tick draws it there.
void TYulebox::SnogubbeTimer(TObject*) { procession_->StepSnowman(); }

}  // namespace yb
