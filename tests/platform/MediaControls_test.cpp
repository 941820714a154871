// The desktop's player controls on a session bus of the test's own: commands
// reach the user-interface thread, and the window may go while a desktop's
// call waits for it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "platform/MediaControls.h"
#include "platform/UiThread.h"
#include "tests/support/Process.h"
#include "tests/support/SessionBus.h"

namespace yb {
namespace {

using namespace std::chrono_literals;

const MediaIdentity kIdentity{"Yulebox", "yulebox", "icons/hicolor/256x256/apps/yulebox.png"};

// Services hand-offs on this thread, as the event loop would, until `done`.
bool ServiceUntil(const std::function<bool()>& done, std::chrono::seconds limit = 20s) {
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        ui::WaitAndService(10ms);
    }
    return true;
}

class MediaControlsTest : public testing::Test {
protected:
    // First made, last gone: the bus thread hands its commands off to it.
    ui::HandOffs handOffs_;

    void SetUp() override {
        handOffs_.Bind();
        ASSERT_TRUE(bus_.Ok()) << "could not start dbus-daemon";
        setenv("DBUS_SESSION_BUS_ADDRESS", bus_.Address().c_str(), 1);
    }
    void TearDown() override { unsetenv("DBUS_SESSION_BUS_ADDRESS"); }

    static bool OnTheBus() {
        return test::Run(
                   {"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                    "org.freedesktop.DBus.NameHasOwner", "string:org.mpris.MediaPlayer2.yulebox"},
                   {}, test::Capture::Output)
                   .output.find("boolean true") != std::string::npos;
    }

    // A desktop's call, from a thread of its own; it waits for the answer.
    static std::future<test::Finished> Call(const std::string& method) {
        return std::async(std::launch::async, [method] {
            return test::Run({"dbus-send", "--session", "--print-reply", "--reply-timeout=20000",
                              "--dest=org.mpris.MediaPlayer2.yulebox", "/org/mpris/MediaPlayer2", method});
        });
    }

    test::SessionBus bus_;
};

TEST_F(MediaControlsTest, ACommandRunsOnTheUserInterfaceThreadBeforeTheCallIsAnswered) {
    std::atomic<bool> ran{false};
    std::thread::id ranOn;
    MediaCommands commands;
    commands.next = [&] {
        ranOn = std::this_thread::get_id();
        ran = true;
    };
    MediaControls controls(kIdentity, commands);
    ASSERT_TRUE(ServiceUntil(OnTheBus));

    auto call = Call("org.mpris.MediaPlayer2.Player.Next");
    EXPECT_EQ(call.wait_for(1s), std::future_status::timeout) << "answered before the command ran";
    EXPECT_FALSE(ran);
    ASSERT_TRUE(ServiceUntil([&] { return ran.load(); }));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(call.get().exitCode, 0);
}

// The window goes (its controls with it) while a call waits on the
// user-interface thread: the teardown takes the waiting command without
// running it, rather than wait for a thread that waits for it.
TEST_F(MediaControlsTest, GoingWhileACallWaitsNeitherHangsNorRunsTheCommand) {
    std::atomic<bool> ran{false};
    MediaCommands commands;
    commands.quit = [&] { ran = true; };
    auto controls = std::make_unique<MediaControls>(kIdentity, commands);
    ASSERT_TRUE(ServiceUntil(OnTheBus));

    auto call = Call("org.mpris.MediaPlayer2.Quit");
    std::this_thread::sleep_for(1s);  // the call reaches the bus thread and waits
    std::atomic<bool> gone{false};
    std::thread watchdog([&] {
        for (int i = 0; i < 300 && !gone; ++i) {
            std::this_thread::sleep_for(100ms);
        }
        if (!gone) {
            std::fprintf(stderr, "the controls' teardown hangs\n");
            std::abort();
        }
    });
    controls.reset();
    gone = true;
    watchdog.join();
    EXPECT_FALSE(ran);
    call.wait();
}

TEST_F(MediaControlsTest, WithoutASessionBusNothingIsSaid) {
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    {
        MediaControls controls(kIdentity, MediaCommands{});
        controls.Publish(PlaybackStatus::Playing, TrackInfo{1, "Last Xmas", "Brimvald"});
        ServiceUntil([] { return false; }, 1s);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace yb
