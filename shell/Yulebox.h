// The disk's one window: its fixed layout of pictures, labels, paint boxes
// and timers, and its life from construction to destruction.
#pragma once

#include <cstdint>
#include <memory>
#include <random>

#include "effects/ThdTimer.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/MediaControls.h"
#include "platform/SoundOutput.h"
#include "playback/AudioLayer.h"
#include "playback/ModStreamPlayer.h"
#include "playback/SidPlayer.h"

namespace yb {

inline constexpr TColor ColorKey{50, 57, 71};

// What the window plays its tunes through. Left empty, the window makes
// the real ones; tests hand in instrumented stand-ins. `sound` is the one
// sound output of the run: the real SID driver and audio layer take turns
// feeding it, and the sound server shows the playing tune's name on it.
struct MusicOutputs {
    std::shared_ptr<SoundOutput> sound;
    SidPlayer::DriverFactory sidDriver;
    std::unique_ptr<AudioLayer> audioLayer;
};

class TYulebox : public TForm {
public:
    explicit TYulebox(MusicOutputs outputs = {});
    ~TYulebox() override;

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

    // Handlers bound by the layout.
    void FormCreate(TObject* sender);
    void FormShow(TObject* sender);
    void FormClose(TObject* sender, TCloseAction& action);
    void CloseRectClick(TObject* sender);
    void BackgroundMouseMove(TObject* sender, TShiftState shift, int x, int y);
    void MusikStartClick(TObject* sender);
    void AnimerarTimer(TObject* sender);
    void ScrollTimerTimer(TObject* sender);
    void SnogubbeTimer(TObject* sender);

    // The walker's picture for a step of its walk (0 to 2).
    const TBitmap& FrameForPhase(int32_t phase) const;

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

    // Fields, in the order the window declares them. The stream's and the
    // module's handles live in the player that owns them (StreamHandle(),
    // ModuleHandle()).
    std::unique_ptr<SidPlayer> Player;
    int32_t ScrollOffset = 0;
    size_t ScrollPos = 1;
    std::unique_ptr<TBitmap> ScrollStrip;
    bool StripDirty = true;
    int32_t CurrentSong = -1;
    int32_t RandomSongCount = 5;
    int32_t SongLength = 0;
    std::unique_ptr<TBitmap> SledSprite;
    std::unique_ptr<TBitmap> SnowmanHead;
    std::unique_ptr<TBitmap> WalkerFrame1;
    std::unique_ptr<TBitmap> WalkerFrame2;
    std::unique_ptr<TBitmap> WalkerFrame3;
    int32_t ProcessionX = 0;
    int32_t SnowmanStep = 0;
    int32_t WalkerPhase1 = 0;
    int32_t WalkerPhase2 = 0;
    int32_t WalkerPhase3 = 0;

    // Whether the colour key took effect (false: an opaque rectangle).
    bool ColorKeyApplied() const { return colorKeyApplied_; }

private:
    void BuildLayout();
    void LoadSprites();
    void StartMediaControls();
    void PublishMusicState();

    std::shared_ptr<SoundOutput> sound_;
    std::unique_ptr<AudioLayer> audioLayer_;
    ModStreamPlayer modStream_;
    std::mt19937 random_;
    bool colorKeyApplied_ = false;
    bool playing_ = false;  // a song of the table was started and not stopped
    bool paused_ = false;   // ... and is held by PauseMusic
    std::unique_ptr<MediaControls> media_;
};

}  // namespace yb
