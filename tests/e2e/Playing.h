// The disk on the test desktop with its sound caught where a listener
// would hear it, and the helpers that match what was heard to a tune.
#pragma once

#include <gtest/gtest.h>

#include <sidplay/sid2types.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "assets/Resources.h"
#include "platform/Application.h"
#include "platform/Form.h"
#include "playback/SongTable.h"
#include "tests/e2e/Reference.h"
#include "tests/support/DiskOnTheDesktop.h"
#include "tests/support/Files.h"
#include "tests/support/PulseServer.h"

namespace yb {

using namespace std::chrono_literals;

// Waits, looking every 100 ms, until `done` holds (true) or `limit` is
// over (false).
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s);

// Whether every sample from `from` on is zero.
bool SilentFrom(const std::vector<int16_t>& samples, size_t from);

// Where the reference's opening shows up in the capture, or npos. Leading
// silence is skipped on both sides: the device may play some before the
// first block arrives.
size_t FindOpening(const std::vector<int16_t>& capture, const std::vector<int16_t>& reference, size_t& refStart);

// The capture with every run of 64 or more zero samples taken out: the
// silence an output plays when a busy machine left it without a block.
// SID output carries a small offset and is never zero for that long.
std::vector<int16_t> WithoutGaps(const std::vector<int16_t>& capture);

// Loudness every `hop` samples, over windows of 441 samples (10 ms).
std::vector<double> Envelope(const std::vector<int16_t>& x, size_t from, size_t to, size_t hop);

// How closely the capture's loudness follows the reference's: for each of
// four half-second stretches of the reference (from 0.25 s on), the best
// normalised cross-correlation of the two loudness curves at any lag, and
// the best of the four; 1 for a perfect match. The SID engine powers on
// after a random delay, so two renders of one tune agree in sound but not
// to the sample; and a busy machine may leave a gap between two blocks,
// which spoils the stretches it falls in but not the others.
double EnvelopeMatch(const std::vector<int16_t>& capture, const std::vector<int16_t>& reference);

// How the capture, from sample `at` on, follows the reference from sample
// `refStart` on, for `want` samples. A run of 64 or more zero samples in the
// capture where the tune sounds is a gap: the output lacked a block on a
// busy machine and played silence. After a gap the tune must go on where it
// stopped, or at most as far on as the gap lasted (what the silence took
// the place of), never from anywhere else. Anything else heard, another
// tune, two at once, a restart, is a difference.
struct Followed {
    size_t matched = 0;                    // reference samples heard in order
    size_t differsAt = std::string::npos;  // reference sample where a difference was heard
    size_t differsHeardAt = 0;             // the capture's sample there
    size_t gaps = 0;                       // gaps bridged
    size_t gapFrames = 0;                  // frames of silence in them
};
Followed Follow(const std::vector<int16_t>& capture, size_t at, const std::vector<int16_t>& reference, size_t refStart,
                size_t want);

// What was heard where the capture differs from the reference: the values
// there, how many zero samples follow (a gap the output played), and where
// in the reference the capture goes on after them, in frames from where it
// should.
std::string DescribeDifference(const std::vector<int16_t>& capture, const std::vector<int16_t>& reference,
                               size_t refStart, const Followed& heard);

// What a capture in which the reference's opening was not heard holds: how
// long it is, how much of it is silent, and whether the reference's sound
// from half a second on is in it (the opening itself lost in a gap).
std::string DescribeUnheard(const std::vector<int16_t>& capture, const std::vector<int16_t>& reference);

// The left channel of interleaved stereo samples, from frame `from` on.
std::vector<int16_t> LeftFrom(const std::vector<int16_t>& stereo, size_t from);

