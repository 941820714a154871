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

// Band levels: the mean power per hertz in the band, in dB of the whole
// span's power in one hertz (see Spectrum::BandLevel).
struct Measured {
    double lufs, low, mid, upper, high, rollOff, correlation, balance;
};

Measured Measure(const StereoFrames& frames) {
    const Spectrum spectrum(frames);
    return {IntegratedLoudness(frames),     spectrum.BandLevel(60, 250),     spectrum.BandLevel(250, 2000),
            spectrum.BandLevel(2000, 5000), spectrum.BandLevel(5000, 10000), spectrum.RollOff(0.99),
            ChannelCorrelation(frames),     ChannelBalance(frames)};
}

// Each song is played and measured once, when a test first asks for it,
// and its figures are printed as a row of one table.
class TuneLoudness : public ::testing::Test {
protected:
    static const Measured& Of(int number) {
        static const Measured none{};
        auto found = measured_.find(number);
        if (found == measured_.end()) {
            const SongEntry& song = *FindSong(number);
            const StereoFrames frames = song.kind == SongKind::Sid ? PlaySid(song) : Decode(song);
            if (frames.size() < 60 * kRate * 2) {
                ADD_FAILURE() << song.caption << " gave less than a minute of sound";
                return none;
            }
            found = measured_.emplace(number, Measure(frames)).first;
            PrintRow(song.caption, found->second);
        }
        return found->second;
    }

    static void PrintRow(const char* caption, const Measured& m) {
        if (measured_.size() == 1) {
            std::printf("%-18s %6s %7s %7s %7s %7s %8s %6s %6s %5s\n", "song", "LUFS", "60-250", "250-2k", "2k-5k",
                        "5k-10k", "high-mid", "99% <", "corr", "L/R");
        }
        std::printf("%-18s %6.1f %7.1f %7.1f %7.1f %7.1f %8.1f %6.0f %6.2f %5.1f\n", caption, m.lufs, m.low, m.mid,
                    m.upper, m.high, m.high - m.mid, m.rollOff, m.correlation, m.balance);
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
