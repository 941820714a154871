// The audio layer on a sound server of the test's own, PulseAudio and
// PipeWire in turn, with SDL left to its own choice of driver as for every
// user: the recording of the server's sink monitor is what a listener hears.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "assets/Resources.h"
#include "platform/SoundOutput.h"
#include "playback/ModStreamPlayer.h"
#include "tests/playback/Fixtures.h"
#include "tests/support/PulseServer.h"

namespace yb::test {
namespace {

using namespace std::chrono_literals;

struct Tune {
    const char* resource;
    bool module;
};

// The tune's opening as played on its own, decoded straight from its image.
Frames Opening(const Tune& tune, std::size_t frames) {
    const AudioImage image = FindResource(tune.resource);
    const Bytes bytes(image.begin(), image.end());
    Frames out = tune.module ? RenderModuleDirect(bytes, frames, true) : DecodeMp3Direct(bytes);
    out.resize(std::min(out.size(), 2 * frames));
    return out;
}

class SoundServerTest : public ::testing::TestWithParam<PulseServer::Kind> {
protected:
    // The whole process becomes a client of the server of the test's kind;
    // one of each kind is started by the first test that plays on it and
    // kept for the suite.
    static void Serve(PulseServer::Kind kind) {
        if (saved_.empty()) {
            for (const char* name : {"PULSE_SERVER", "PULSE_CLIENTCONFIG", "PULSE_RUNTIME_PATH", "XDG_RUNTIME_DIR",
                                     "HOME", "SDL_AUDIODRIVER"}) {
                const char* old = std::getenv(name);
                saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
            }
        }
        auto& server = servers_[kind == PulseServer::Kind::PipeWire ? 1 : 0];
        if (server == nullptr) {
            server = new PulseServer(kind);
        }
        server_ = server;
        for (const auto& [name, value] : server_->ClientEnv()) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        unsetenv("SDL_AUDIODRIVER");
    }
    static void TearDownTestSuite() {
        for (const auto& [name, value] : saved_) {
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        }
        saved_.clear();
        for (auto*& server : servers_) {
            delete server;
            server = nullptr;
        }
        server_ = nullptr;
    }
    void SetUp() override {
        Serve(GetParam());
        ASSERT_TRUE(server_->Ok()) << "could not start the sound server";
        output_ = std::make_shared<SoundOutput>();
        layer_ = std::make_unique<DeviceAudioLayer>(output_);
        player_ = std::make_unique<ModStreamPlayer>(*layer_);
        Record();
    }
    void TearDown() override {
        player_.reset();
        layer_.reset();
        output_.reset();
    }
    void Record() {
        recorder_ = std::make_unique<MonitorRecorder>(*server_);
        ASSERT_TRUE(recorder_->WaitRecording());
    }

    void Play(const Tune& tune) {
        tune.module ? player_->PlayModule(tune.resource) : player_->PlayStream(tune.resource);
    }

    // Waits until the recording, from frame `from` on, holds `expected`
    // sample for sample from its first sound: the tune from its first
    // frame, with nothing of another tune in it.
    ::testing::AssertionResult Heard(const Frames& expected, std::size_t from) const {
        std::size_t lead = 0;
        while (lead < expected.size() && expected[lead] == 0) {
            ++lead;
        }
        lead &= ~std::size_t{1};
        const auto giveUp = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < giveUp) {
            const Frames played = recorder_->Samples();
            for (std::size_t at = 2 * from; at + expected.size() - lead <= played.size(); at += 2) {
                if (played[at] != expected[lead]) {
                    continue;
                }
                const auto differs =
                    std::mismatch(expected.begin() + long(lead), expected.end(), played.begin() + long(at)).first;
                const long same = differs - (expected.begin() + long(lead));
                if (differs == expected.end()) {
                    return ::testing::AssertionSuccess();
                }
                if (same > 1024) {
                    return ::testing::AssertionFailure() << "differs " << same / 2 << " frames after the opening";
                }
            }
            std::this_thread::sleep_for(100ms);
        }
        return ::testing::AssertionFailure() << "the opening was never heard";
    }

    // Runs `stop`, plays `tune` and waits until its opening is heard from
    // the play on, as Heard does. A machine too busy to run the output's
    // thread in time (a sanitizer's slowdown on a loaded machine) makes the
    // server play silence, or the output fade back in, in the middle of the
    // opening: a try in which the output reports such a stall is made
    // again, kStalledTries at most. A try without one stands as it is.
    ::testing::AssertionResult PlayHeard(const Tune& tune, const Frames& opening, const std::function<void()>& stop) {
        constexpr int kStalledTries = 3;
        ::testing::AssertionResult heard = ::testing::AssertionFailure();
        for (int tries = 0; tries < kStalledTries; ++tries) {
            stop();
            const std::size_t from = recorder_->Frames();
            const uint64_t stalls = output_->Stalls();
            Play(tune);
            heard = Heard(opening, from);
            if (heard || output_->Stalls() == stalls) {
                return heard;
            }
            std::fprintf(stderr, "the sound output stalled during the opening (%s); playing it again\n",
                         heard.message());
        }
        return heard << " (the sound output stalled in each of " << kStalledTries << " tries)";
    }

    static inline PulseServer* servers_[2] = {nullptr, nullptr};  // PulseAudio, PipeWire
    static PulseServer* server_;
    static std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
    std::unique_ptr<MonitorRecorder> recorder_;
    // Made once the server is there, so that the output finds it at once.
    std::shared_ptr<SoundOutput> output_;
    std::unique_ptr<DeviceAudioLayer> layer_;
    std::unique_ptr<ModStreamPlayer> player_;
};
PulseServer* SoundServerTest::server_ = nullptr;
std::vector<std::pair<std::string, std::optional<std::string>>> SoundServerTest::saved_;

TEST_P(SoundServerTest, EverySwitchIsHeardFromTheNewTunesFirstFrameAlone) {
    const Tune tunes[] = {{"IDR_WISHYOU", false}, {"IDR_FELIZ", true}};
    const Frames openings[] = {Opening(tunes[0], 22050), Opening(tunes[1], 22050)};
    for (int pass = 0; pass < 6; ++pass) {
        const int n = pass % 2;
        SCOPED_TRACE(tunes[n].resource);
        EXPECT_TRUE(PlayHeard(tunes[n], openings[n], [this] {
            player_->StopStream();
            player_->StopModule();
        }));
    }
    player_->StopStream();
    player_->StopModule();
}

TEST_P(SoundServerTest, ServerGoneAndBackTheNextStartPlays) {
    const Tune stream{"IDR_WISHYOU", false};
    const Frames opening = Opening(stream, 22050);
    ASSERT_TRUE(PlayHeard(stream, opening, [this] { player_->StopStream(); }));
    recorder_.reset();
    server_->Kill();
    // Stopping and starting with no server returns, silent.
    player_->StopStream();
    Play(stream);
    player_->StopStream();
    ASSERT_TRUE(server_->Start());
    Record();
    EXPECT_TRUE(PlayHeard(stream, opening, [this] { player_->StopStream(); }));
    player_->StopStream();
}

INSTANTIATE_TEST_SUITE_P(OnEachServer, SoundServerTest,
                         ::testing::Values(PulseServer::Kind::PulseAudio, PulseServer::Kind::PipeWire),
                         [](const ::testing::TestParamInfo<PulseServer::Kind>& kind) {
                             return kind.param == PulseServer::Kind::PipeWire ? "PipeWire" : "PulseAudio";
                         });

}  // namespace
}  // namespace yb::test