// What the title bar should show: the background with the now-playing text
// drawn on it, composed by the same window code on the dummy video driver.
class ExpectedTitle {
public:
    ExpectedTitle() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        app_.Initialize();
        form_ = std::make_unique<TForm>(0, 0, 658, 655);
        TImage* background = form_->Make<TImage>("Background");
        background->AutoSize = true;
        background->LoadPicture(FindResource("TYULEBOX_BACKGROUND"));
        title_ = form_->Make<TLabel>("Title");
        title_->SetBounds(29, 46, 30, 20);
        title_->Font = TFont{FindResource("FONT_LABEL_SANS_BOLD"), 13, TColor{75, 81, 122}};
        title_->AutoSize = true;
    }
    TColor At(const std::string& text, int x, int y) {
        if (title_->Caption() != text) {
            title_->SetCaption(text);
        }
        return form_->PixelAt(x, y);
    }

private:
    TApplication app_;
    std::unique_ptr<TForm> form_;
    TLabel* title_ = nullptr;
};

// The disk on the test desktop, its sound caught where the listener would
// hear it. Subclasses say where that is.
class Playing : public test::DiskOnTheDesktop {
protected:
    // What the disk has played so far: 44,100 Hz stereo samples.
    virtual std::vector<int16_t> Capture() const = 0;

    // Starts the disk with `env` on top of the desktop's and waits for its
    // window and its first sound.
    void Launch(const std::map<std::string, std::string>& env) {
        auto all = env;
        // ExpectedTitle puts this process on SDL's dummy video driver.
        all["SDL_VIDEODRIVER"] = "x11";
        ASSERT_NO_FATAL_FAILURE(StartDisk(all, dir_.File("log.txt")));
        // The SID worker opens its output a moment after it takes the
        // request; allow for a busy machine.
        for (int i = 0; i < 60 && !shownWithSound_; ++i) {
            const std::vector<int16_t> played = Capture();
            shownWithSound_ = std::any_of(played.begin(), played.end(), [](int16_t v) { return v != 0; });
            std::this_thread::sleep_for(50ms);
        }
        std::this_thread::sleep_for(300ms);  // let the first paint land
        firstShot_ = desk_->Shot();
    }

    // Clicks song `n`'s button and waits until the sound played from the
    // click on holds `seconds` of that tune from its opening.
    ::testing::AssertionResult ClickPlays(int n, double seconds) {
        const auto g = desk_->WindowGeometry(id_);
        const size_t before = Capture().size() / 2;
        desk_->Click(g.x + 430, g.y + 104 + 45 * (n - 1) + 14);
        return Sounds(*FindSong(n), seconds, before);
    }

    // Waits until the capture, from frame `from` on, holds `seconds` of the
    // tune from its opening: the stream and the module to the sample, with
    // the gaps that Follow bridges; a SID tune by its loudness.
    ::testing::AssertionResult Sounds(const SongEntry& song, double seconds, size_t from) {
        const bool sid = song.kind == SongKind::Sid;
        const std::vector<int16_t> reference = sid ? test::RenderSid(song.resource, seconds + 1)
                                               : song.kind == SongKind::Stream
                                                   ? test::DecodeStream(song.resource, seconds + 1)
                                                   : test::RenderModule(song.resource, seconds + 1);
        const size_t want = static_cast<size_t>(seconds * 44100) * (sid ? 1 : 2);
        std::vector<int16_t> capture;
        for (int i = 0; i < 150; ++i) {
            const std::vector<int16_t> all = Capture();
            if (sid) {
                // The SID output is mono, played on both channels.
                const std::vector<int16_t> left = LeftFrom(all, from);
                const std::vector<int16_t> played = WithoutGaps(left);
                if (played.size() < 154350) {
                    std::this_thread::sleep_for(100ms);
                    continue;
                }
                ::testing::AssertionResult result = SoundsMostLike(song, played);
                if (!result) {
                    result << " (" << left.size() - played.size() << " of " << left.size()
                           << " samples taken out as gaps)";
                }
                return result;
            }
            capture.assign(all.begin() + static_cast<long>(std::min(all.size(), 2 * from)), all.end());
            size_t refStart = 0;
            const size_t at = FindOpening(capture, reference, refStart);
            const Followed heard =
                at == std::string::npos ? Followed{} : Follow(capture, at, reference, refStart, want);
            if (heard.differsAt != std::string::npos) {
                return ::testing::AssertionFailure()
                       << song.caption << " heard " << at / 2 * 1000 / 44100 << " ms after the request, after "
                       << heard.gaps << " gaps (" << heard.gapFrames << " frames), "
                       << DescribeDifference(capture, reference, refStart, heard);
            }
            if (heard.matched >= want) {
                // A busy machine may leave the output short of a block now
                // and then; a tune that is silent as long as it sounds is not
                // playing.
                if (heard.gapFrames > heard.matched / 2) {
                    return ::testing::AssertionFailure() << song.caption << " sounded " << heard.matched / 2
                                                         << " frames with " << heard.gapFrames << " frames of gaps";
                }
                return ::testing::AssertionSuccess();
            }
            std::this_thread::sleep_for(100ms);
        }
        return ::testing::AssertionFailure()
               << song.caption << " never sounded: " << DescribeUnheard(capture, reference);
    }

