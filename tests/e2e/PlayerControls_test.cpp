// The desktop's player controls as a user's desktop drives them: playerctl,
// a client that nobody here wrote, on a session bus of the test's own,
// beside the test desktop and the PulseAudio server whose monitor is what a
// listener hears.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/Playing.h"
#include "tests/support/Process.h"
#include "tests/support/SessionBus.h"

namespace yb {
namespace {

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// Where `probe` lies in the stereo `reference`, in frames, or npos.
size_t FrameOf(const std::vector<int16_t>& probe, const std::vector<int16_t>& reference) {
    for (size_t at = 0; at + probe.size() <= reference.size(); at += 2) {
        if (std::equal(probe.begin(), probe.end(), reference.begin() + static_cast<long>(at))) {
            return at / 2;
        }
    }
    return std::string::npos;
}

// The first `length` samples from frame-aligned sample `from` on that hold no
// gap (a run of 64 zero samples, where a busy machine left the output
// without a block), so that they are the tune's own.
size_t GaplessFrom(const std::vector<int16_t>& samples, size_t from, size_t length) {
    size_t zeros = 0;
    for (size_t i = from; i < samples.size() && i < from + length; ++i) {
        zeros = samples[i] == 0 ? zeros + 1 : 0;
        if (zeros == 64) {
            while (i < samples.size() && samples[i] == 0) {
                ++i;
            }
            return GaplessFrom(samples, i - i % 2, length);
        }
    }
    return from;
}

class PlayerControls : public PlayingThroughSoundServer {
protected:
    void SetUp() override {
        bus_ = std::make_unique<test::SessionBus>();
        ASSERT_TRUE(bus_->Ok()) << "could not start dbus-daemon";
        // The disk, playerctl and pactl all take the test's environment.
        setenv("DBUS_SESSION_BUS_ADDRESS", bus_->Address().c_str(), 1);
        ASSERT_NO_FATAL_FAILURE(PlayingThroughSoundServer::SetUp());
        ASSERT_TRUE(WaitUntil([&] { return Ctl({"status"}) == "Playing"; })) << "the disk never showed on the bus";
    }
    void TearDown() override {
        PlayingThroughSoundServer::TearDown();
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        bus_.reset();
    }

    static std::string Ctl(std::vector<std::string> args) {
        args.insert(args.begin(), {"playerctl", "-p", "yulebox"});
        return Trimmed(test::Run(args, {}, test::Capture::Output).output);
    }

    std::string SinkInputs() const { return test::Run({"pactl", "list", "sink-inputs"}, server_->ClientEnv()).output; }

    // The song that the desktop's controls say plays, from its track id.
    // playerctl quotes an object path: '/io/...'.
    static int TrackNumber() {
        const std::string id = Ctl({"metadata", "mpris:trackid"});
        const std::string prefix = "'/io/github/kvarlo/Yulebox/song";
        return id.rfind(prefix, 0) == 0 ? std::atoi(id.c_str() + prefix.size()) : 0;
    }

