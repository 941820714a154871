// The wave output driver on the system's own output, through SDL's disk
// driver (a file stands in for the sound card, in the output's stereo) and
// with outputs that cannot be opened.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>
#include <vector>

#include "platform/SoundOutput.h"
#include "platform/Thread.h"
#include "playback/Audio_MMSystem.h"
#include "tests/playback/Formats.h"
#include "tests/support/Files.h"

namespace yb::test {
namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
            had_ = true;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

// Runs `body` on a thread of its own and fails the whole run if it has
// not returned within a minute: a guard against hangs, not a timing check.
template <class Body>
void WithinAMinute(Body body) {
    auto done = std::async(std::launch::async, [&body] {
        body();
        ReleaseThreadData();
    });
    if (done.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
        ADD_FAILURE() << "hung";
        std::abort();
    }
    done.get();
}

// Byte n of the test stream: never zero, and a whole block out of place
// shifts the pattern (22050 is no multiple of 253).
unsigned char StreamByte(std::size_t n) { return static_cast<unsigned char>(n % 253 + 1); }

TEST(SystemWaveOut, DiskOutputReceivesTheBytesInOrderUnchanged) {
    const std::string file = std::string(YB_BINARY_ROOT) + "/wave_disk_output.raw";
    ScopedEnv driverName("SDL_AUDIODRIVER", "disk");
    ScopedEnv output("SDL_DISKAUDIOFILE", file);
    constexpr int kDataBlocks = 4;
    std::size_t blockBytes = 0;

    WithinAMinute([&] {
        Audio_MMSystem driver(std::make_shared<SoundOutput>());
        AudioFormat format = Mono16();
        ASSERT_NE(driver.Open(format), nullptr) << driver.errorText;
        blockBytes = format.blockSize;
        for (int b = 0; b < kDataBlocks; ++b) {
            auto* block = static_cast<unsigned char*>(driver.currentBlock);
            for (std::size_t i = 0; i < blockBytes; ++i) {
                block[i] = StreamByte(b * blockBytes + i);
            }
            ASSERT_NE(driver.Write(), nullptr) << driver.errorText;
        }
        // Three blocks of silence behind the data: once the last Write
        // returns, the device has finished the block after the data.
        for (int b = 0; b < 3; ++b) {
            std::memset(driver.currentBlock, 0, blockBytes);
            ASSERT_NE(driver.Write(), nullptr) << driver.errorText;
        }
        driver.Close();
    });

    const std::vector<unsigned char> written = ReadFile(file);
    std::size_t start = 0;
    while (start < written.size() && written[start] == 0) {
        ++start;  // the output plays silence until the first block comes
    }
    // The output is stereo: every mono sample plays on both channels.
    const std::size_t dataBytes = kDataBlocks * blockBytes;
    ASSERT_GE(written.size(), start + 2 * dataBytes);
    for (std::size_t n = 0; n < dataBytes; ++n) {
        const std::size_t at = start + (n / 2) * 4 + n % 2;
        ASSERT_EQ(written[at], StreamByte(n)) << "left, at byte " << n;
        ASSERT_EQ(written[at + 2], StreamByte(n)) << "right, at byte " << n;
    }
}

TEST(SystemWaveOut, OutputThatCannotBeOpenedFailsOpen) {
    struct Case {
        const char* sdlDriver;
        uint32_t precision;
    };
    const Case cases[] = {
        {"no-such-driver", 16},  // no sound system at all
        {"dummy", 12},           // a sample width that no output takes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sdlDriver);
        ScopedEnv driverName("SDL_AUDIODRIVER", c.sdlDriver);
        Audio_MMSystem driver(std::make_shared<SoundOutput>());
        AudioFormat format = Mono16();
        format.precision = c.precision;

        EXPECT_EQ(driver.Open(format), nullptr);

        EXPECT_STREQ(driver.errorText, "MMSYSTEM ERROR: Can't open wave out device.");
        EXPECT_EQ(driver.currentBlock, nullptr);
    }
}

}  // namespace
}  // namespace yb::test
