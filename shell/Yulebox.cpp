#include "shell/Yulebox.h"

#include <ctime>

#include "assets/Resources.h"
#include "assets/ScrollMessage.h"
#include "assets/SpriteLoader.h"
#include "effects/Procession.h"
#include "effects/Scroller.h"
#include "playback/Audio_MMSystem.h"

namespace yb {

TYulebox::TYulebox(MusicOutputs outputs)
    : TForm(286, 134, 658, 655),
      sound_(outputs.sound ? std::move(outputs.sound) : std::make_shared<SoundOutput>()),
      audioLayer_(outputs.audioLayer ? std::move(outputs.audioLayer) : std::make_unique<DeviceAudioLayer>(sound_)),
      modStream_(*audioLayer_) {
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    SetIcon(FindResource("MAINICON"));
    BuildLayout();

    ScrollOffset = 0;
    ScrollPos = 1;
    ScrollStrip = std::make_unique<TBitmap>();
    ScrollStrip->SetSize(ScrollYta->Width() + 64, ScrollYta->Height() + 64);
    StripDirty = true;
    random_.seed(static_cast<std::mt19937::result_type>(std::time(nullptr)));
    CurrentSong = -1;
    RandomSongCount = 5;
    LoadSprites();
    ProcessionX = ClientWidth();
    SnowmanStep = 0;
    WalkerPhase1 = 0;
    WalkerPhase2 = 2;
    WalkerPhase3 = 1;
    if (!outputs.sidDriver) {
        outputs.sidDriver = [sound = sound_] { return std::make_unique<Audio_MMSystem>(sound); };
    }
    Player = std::make_unique<SidPlayer>(std::move(outputs.sidDriver));
    // The layout names a system colour for Title that is never seen; the
    // constructor sets the real one.
    Title->SetFontColor(TColor{75, 81, 122});
    StartMediaControls();

    // The form's OnCreate runs once the constructor's own work is done.
    OnCreate(this);
}

TYulebox::~TYulebox() {
    // First, so that no command from the bus reaches the window while it goes.
    media_.reset();
    // After FormClose this finds nothing playing.
    StopAllMusic();
    Player.reset();
    // Until ScrollTimer goes with the components, a join on this thread
    // may still take its hand-offs: no tick may reach the freed strip.
    ScrollTimer->SetEnabled(false);
    ScrollStrip.reset();
    SledSprite.reset();
    SnowmanHead.reset();
    WalkerFrame1.reset();
    WalkerFrame2.reset();
    WalkerFrame3.reset();
}

// The scroller's tick, handed over by ScrollTimer's worker.
void TYulebox::ScrollTimerTimer(TObject*) {
    Scroller{ScrollOffset, ScrollPos, *ScrollStrip, StripDirty, ScrollMessage(), ScrollText->Picture(), *ScrollYta}
        .Tick();
}

void TYulebox::LoadSprites() {
    SledSprite = LoadResourceBitmap("IDR_KALKE");
    SnowmanHead = LoadResourceBitmap("IDR_SNOGUBBEHUVUD");
    WalkerFrame1 = LoadResourceBitmap("IDR_TOMTESTEG1");
    WalkerFrame2 = LoadResourceBitmap("IDR_TOMTESTEG2");
    WalkerFrame3 = LoadResourceBitmap("IDR_TOMTESTEG3");
}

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

const TBitmap& TYulebox::FrameForPhase(int32_t phase) const {
    return PickWalkerFrame(phase, *WalkerFrame1, *WalkerFrame2, *WalkerFrame3);
}

// Every 100 ms: the ornaments' step, then the whole band drawn afresh with
// the procession and the snowman's head, then everything moved on a step.
void TYulebox::AnimerarTimer(TObject*) {
    if (Animerar->Tag >= kOrnamentSteps) {
        Animerar->Tag = 0;
    }
    const int32_t step = Animerar->Tag;
    Kula1->SetVisible(OrnamentPattern[0][step] != 0);
    Kula2->SetVisible(OrnamentPattern[1][step] != 0);
    Kula3->SetVisible(OrnamentPattern[2][step] != 0);
    ++Animerar->Tag;

    TomteDraw->Draw(0, 0, TomteBorder->Picture());
    DrawProcession(*TomteDraw, ProcessionX, FrameForPhase(WalkerPhase1), FrameForPhase(WalkerPhase2),
                   FrameForPhase(WalkerPhase3), *SledSprite);
    WalkerPhase1 = NextWalkerPhase(WalkerPhase1);
    WalkerPhase2 = NextWalkerPhase(WalkerPhase2);
    WalkerPhase3 = NextWalkerPhase(WalkerPhase3);
    --ProcessionX;
    if (ProcessionX < kProcessionGone) {
        ProcessionX = ClientWidth();
    }
    TomteDraw->Draw(kHeadLeft, kHeadTop + HeadOffset(SnowmanStep), *SnowmanHead);
}

// Every 500 ms the head takes its next place; the band tick draws it there.
void TYulebox::SnogubbeTimer(TObject*) {
    ++SnowmanStep;
    if (SnowmanStep > 3) {
        SnowmanStep = 0;
    }
}

}  // namespace yb
