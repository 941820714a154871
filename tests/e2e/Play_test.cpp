// The disk as a listener uses it: on a real desktop, with the sound going
// to SDL's disk audio driver or to a sound server (PulseAudio, PipeWire),
// every button plays its own tune.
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

#include "tests/e2e/Playing.h"
#include "tests/support/Files.h"
#include "tests/support/PulseServer.h"

namespace yb {
namespace {

namespace fs = std::filesystem;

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

// The disk started on the second screen of a two-screen display: it opens
// there, not on the first, and works there as it does there.
class PlayingOnTheSecondScreen : public PlayingToFile {
protected:
    static void SetUpTestSuite() { desk_ = &test::SecondScreenDesktop(); }
};

TEST_F(PlayingOnTheSecondScreen, ShowsThereSeeThroughAndEachButtonPlaysItsTune) {
    TBitmap background;
    background.LoadFromMemory(FindResource("TYULEBOX_BACKGROUND"));
    const auto g = desk_->WindowGeometry(id_);
    const auto shot = desk_->Shot();
    ASSERT_GT(shot.width, 0);
    // The band's rows above the figures: the screen's white desktop where
    // the picture has the key colour, the picture everywhere else.
    int seeThrough = 0;
    int wrong = 0;
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 658; ++x) {
            const TColor own = background.Pixel(x, y);
            const bool key = own == TColor{50, 57, 71};
            const test::Rgb want = key ? test::Rgb{255, 255, 255} : test::Rgb{own.r, own.g, own.b};
            seeThrough += key ? 1 : 0;
            wrong += shot.At(g.x + x, g.y + y) == want ? 0 : 1;
        }
    }
    EXPECT_GT(seeThrough, 1000);
    EXPECT_EQ(wrong, 0) << "of the band's top rows on the second screen";
    PlayEachButton();
}

TEST_P(PlayingThroughSoundServer, EachButtonPlaysItsTuneShowsItPressedAndNamesIt) { PlayEachButton(); }

TEST_P(PlayingThroughSoundServer, ServerKilledAndRestartedTheWindowAnswersAndTheNextTunePlays) {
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
        // The disk finds the server again by itself and plays the tune
        // chosen meanwhile; a click then starts it again from its opening.
        // (A click just as the sound came back would be heard as the
        // opening's first moment and the opening again.)
        EXPECT_TRUE(SoundsAgainAfter(0)) << "the tune chosen meanwhile never sounded";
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
class SoundServerInTrouble : public Playing, public testing::WithParamInterface<test::PulseServer::Kind> {
protected:
    using Clock = std::chrono::steady_clock;

    void SetUp() override {
        Playing::SetUp();
        unsetenv("SDL_AUDIODRIVER");
        up_.LoadFromMemory(FindResource("TYULEBOX_SONGUP"));
        down_.LoadFromMemory(FindResource("TYULEBOX_SONGDOWN"));
        server_ = std::make_unique<test::PulseServer>(GetParam());
        ASSERT_TRUE(server_->Ok()) << "could not start the sound server";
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
    // a rule; loading the module (on the window's thread, where the disk
    // loads it) may take longer on a busy machine, so a single click may take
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

TEST_P(SoundServerInTrouble, StalledWhileASidTunePlaysTheWindowAnswersAndCloses) {
    Launch(server_->ClientEnv());
    ASSERT_TRUE(ClickPlays(1, 0.5));
    server_->Signal(SIGSTOP);
    std::this_thread::sleep_for(300ms);
    ClicksAnswered({5, 2, 6, 3, 4});
    Close();
}

TEST_P(SoundServerInTrouble, StalledBeforeStartUpTheWindowAnswersAndCloses) {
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

TEST_P(SoundServerInTrouble, ServerThatNeverAnswersTheWindowShowsAtOnceAndAnswers) {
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
TEST_P(SoundServerInTrouble, StalledAndGoingOnTheTuneIsHeardAgain) {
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
TEST_P(SoundServerInTrouble, KilledAndStartedAgainTheTuneIsHeardAgainWithoutAClick) {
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

YB_ON_EACH_SOUND_SERVER(PlayingThroughSoundServer);
YB_ON_EACH_SOUND_SERVER(SoundServerInTrouble);

}  // namespace
}  // namespace yb
