// The disk's one window: its fixed layout of pictures, labels, paint boxes
// and timers, and its life from construction to destruction.
#pragma once

#include <cstdint>
#include <memory>

#include "effects/Procession.h"
#include "effects/Scroller.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/SoundOutput.h"
#include "platform/ThdTimer.h"
#include "playback/Jukebox.h"
#include "playback/StreamName.h"

namespace yb {

inline constexpr TColor ColorKey{50, 57, 71};

class PlayerControls;

// The window shows the music it is told of: the chosen song's button
// pressed and its now-playing line.
class TYulebox : public TForm, private MusicListener {
public:
    // Left empty, `outputs.sound` is made here: the sound server shows the
    // chosen tune's name on it and the desktop's controls set its volume.
    explicit TYulebox(MusicOutputs outputs = {});
    ~TYulebox() override;

    // Handlers bound by the layout.
    void FormCreate(TObject* sender);
    void FormShow(TObject* sender);
    void FormClose(TObject* sender, TCloseAction& action);
    void CloseRectClick(TObject* sender);
    // 1 to 6 pick a tune, Space pauses and resumes, Left and Right pick the
    // previous and the next, Escape and Ctrl+Q close.
    void FormKeyDown(TObject* sender, TKey& key, TShiftState shift);
    void BackgroundMouseMove(TObject* sender, TShiftState shift, int x, int y);
    void MusikStartClick(TObject* sender);
    void AnimerarTimer(TObject* sender);
    void ScrollTimerTimer(TObject* sender);
    void SnogubbeTimer(TObject* sender);

    TImage* SongUp(int n) const;  // Song<n>_Up, n = 1 to 6

    // Choosing a tune, handed on to the music. Every switch passes through
    // silence.
    void SelectSong(int32_t number);
    void StopAllMusic();
    int32_t PickRandomSong();

    // What plays; the keys and the desktop's player controls drive it too.
    Jukebox& Music() { return music_; }
    const Jukebox& Music() const { return music_; }

    // Whether the colour key took effect (false: an opaque rectangle).
    bool ColorKeyApplied() const { return colorKeyApplied_; }

    // The scroller that ScrollTimerTimer moves on.
    const Scroller& TextScroller() const { return *scroller_; }
    // The top band that AnimerarTimer and SnogubbeTimer move on.
    Procession& Band() { return *procession_; }
    const Procession& Band() const { return *procession_; }

    // The timers that drive the effects, for tests and benches that tick
    // by hand or hold them still.
    TTimer& BandTimer() const { return *Animerar; }
    TTimer& SnowmanTimer() const { return *Snogubbe; }
    TThreadedTimer& ScrollerTimer() const { return *ScrollTimer; }

private:
    void BuildLayout();
    void MusicChanged(const MusicState& state) override;

    // Layout, in creation order, which is also the stacking order.
    TImage* Background = nullptr;
    TImage* Song1_Down = nullptr;
    TImage* CloseRect = nullptr;
    TImage* Kula1 = nullptr;
    TImage* Kula2 = nullptr;
    TImage* Kula3 = nullptr;
    TImage* Song1_Up = nullptr;
    TLabel* Song1_Text = nullptr;
    TImage* Song2_Down = nullptr;
    TImage* Song2_Up = nullptr;
    TLabel* Song2_Text = nullptr;
    TImage* Song3_Down = nullptr;
    TImage* Song3_Up = nullptr;
    TLabel* Song3_Text = nullptr;
    TImage* Song4_Down = nullptr;
    TImage* Song4_Up = nullptr;
    TLabel* Song4_Text = nullptr;
    TLabel* Title = nullptr;
    TImage* Song5_Down = nullptr;
    TImage* Song5_Up = nullptr;
    TLabel* Song5_Text = nullptr;
    TImage* ScrollText = nullptr;
    TPaintBox* ScrollYta = nullptr;
    TImage* Song6_Down = nullptr;
    TImage* Song6_Up = nullptr;
    TLabel* Song6_Text = nullptr;
    TImage* TomteBorder = nullptr;
    TPaintBox* TomteDraw = nullptr;
    TTimer* Animerar = nullptr;
    TThreadedTimer* ScrollTimer = nullptr;
    TTimer* Snogubbe = nullptr;

    // The SID player, the current song, its length and the random start
    // live in the music; the stream's and the module's handles in its
    // module and stream player; the scroller's and the band's state in the
    // scroller and the procession.
    std::shared_ptr<SoundOutput> sound_;
    StreamName streamName_;  // before music_, which tells it
    Jukebox music_;
    std::unique_ptr<Scroller> scroller_;
    std::unique_ptr<Procession> procession_;
    bool colorKeyApplied_ = false;
    std::unique_ptr<PlayerControls> media_;
};

}  // namespace yb