    // Clicks song `n`'s button and waits until its sound reaches the monitor;
    // which tune it is, the play tests tell.
    ::testing::AssertionResult ClickAndHear(int n) {
        const size_t before = Frames();
        const auto g = desk_->WindowGeometry(id_);
        desk_->Click(g.x + 430, g.y + 104 + 45 * (n - 1) + 14);
        if (WaitUntil([&] { return Frames() > before + 22050 && !SilentFrom(Capture(), 2 * before); })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << FindSong(n)->caption << " never sounded";
    }

    std::unique_ptr<test::SessionBus> bus_;
};

TEST_P(PlayerControls, MetadataNamesThePlayingTuneAndAClickInTheWindowIsSeen) {
    const int first = TrackNumber();
    ASSERT_GE(first, 1);
    ASSERT_LE(first, 5) << "the start-up pick is one of the first five";
    const SongEntry& song = *FindSong(first);
    EXPECT_TRUE(ShowsPressed(first));
    EXPECT_EQ(Ctl({"metadata", "title"}), song.caption);
    EXPECT_EQ(Ctl({"metadata", "artist"}), song.kind == SongKind::Sid ? "Brimvald" : "Ostrik");
    const std::string art = Ctl({"metadata", "mpris:artUrl"});
    EXPECT_TRUE(art.ends_with("/share/icons/hicolor/256x256/apps/yulebox.png")) << art;
    EXPECT_TRUE(art.starts_with("file://") && std::filesystem::is_regular_file(art.substr(7))) << art;
    const std::string identity =
        test::Run({"dbus-send", "--session", "--print-reply", "--dest=org.mpris.MediaPlayer2.yulebox",
                   "/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties.Get", "string:org.mpris.MediaPlayer2",
                   "string:Identity"})
            .output;
    EXPECT_NE(identity.find("\"Yulebox\""), std::string::npos) << identity;

    // A follower sees the change as the signal brings it, not by asking.
    test::TempDir dir{"yb-follow"};
    test::Child follower({"playerctl", "-p", "yulebox", "--follow", "metadata", "title"}, {}, dir.File("follow.txt"));
    ASSERT_TRUE(WaitUntil([&] { return follower.Log().find(song.caption) != std::string::npos; }));
    const int next = first % kSongCount + 1;
    const auto g = desk_->WindowGeometry(id_);
    desk_->Click(g.x + 430, g.y + 104 + 45 * (next - 1) + 14);
    EXPECT_TRUE(WaitUntil([&] { return follower.Log().find(FindSong(next)->caption) != std::string::npos; }))
        << follower.Log();
    EXPECT_EQ(TrackNumber(), next);
    Close();
}

TEST_P(PlayerControls, NextAndPreviousWalkTheButtonsRoundTheEnds) {
    ASSERT_TRUE(ClickPlays(6, 1.0));
    struct Step {
        const char* command;
        int song;
    };
    for (const Step& step : {Step{"next", 1}, Step{"previous", 6}, Step{"previous", 5}}) {
        const SongEntry& song = *FindSong(step.song);
        SCOPED_TRACE(std::string(step.command) + " to " + song.caption);
        const size_t before = Frames();
        Ctl({step.command});
        EXPECT_TRUE(Sounds(song, 1.0, before));
        EXPECT_TRUE(ShowsPressed(step.song));
        EXPECT_EQ(Ctl({"metadata", "title"}), song.caption);
    }
    Close();
}

TEST_P(PlayerControls, PauseSilencesTheTuneAndPlayGoesOnWithIt) {
    for (const int n : {5, 2}) {  // the audio layer's stream and the SID player
        const SongEntry& song = *FindSong(n);
        SCOPED_TRACE(song.caption);
        ASSERT_TRUE(ClickAndHear(n));
        std::this_thread::sleep_for(1s);
        Ctl({"pause"});
        EXPECT_EQ(Ctl({"status"}), "Paused");
        ASSERT_TRUE(StaysSilent());
        EXPECT_TRUE(ShowsPressed(n));

        const size_t before = Frames();
        Ctl({"play"});
        EXPECT_EQ(Ctl({"status"}), "Playing");
        ASSERT_TRUE(SoundsAgainAfter(before)) << "play brought no sound back";
        EXPECT_EQ(TrackNumber(), n);
        if (song.kind == SongKind::Stream) {
            // The stream goes on from where it was held, not from its opening.
            const std::vector<int16_t> all = Capture();
            size_t from = 2 * before;
            while (from < all.size() && all[from] == 0) {
                ++from;
            }
            from = GaplessFrom(all, from + 2 * 4410 - from % 2, 1024);
            ASSERT_LE(from + 1024, all.size());
            const std::vector<int16_t> probe(all.begin() + static_cast<long>(from),
                                             all.begin() + static_cast<long>(from + 1024));
            const size_t at = FrameOf(probe, test::DecodeStream(song.resource, 12));
            ASSERT_NE(at, std::string::npos) << "what played after the pause is not the stream";
            EXPECT_GT(at, 44100u) << "the stream started again from its opening";
        }
    }
    Close();
}

// The desktop's volume slider sets the disk's own stream at the sound
// server, as the server's mixers show it; what cannot be a volume is taken
// to the nearest that can.
TEST_P(PlayerControls, VolumeSetsTheStreamsVolumeAtTheSoundServer) {
    EXPECT_EQ(std::stod(Ctl({"volume"})), 1.0);
    struct Case {
        const char* set;
        double shown;
        const char* atServer;  // pactl's raw volume on each channel
    };
    const Case cases[] = {
        {"0.5", 0.5, "32768"}, {"0.25", 0.25, "16384"}, {"0", 0.0, "0"},
        {"1", 1.0, "65536"},   {"-0.2", 0.0, "0"},      {"1.7", 1.0, "65536"},
    };
    auto serverShows = [&](const std::string& raw) {
        const std::string inputs = SinkInputs();
        const size_t line = inputs.find("\tVolume: ");
        const std::string volume = line == std::string::npos ? "" : inputs.substr(line, inputs.find('\n', line) - line);
        return volume.find("front-left: " + raw + " /") != std::string::npos &&
               volume.find("front-right: " + raw + " /") != std::string::npos;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        // As a desktop's slider sets it: the property, through the bus.
        const test::Finished set = test::Run(
            {"dbus-send", "--session", "--print-reply", "--dest=org.mpris.MediaPlayer2.yulebox",
             "/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties.Set", "string:org.mpris.MediaPlayer2.Player",
             "string:Volume", std::string("variant:double:") + c.set});
        EXPECT_EQ(set.exitCode, 0) << set.output;
        EXPECT_TRUE(WaitUntil([&] { return serverShows(c.atServer); }, 10s)) << SinkInputs();
        EXPECT_EQ(std::stod(Ctl({"volume"})), c.shown);
    }
    // A switch of tunes keeps the volume; playerctl sets it as panels do.
    Ctl({"volume", "0.5"});
    ASSERT_TRUE(WaitUntil([&] { return serverShows("32768"); }, 10s)) << SinkInputs();
    ASSERT_TRUE(ClickAndHear(5));
    EXPECT_TRUE(serverShows("32768")) << SinkInputs();
    Close();
}

TEST_P(PlayerControls, TheSoundServerShowsTheStreamsNameIconRoleAndTitleAndQuitCloses) {
    for (const int n : {5, 2}) {
        const SongEntry& song = *FindSong(n);
        SCOPED_TRACE(song.caption);
        ASSERT_TRUE(ClickAndHear(n));
        const std::string title = std::string("media.name = \"") + song.nowPlaying + "\"";
        EXPECT_TRUE(WaitUntil([&] { return SinkInputs().find(title) != std::string::npos; })) << SinkInputs();
        const std::string inputs = SinkInputs();
        for (const char* property :
             {"application.name = \"Yulebox\"", "application.icon_name = \"yulebox\"", "media.role = \"music\""}) {
            EXPECT_NE(inputs.find(property), std::string::npos) << property << " in\n" << inputs;
        }
    }
    // Quit closes the window as the close mark does.
    test::Run({"dbus-send", "--session", "--print-reply", "--dest=org.mpris.MediaPlayer2.yulebox",
               "/org/mpris/MediaPlayer2", "org.mpris.MediaPlayer2.Quit"});
    EXPECT_EQ(app_->WaitExit(10s), 0) << app_->Log();
}

YB_ON_EACH_SOUND_SERVER(PlayerControls);

}  // namespace
}  // namespace yb
