// The disk as a listener uses it: on a real desktop, with the sound going
// to SDL's disk audio driver or to a PulseAudio server, every button plays
// its own tune.
#include <gtest/gtest.h>

#include <sidplay/sid2types.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "assets/Resources.h"
#include "platform/Application.h"
#include "platform/Form.h"
#include "playback/SongTable.h"
#include "tests/desktop_play/Reference.h"
#include "tests/support/DiskOnTheDesktop.h"
#include "tests/support/Files.h"
#include "tests/support/PulseServer.h"

namespace yb {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Where the reference's opening shows up in the capture, or npos. Leading
// silence is skipped on both sides: the device may play some before the
// first block arrives.
size_t FindOpening(const std::vector<int16_t>& capture, const std::vector<int16_t>& reference, size_t& refStart) {
    constexpr size_t kProbe = 512;
    refStart = 0;
    while (refStart < reference.size() && reference[refStart] == 0) {
        ++refStart;
    }
    if (reference.size() < refStart + kProbe || capture.size() < kProbe) {
        return std::string::npos;
    }
    for (size_t j = 0; j + kProbe <= capture.size(); ++j) {
        if (std::equal(reference.begin() + static_cast<long>(refStart),
                       reference.begin() + static_cast<long>(refStart + kProbe),
                       capture.begin() + static_cast<long>(j))) {
            return j;
        }
    }
    return std::string::npos;
}

// The capture with every run of 64 or more zero samples taken out: the
// silence an output plays when a busy machine left it without a block.
// SID output carries a small offset and is never zero for that long.
std::vector<int16_t> WithoutGaps(const std::vector<int16_t>& capture) {
    std::vector<int16_t> out;
    out.reserve(capture.size());
    size_t i = 0;
    while (i < capture.size()) {
        size_t run = 0;
        while (i + run < capture.size() && capture[i + run] == 0) {
            ++run;
        }
        if (run >= 64) {
            i += run;
            continue;
        }
        // The short run and the sample after it, if the capture goes on.
        const size_t end = std::min(i + run + 1, capture.size());
        out.insert(out.end(), capture.begin() + static_cast<long>(i), capture.begin() + static_cast<long>(end));
        i = end;
    }
    return out;
}

// Loudness every `hop` samples, over windows of 441 samples (10 ms).
std::vector<double> Envelope(const std::vector<int16_t>& x, size_t from, size_t to, size_t hop) {
    constexpr size_t kWindow = 441;
    std::vector<double> out;
    for (size_t at = from; at + kWindow <= std::min(to, x.size()); at += hop) {
        double sum = 0;
        for (size_t k = 0; k < kWindow; ++k) {
            sum += double(x[at + k]) * x[at + k];
        }
        out.push_back(std::sqrt(sum / kWindow));
    }
    return out;
}

// How closely the capture's loudness follows the reference's: for each of
// four half-second stretches of the reference (from 0.25 s on), the best
// normalised cross-correlation of the two loudness curves at any lag, and
// the best of the four; 1 for a perfect match. The SID engine powers on
// after a random delay, so two renders of one tune agree in sound but not
// to the sample; and a busy machine may leave a gap between two blocks,
// which spoils the stretches it falls in but not the others.
double EnvelopeMatch(const std::vector<int16_t>& capture, const std::vector<int16_t>& reference) {
    constexpr size_t kFine = 49;  // capture hop: a ninth of a window
    const std::vector<double> cap = Envelope(capture, 0, 154350, kFine);
    double bestStretch = -1;
    for (size_t stretch = 0; stretch < 4; ++stretch) {
        const size_t from = 11025 + stretch * 22050;
        const std::vector<double> ref = Envelope(reference, from, from + 22050, 441);
        double refMean = 0;
        for (double v : ref) {
            refMean += v / double(ref.size());
        }
        double best = -1;
        for (size_t lag = 0; lag + 9 * ref.size() <= cap.size(); ++lag) {
            double capMean = 0;
            for (size_t k = 0; k < ref.size(); ++k) {
                capMean += cap[lag + 9 * k] / double(ref.size());
            }
            double dot = 0, a = 0, b = 0;
            for (size_t k = 0; k < ref.size(); ++k) {
                const double c = cap[lag + 9 * k] - capMean;
                const double r = ref[k] - refMean;
                dot += c * r;
                a += c * c;
                b += r * r;
            }
            if (a > 0 && b > 0) {
                best = std::max(best, dot / std::sqrt(a * b));
            }
        }
        bestStretch = std::max(bestStretch, best);
    }
    return bestStretch;
}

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

// The left channel of interleaved stereo samples, from frame `from` on.
std::vector<int16_t> LeftFrom(const std::vector<int16_t>& stereo, size_t from) {
    std::vector<int16_t> left;
    for (size_t i = 2 * from; i + 1 < stereo.size(); i += 2) {
        left.push_back(stereo[i]);
    }
    return left;
}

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
    // tune from its opening.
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
                const std::vector<int16_t> played = WithoutGaps(LeftFrom(all, from));
                if (played.size() < 154350) {
                    std::this_thread::sleep_for(100ms);
                    continue;
                }
                return SoundsMostLike(song, played);
            }
            capture.assign(all.begin() + static_cast<long>(std::min(all.size(), 2 * from)), all.end());
            size_t refStart = 0;
            const size_t at = FindOpening(capture, reference, refStart);
            if (at != std::string::npos && capture.size() >= at + want) {
                for (size_t k = 0; k < want; ++k) {
                    if (capture[at + k] != reference[refStart + k]) {
                        return ::testing::AssertionFailure() << song.caption << " differs at sample " << k;
                    }
                }
                return ::testing::AssertionSuccess();
            }
            std::this_thread::sleep_for(100ms);
        }
        return ::testing::AssertionFailure() << song.caption << " never sounded (" << capture.size() << " samples)";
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

    // Whether button `n` shows pressed and the others released.
    bool ShowsPressed(int n) const {
        TBitmap up;
        TBitmap down;
        up.LoadFromMemory(FindResource("TYULEBOX_SONGUP"));
        down.LoadFromMemory(FindResource("TYULEBOX_SONGDOWN"));
        const auto g = desk_->WindowGeometry(id_);
        const auto shot = desk_->Shot();
        bool all = true;
        for (int b = 1; b <= kSongCount; ++b) {
            // The top edge row of a button lies above its caption.
            const TColor want = (b == n ? down : up).Pixel(80, 0);
            all = all && shot.At(g.x + 424 + 80, g.y + 104 + 45 * (b - 1)) == test::Rgb{want.r, want.g, want.b};
        }
        return all;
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

// SDL's disk audio driver writes every buffer the output plays to a file.
class PlayingToFile : public Playing {
protected:
    void SetUp() override {
        Playing::SetUp();
        capture_ = dir_.File("capture.raw");
        Launch({{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", capture_}});
    }
    std::vector<int16_t> Capture() const override { return test::ReadSamples(capture_); }

    std::string capture_;
};

TEST_F(PlayingToFile, EachButtonPlaysItsTuneShowsItPressedAndNamesIt) { PlayEachButton(); }

// A PulseAudio server of the test's own, with SDL left to choose its
// driver as it does for every user: the recording of the server's sink
// monitor is what a listener hears.
class PlayingThroughSoundServer : public Playing {
protected:
    void SetUp() override {
        Playing::SetUp();
        unsetenv("SDL_AUDIODRIVER");
        server_ = std::make_unique<test::PulseServer>();
        ASSERT_TRUE(server_->Ok()) << "could not start pulseaudio";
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

    std::unique_ptr<test::PulseServer> server_;
    std::unique_ptr<test::MonitorRecorder> recorder_;
};

TEST_F(PlayingThroughSoundServer, EachButtonPlaysItsTuneShowsItPressedAndNamesIt) { PlayEachButton(); }

TEST_F(PlayingThroughSoundServer, ServerKilledAndRestartedTheWindowAnswersAndTheNextTunePlays) {
    ASSERT_TRUE(shownWithSound_);
    for (const int n : {5, 2}) {  // the audio layer's output and the SID player's
        SCOPED_TRACE(n);
        ASSERT_TRUE(ClickPlays(n, 0.5));
        recorder_.reset();
        server_->Kill();
        // With no server the window still takes clicks and shows them.
        const auto g = desk_->WindowGeometry(id_);
        desk_->Click(g.x + 430, g.y + 104 + 45 * 5 + 14);
        bool pressed = false;
        for (int i = 0; i < 100 && !pressed; ++i) {
            std::this_thread::sleep_for(100ms);
            pressed = ShowsPressed(6);
        }
        EXPECT_TRUE(pressed) << "the window did not answer a click";
        ASSERT_TRUE(server_->Start());
        recorder_ = std::make_unique<test::MonitorRecorder>(*server_);
        ASSERT_TRUE(recorder_->WaitRecording());
        EXPECT_TRUE(ClickPlays(6, 1.0)) << "after the server came back";
    }
    Close();
}

// No sound system at all: a server address that no server answers, and an
// ALSA set-up that leads there too.
class PlayingWithoutSound : public Playing {
protected:
    void SetUp() override {
        Playing::SetUp();
        unsetenv("SDL_AUDIODRIVER");
        const fs::path home = dir_.Path() / "home";
        fs::create_directories(home);
        test::WriteFile(home / ".asoundrc", "pcm.!default { type pulse server \"unix:/nonexistent\" }\n");
        Launch({{"PULSE_SERVER", "unix:/nonexistent"}, {"HOME", home.string()}});
    }
    std::vector<int16_t> Capture() const override { return {}; }
};

TEST_F(PlayingWithoutSound, TheDiskRunsSilentAnswersClicksAndSaysSoOnce) {
    for (const int n : {5, 1, 6}) {
        const auto g = desk_->WindowGeometry(id_);
        desk_->Click(g.x + 430, g.y + 104 + 45 * (n - 1) + 14);
        bool pressed = false;
        for (int i = 0; i < 100 && !pressed; ++i) {
            std::this_thread::sleep_for(100ms);
            pressed = ShowsPressed(n);
        }
        EXPECT_TRUE(pressed) << "the window did not answer a click on " << n;
    }
    Close();
    const std::string log = app_->Log();
    const auto first = log.find("no sound output");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("no sound output", first + 1), std::string::npos) << log;
}

// Where, from frame `from` on, a stretch of `frames` frames of `stereo`
// sounds with no gap in it (10 ms of digital silence, the sink's own when
// no stream gives it anything): the frame it begins at, or npos.
size_t SoundingStretch(const std::vector<int16_t>& stereo, size_t from, size_t frames) {
    constexpr size_t kGap = 441;
    size_t start = from;
    size_t zeros = 0;
    for (size_t f = from; 2 * f + 1 < stereo.size(); ++f) {
        zeros = stereo[2 * f] == 0 && stereo[2 * f + 1] == 0 ? zeros + 1 : 0;
        if (zeros >= kGap) {
            start = f + 1;
        } else if (f + 1 - start >= frames) {
            return start;
        }
    }
    return std::string::npos;
}

// How many times, from frame `from` on, the sound comes in after 10 ms of
// silence faster than a fade in from silence over 20 ms would bring it: a
// click. The server may drop the first frames it is given after silence, so
// the fade may be heard from up to 1 ms into it.
int Clicks(const std::vector<int16_t>& stereo, size_t from) {
    constexpr size_t kGap = 441;
    constexpr size_t kFade = 882;
    constexpr size_t kLead = 44;
    int clicks = 0;
    size_t zeros = 0;
    for (size_t f = from; 2 * f + 1 < stereo.size(); ++f) {
        const bool silent = stereo[2 * f] == 0 && stereo[2 * f + 1] == 0;
        if (!silent && zeros >= kGap) {
            for (size_t k = 0; k < kFade / 10 && 2 * (f + k) + 1 < stereo.size(); ++k) {
                const int most = static_cast<int>(32767 * (k + 1 + kLead) / kFade);
                if (std::abs(stereo[2 * (f + k)]) > most || std::abs(stereo[2 * (f + k) + 1]) > most) {
                    ++clicks;
                    break;
                }
            }
        }
        zeros = silent ? zeros + 1 : 0;
    }
    return clicks;
}

// A sound server in trouble: stalled (SIGSTOP), or gone and back. The window
// answers every click at once, closing ends the disk as usual, and the tune
// comes back by itself once the server does.
class SoundServerInTrouble : public Playing {
protected:
    using Clock = std::chrono::steady_clock;

    void SetUp() override {
        Playing::SetUp();
        unsetenv("SDL_AUDIODRIVER");
        up_.LoadFromMemory(FindResource("TYULEBOX_SONGUP"));
        down_.LoadFromMemory(FindResource("TYULEBOX_SONGDOWN"));
        server_ = std::make_unique<test::PulseServer>();
        ASSERT_TRUE(server_->Ok()) << "could not start pulseaudio";
        Record();
    }
    void TearDown() override {
        if (server_) {
            server_->Signal(SIGCONT);
        }
        Playing::TearDown();
        recorder_.reset();
        server_.reset();
    }
    void Record() {
        recorder_ = std::make_unique<test::MonitorRecorder>(*server_);
        ASSERT_TRUE(recorder_->WaitRecording());
    }
    std::vector<int16_t> Capture() const override { return recorder_ ? recorder_->Samples() : std::vector<int16_t>{}; }

    // Whether button `n` shows pressed and the others released, from a
    // one-pixel column of the screen through the buttons' top rows: quick
    // enough to look every few milliseconds.
    bool PressedNow(int n, const test::Desktop::Geometry& g) const {
        const auto column = desk_->Shot(g.x + 504, g.y + 104, 1, 45 * (kSongCount - 1) + 1);
        bool all = true;
        for (int b = 1; b <= kSongCount; ++b) {
            const TColor want = (b == n ? down_ : up_).Pixel(80, 0);
            all = all && column.At(0, 45 * (b - 1)) == test::Rgb{want.r, want.g, want.b};
        }
        return all;
    }

    // Clicks song `n`'s button and times the window's answer: from the
    // click until the screen shows the button pressed, 5 s at most.
    std::chrono::milliseconds ClickAnswered(int n) {
        const auto g = desk_->WindowGeometry(id_);
        desk_->MoveMouse(g.x + 430, g.y + 104 + 45 * (n - 1) + 14);
        desk_->Press(1);
        desk_->Release(1);
        const auto clicked = Clock::now();
        while (!PressedNow(n, g) && Clock::now() - clicked < 5s) {
        }
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - clicked);
    }

    // Clicks each of `songs` in turn. The window answers within 200 ms as
    // a rule; loading the module (on the window's thread, as the design
    // has it) may take longer on a busy machine, so a single click may take
    // up to a second, which no wait on the sound server would keep to.
    void ClicksAnswered(std::initializer_list<int> songs) {
        std::vector<long long> took;
        for (const int n : songs) {
            took.push_back(ClickAnswered(n).count());
            EXPECT_LE(took.back(), 1000) << "click on song " << n;
            std::printf("click on song %d answered in %lld ms\n", n, took.back());
        }
        std::sort(took.begin(), took.end());
        EXPECT_LE(took[took.size() / 2], 200) << "the median click";
    }

    // Waits until the capture, from frame `from` on, sounds for half a
    // second without a gap; how long that took from `since`, or 10 s.
    std::chrono::milliseconds HeardAgain(size_t from, Clock::time_point since) {
        while (SoundingStretch(Capture(), from, 22050) == std::string::npos && Clock::now() - since < 10s) {
            std::this_thread::sleep_for(20ms);
        }
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since);
    }

    std::unique_ptr<test::PulseServer> server_;
    std::unique_ptr<test::MonitorRecorder> recorder_;
    TBitmap up_;
    TBitmap down_;
};

TEST_F(SoundServerInTrouble, StalledWhileASidTunePlaysTheWindowAnswersAndCloses) {
    Launch(server_->ClientEnv());
    ASSERT_TRUE(ClickPlays(1, 0.5));
    server_->Signal(SIGSTOP);
    std::this_thread::sleep_for(300ms);
    ClicksAnswered({5, 2, 6, 3, 4});
    Close();
}

TEST_F(SoundServerInTrouble, StalledBeforeStartUpTheWindowAnswersAndCloses) {
    server_->Signal(SIGSTOP);
    Launch(server_->ClientEnv());
    ClicksAnswered({5, 1, 6, 2, 5});
    Close();
}

// A TCP port that takes connections and never says a word: the kernel
// completes each connection into the listening queue, and nobody reads.
class SilentPort {
public:
    SilentPort() {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof at;
        if (fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&at), size) == 0 && listen(fd_, 64) == 0 &&
            getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &size) == 0) {
            port_ = ntohs(at.sin_port);
        }
    }
    ~SilentPort() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;
    int Port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST_F(SoundServerInTrouble, ServerThatNeverAnswersTheWindowShowsAtOnceAndAnswers) {
    SilentPort port;
    ASSERT_NE(port.Port(), 0);
    const auto started = Clock::now();
    ASSERT_NO_FATAL_FAILURE(StartDisk({{"PULSE_SERVER", "tcp:127.0.0.1:" + std::to_string(port.Port())},
                                       {"HOME", dir_.Path().string()},
                                       {"SDL_VIDEODRIVER", "x11"}},
                                      dir_.File("log.txt")));
    const auto shown = Clock::now() - started;
    EXPECT_LE(shown, 2s) << "the window showed after " << std::chrono::duration<double>(shown).count() << " s";
    std::this_thread::sleep_for(300ms);  // let the first paint land
    ClicksAnswered({6, 1, 5, 2, 6});
    Close();
}