    // How closely the capture follows `song` at the power-on delay that
    // suits it best. The disk's delay is drawn at random, and a few delays
    // change how the first notes speak (an envelope that misses its gate,
    // say), which then shifts the loudness curve for seconds; so the
    // reference is tried at delays 128 cycles apart until one fits.
    static double BestMatch(const SongEntry& song, const std::vector<int16_t>& capture) {
        double best = -1;
        for (int delay = 0; delay <= SID2_MAX_POWER_ON_DELAY && best < 0.98; delay += 128) {
            best = std::max(best, EnvelopeMatch(capture, test::RenderSid(song.resource, 3, delay)));
        }
        return best;
    }

    // The capture must follow the clicked SID tune closely, and more
    // closely than any other SID tune of the disk.
    static ::testing::AssertionResult SoundsMostLike(const SongEntry& song, const std::vector<int16_t>& capture) {
        const double match = BestMatch(song, capture);
        if (match < 0.9) {
            return ::testing::AssertionFailure() << song.caption << " matches only " << match;
        }
        for (int n = 1; n <= kSongCount; ++n) {
            const SongEntry& other = *FindSong(n);
            if (other.kind == SongKind::Sid && &other != &song) {
                const double rival = EnvelopeMatch(capture, test::RenderSid(other.resource, 3));
                if (rival >= match) {
                    return ::testing::AssertionFailure()
                           << song.caption << " sounds more like " << other.caption << ": " << rival << " >= " << match;
                }
            }
        }
        return ::testing::AssertionSuccess() << song.caption << " " << match;
    }

    // How each button shows on the screen, top to bottom: U released, D
    // pressed, ? neither.
    std::string ButtonsShown() const {
        TBitmap up;
        TBitmap down;
        up.LoadFromMemory(FindResource("TYULEBOX_SONGUP"));
        down.LoadFromMemory(FindResource("TYULEBOX_SONGDOWN"));
        // The top edge row of a button lies above its caption.
        const TColor u = up.Pixel(80, 0);
        const TColor d = down.Pixel(80, 0);
        const auto g = desk_->WindowGeometry(id_);
        const auto shot = desk_->Shot();
        std::string shown;
        for (int b = 1; b <= kSongCount; ++b) {
            const test::Rgb at = shot.At(g.x + 424 + 80, g.y + 104 + 45 * (b - 1));
            shown += at == test::Rgb{u.r, u.g, u.b} ? 'U' : at == test::Rgb{d.r, d.g, d.b} ? 'D' : '?';
        }
        return shown;
    }

    // Whether button `n` shows pressed and the others released.
    bool ShowsPressed(int n) const {
        std::string want(kSongCount, 'U');
        want[static_cast<size_t>(n - 1)] = 'D';
        return ButtonsShown() == want;
    }

