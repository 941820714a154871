// The six tunes as the disk sends them to the sound output: the SID tunes
// through the SID player (mono, widened to both channels), the stream and
// the module through the decoders of the audio layer. One loudness for
// all, a high band that carries in the carol and the module, and the
// module in real stereo. The figures are printed for the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include "assets/Resources.h"
#include "playback/ChannelDecoder.h"
#include "playback/SidPlayer.h"
#include "playback/SongTable.h"
#include "tests/playback/CaptureDriver.h"
#include "tests/playback/Loudness.h"

namespace yb::test {
namespace {

constexpr int kSeconds = 120;  // at most; the stream and the module play once through
constexpr std::size_t kRate = 44100;
constexpr int kSidBlocks = kSeconds * 4;  // the player writes quarter seconds

StereoFrames PlaySid(const SongEntry& song) {
    auto log = std::make_shared<CaptureLog>();
    SidPlayer player([log] { return std::make_unique<CaptureDriver>(log); });
    log->HoldAt(kSidBlocks);
    player.StartSong(song.resource, static_cast<uint32_t>(song.lengthSeconds));
    player.Resume();
    EXPECT_TRUE(log->Await([&] { return log->writes >= kSidBlocks || log->closes > 0; }));
    player.Stop();
    StereoFrames frames;
    for (std::size_t i = 0; i + 1 < log->bytes.size(); i += 2) {
        const auto sample = static_cast<int16_t>(log->bytes[i] | (log->bytes[i + 1] << 8));
        frames.push_back(sample);
        frames.push_back(sample);
    }
    return frames;
}

StereoFrames Decode(const SongEntry& song) {
    const ResourceBlock image = FindResource(song.resource);
    const auto decoder = song.kind == SongKind::Stream ? OpenStreamDecoder(image) : OpenModuleDecoder(image);
    if (!decoder) {
        return {};
    }
    StereoFrames frames(kSeconds * kRate * 2);
    frames.resize(decoder->Render(frames.data(), kSeconds * kRate) * 2);
    return frames;
}

struct Measured {
    double lufs, low, mid, high, rollOff, correlation, balance;
};

class TuneLoudness : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::printf("%-18s %7s %8s %8s %8s %8s %8s %6s %6s\n", "song", "LUFS", "60-250", "250-2k", "2k-5k", "5k-10k",
                    "99% <", "corr", "L/R");
        for (int number = 1; number <= kSongCount; ++number) {
            const SongEntry& song = *FindSong(number);
            const StereoFrames frames = song.kind == SongKind::Sid ? PlaySid(song) : Decode(song);
            if (frames.size() < 60 * kRate * 2) {
                continue;  // the tests below find it missing
            }
            const Spectrum spectrum(frames);
            const Measured m{IntegratedLoudness(frames),    spectrum.BandLevel(60, 250),
                             spectrum.BandLevel(250, 2000), spectrum.BandLevel(5000, 10000),
                             spectrum.RollOff(0.99),        ChannelCorrelation(frames),
                             ChannelBalance(frames)};
            std::printf("%-18s %7.1f %8.1f %8.1f %8.1f %8.1f %8.0f %6.2f %6.1f\n", song.caption, m.lufs, m.low, m.mid,
                        spectrum.BandLevel(2000, 5000), m.high, m.rollOff, m.correlation, m.balance);
            measured_[number] = m;
        }
    }
    static const Measured& Of(int number) {
        static const Measured none{};
        const auto found = measured_.find(number);
        EXPECT_NE(found, measured_.end()) << "song " << number << " gave less than a minute of sound";
        return found == measured_.end() ? none : found->second;
    }
    static std::map<int, Measured> measured_;
};
std::map<int, Measured> TuneLoudness::measured_;

TEST_F(TuneLoudness, AllSixPlayWithinOneLoudnessUnitOfEachOther) {
    double quietest = 0.0, loudest = -100.0;
    for (int number = 1; number <= kSongCount; ++number) {
        quietest = std::min(quietest, Of(number).lufs);
        loudest = std::max(loudest, Of(number).lufs);
    }
    EXPECT_LE(loudest - quietest, 1.0) << "from " << quietest << " to " << loudest << " LUFS";
}

// Bells, shakers and hi-hats carry: the 5-10 kHz band within 15 dB of
// the 250 Hz-2 kHz band over the whole tune.
TEST_F(TuneLoudness, CarolAndModuleCarryTheirHighBand) {
    for (int number : {5, 6}) {
        const Measured& m = Of(number);
        EXPECT_GE(m.high - m.mid, -15.0) << FindSong(number)->caption;
    }
}

// Instruments placed across the field, yet neither side louder.
TEST_F(TuneLoudness, ModulePlaysInRealStereo) {
    const Measured& m = Of(6);
    EXPECT_LE(m.correlation, 0.7);
    EXPECT_LE(std::abs(m.balance), 1.5) << "dB, left over right";
}

}  // namespace
}  // namespace yb::test