// Within 2 s of the server's coming back, half a second of the tune (the
// SID player's wave output, then the audio layer's stream) is heard. After a
// stall the server itself plays out what it held and then silence while it
// catches up; whether what follows fades in depends on when the disk hears
// of it, so the clicks are counted, not held against the disk.
TEST_F(SoundServerInTrouble, StalledAndGoingOnTheTuneIsHeardAgain) {
    Launch(server_->ClientEnv());
    for (const int n : {2, 5}) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(ClickPlays(n, 0.5));
        server_->Signal(SIGSTOP);
        std::this_thread::sleep_for(1s);
        const size_t from = Capture().size() / 2;
        server_->Signal(SIGCONT);
        const auto took = HeardAgain(from, Clock::now());
        EXPECT_LE(took.count(), 2500) << "heard again after " << took.count() << " ms";
        std::printf("song %d heard again %lld ms after SIGCONT, %d clicks\n", n, static_cast<long long>(took.count()),
                    Clicks(Capture(), from));
    }
    Close();
}

// Killed and started again, the server gives the disk a new stream, on
// which the tune comes back faded in from silence: no click.
TEST_F(SoundServerInTrouble, KilledAndStartedAgainTheTuneIsHeardAgainWithoutAClick) {
    Launch(server_->ClientEnv());
    for (const int n : {2, 5}) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(ClickPlays(n, 0.5));
        recorder_.reset();
        server_->Kill();
        std::this_thread::sleep_for(1s);
        // The recorder is there before the disk can be: it hears the tune's
        // first frame back.
        ASSERT_TRUE(server_->Start(false));
        ASSERT_NO_FATAL_FAILURE(Record());
        ASSERT_TRUE(server_->OpenToClients());
        const auto took = HeardAgain(0, Clock::now());
        EXPECT_LE(took.count(), 2500) << "heard again after " << took.count() << " ms";
        EXPECT_EQ(Clicks(Capture(), 0), 0);
        std::printf("song %d heard again %lld ms after the restart\n", n, static_cast<long long>(took.count()));
    }
    Close();
}

}  // namespace
}  // namespace yb