    // Every button plays its tune, shows pressed and names the tune.
    void PlayEachButton() {
        EXPECT_TRUE(shownWithSound_) << "a tune should be playing as the window shows";
        ExpectedTitle title;
        const auto g = desk_->WindowGeometry(id_);
        auto titleDiffers = [&](const test::Screenshot& shot, const std::string& text) {
            int differ = 0;
            for (int y = 44; y < 66; ++y) {
                for (int x = 27; x < 630; ++x) {
                    const TColor want = title.At(text, x, y);
                    differ += shot.At(g.x + x, g.y + y) == test::Rgb{want.r, want.g, want.b} ? 0 : 1;
                }
            }
            return differ;
        };
        // The tune was chosen, and named, before the window first showed.
        bool named = false;
        for (int n = 1; n <= 5; ++n) {
            named = named || titleDiffers(firstShot_, FindSong(n)->nowPlaying) == 0;
        }
        EXPECT_TRUE(named) << "the first picture shows one of the first five tunes' lines";
        for (int n = 1; n <= kSongCount; ++n) {
            const SongEntry& song = *FindSong(n);
            SCOPED_TRACE(song.caption);
            EXPECT_TRUE(ClickPlays(n, 1.0));
            EXPECT_TRUE(ShowsPressed(n));
            EXPECT_EQ(titleDiffers(desk_->Shot(), song.nowPlaying), 0) << "the now-playing line";
        }
        Close();
    }

    void Close() {
        const auto g = desk_->WindowGeometry(id_);
        desk_->Click(g.x + 640, g.y + 52);
        EXPECT_EQ(app_->WaitExit(10s), 0) << app_->Log();
    }

    test::TempDir dir_{"yulebox-play"};
    bool shownWithSound_ = false;
    test::Screenshot firstShot_;
};

// A sound server of the test's own, PulseAudio or PipeWire (the test's
// parameter), with SDL left to choose its driver as it does for every user:
// the recording of the server's sink monitor is what a listener hears.
class PlayingThroughSoundServer : public Playing, public testing::WithParamInterface<test::PulseServer::Kind> {
protected:
    void SetUp() override {
        Playing::SetUp();
        unsetenv("SDL_AUDIODRIVER");
        server_ = std::make_unique<test::PulseServer>(GetParam());
        ASSERT_TRUE(server_->Ok()) << "could not start the sound server";
        recorder_ = std::make_unique<test::MonitorRecorder>(*server_);
        ASSERT_TRUE(recorder_->WaitRecording());
        Launch(server_->ClientEnv());
    }
    void TearDown() override {
        Playing::TearDown();
        recorder_.reset();
        server_.reset();
    }
    std::vector<int16_t> Capture() const override { return recorder_->Samples(); }

    // Stereo frames caught so far.
    size_t Frames() const { return Capture().size() / 2; }

    // Waits until the monitor has been silent for half a second.
    bool FallsSilent() const {
        return WaitUntil([&] {
            const std::vector<int16_t> all = Capture();
            return all.size() > 44100 && SilentFrom(all, all.size() - 44100);
        });
    }

    // A paused tune: silent, and silent for a second more.
    ::testing::AssertionResult StaysSilent() const {
        if (!FallsSilent()) {
            return ::testing::AssertionFailure() << "the tune never fell silent";
        }
        const size_t quiet = Capture().size();
        std::this_thread::sleep_for(1s);
        if (!SilentFrom(Capture(), quiet)) {
            return ::testing::AssertionFailure() << "a paused tune sounded";
        }
        return ::testing::AssertionSuccess();
    }

    // Whether a second of sound comes after frame `before`.
    bool SoundsAgainAfter(size_t before) const {
        return WaitUntil([&] { return !SilentFrom(Capture(), 2 * before) && Frames() > before + 44100; });
    }

    std::unique_ptr<test::PulseServer> server_;
    std::unique_ptr<test::MonitorRecorder> recorder_;
};

// The sound servers a suite of sound tests runs on, each named.
#define YB_ON_EACH_SOUND_SERVER(Suite)                                                                                \
    INSTANTIATE_TEST_SUITE_P(OnEachServer, Suite,                                                                     \
                             testing::Values(test::PulseServer::Kind::PulseAudio, test::PulseServer::Kind::PipeWire), \
                             [](const testing::TestParamInfo<test::PulseServer::Kind>& kind) {                        \
                                 return kind.param == test::PulseServer::Kind::PipeWire ? "PipeWire" : "PulseAudio";  \
                             })

}  // namespace yb
