// The disk's one window: its fixed layout of pictures, labels, paint boxes
// and timers, and its life from construction to destruction.
#pragma once

#include <cstdint>
#include <memory>
#include <random>

#include "effects/Procession.h"
#include "effects/Scroller.h"
#include "effects/ThdTimer.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/MediaControls.h"
#include "platform/SoundOutput.h"
#include "playback/AudioLayer.h"
#include "playback/Jukebox.h"
#include "playback/ModStreamPlayer.h"
#include "playback/SidPlayer.h"

namespace yb {

inline constexpr TColor ColorKey{50, 57, 71};

class TYulebox : public TForm {
public:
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

    // Choosing a tune. Every switch passes through silence.
    void SelectSong(int32_t number);
    void StopAllMusic();
    int32_t PickRandomSong();
    void StartSidSong(const char* resourceName);
    void StopSidSong();

    // The desktop's player controls (media keys, panels, playerctl).
    // Next and Previous walk the buttons in order, round from the last to
    // the first, as a click on that button would. Pause holds the tune
    // silent where it is; Play goes on with it, or starts the current song
    // again after Stop.
    void NextSong();
    void PreviousSong();
    void PlayMusic();
    void PauseMusic();
    void PlayPauseMusic();
    void StopMusic();
    PlaybackStatus MusicStatus() const;

    // The stream and the module, through the audio layer.
    void PlayStream(const char* resourceName) { modStream_.PlayStream(resourceName); }
    void PlayModule(const char* resourceName) { modStream_.PlayModule(resourceName); }
    void StopStream() { modStream_.StopStream(); }
    void StopModule() { modStream_.StopModule(); }
    uint32_t StreamHandle() const { return modStream_.StreamHandle; }
    uint32_t ModuleHandle() const { return modStream_.ModuleHandle; }

    // The song chosen last (-1 before the first choice; a number outside
    // the table plays nothing) and its length in seconds.
    int32_t ChosenSong() const { return CurrentSong; }
    int32_t ChosenSongLength() const { return SongLength; }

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
    void StartMediaControls();
    void PublishMusicState();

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

    // Fields, in the order the window declares them. The stream's and the
    // module's handles live in the player that owns them (StreamHandle(),
    // ModuleHandle()); the scroller's and the band's state in the scroller
    // and the procession.
    std::unique_ptr<SidPlayer> Player;
    int32_t CurrentSong = -1;
    static constexpr int32_t RandomSongCount = 5;  // the start-up pick is among the first five
    int32_t SongLength = 0;

    std::shared_ptr<SoundOutput> sound_;
    std::unique_ptr<AudioLayer> audioLayer_;
    ModStreamPlayer modStream_;
    std::unique_ptr<Scroller> scroller_;
    std::unique_ptr<Procession> procession_;
    std::mt19937 random_;
    bool colorKeyApplied_ = false;
    bool playing_ = false;  // a song of the table was started and not stopped
    bool paused_ = false;   // ... and is held by PauseMusic
    std::unique_ptr<MediaControls> media_;
};

}  // namespace yb
