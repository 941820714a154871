// The disk as a listener uses it: on a real desktop, with the sound going
// to SDL's disk audio driver, every button plays its own tune.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "Desktop.h"
#include "Reference.h"
#include "Resources.h"
#include "SongTable.h"
#include "platform/Application.h"
#include "platform/Form.h"

namespace yb {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::vector<int16_t> ReadCapture(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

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
                       reference.begin() + static_cast<long>(refStart + kProbe), capture.begin() + static_cast<long>(j))) {
            return j;
        }
    }
    return std::string::npos;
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

class Playing : public testing::Test {
protected:
    static void SetUpTestSuite() { desk_ = &test::SharedDesktop(); }
    void SetUp() override {
        if (!desk_->Ok()) {
            GTEST_FAIL() << "could not start Xvfb and openbox";
        }
        dir_ = fs::temp_directory_path() / ("yulebox-play-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        capture_ = dir_ / "capture.raw";
        auto env = desk_->Env();
        env["SDL_AUDIODRIVER"] = "disk";
        env["SDL_DISKAUDIOFILE"] = capture_.string();
        app_ = std::make_unique<test::Child>(std::vector<std::string>{YULEBOX_EXE}, env);
        id_ = desk_->FindWindow("Kvarlo - Yulebox 2004", 10s);
        ASSERT_FALSE(id_.empty());
        shownWithSound_ = fs::exists(capture_);
    }
    void TearDown() override {
        app_.reset();
        fs::remove_all(dir_);
    }

    // Waits until the capture holds `seconds` of the tune from its opening.
    ::testing::AssertionResult Sounds(const SongEntry& song, double seconds) {
        const bool sid = song.kind == SongKind::Sid;
        const std::vector<int16_t> reference = sid ? test::RenderSid(song.resource, seconds + 1)
                                               : song.kind == SongKind::Stream
                                                   ? test::DecodeStream(song.resource, seconds + 1)
                                                   : test::RenderModule(song.resource, seconds + 1);
        const size_t want = static_cast<size_t>(seconds * 44100) * (sid ? 1 : 2);
        std::vector<int16_t> capture;
        for (int i = 0; i < 150; ++i) {
            capture = ReadCapture(capture_);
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

    static test::Desktop* desk_;
    fs::path dir_;
    fs::path capture_;
    std::unique_ptr<test::Child> app_;
    std::string id_;
    bool shownWithSound_ = false;
};
test::Desktop* Playing::desk_ = nullptr;

TEST_F(Playing, EachButtonPlaysItsTuneShowsItPressedAndNamesIt) {
    EXPECT_TRUE(shownWithSound_) << "a tune should start before the window first shows";
    TBitmap up;
    TBitmap down;
    up.LoadFromMemory(FindResource("TYULEBOX_SONGUP"));
    down.LoadFromMemory(FindResource("TYULEBOX_SONGDOWN"));
    ExpectedTitle title;
    const auto g = desk_->WindowGeometry(id_);
    for (int n = 1; n <= kSongCount; ++n) {
        const SongEntry& song = *FindSong(n);
        SCOPED_TRACE(song.caption);
        const int top = 104 + 45 * (n - 1);
        desk_->Click(g.x + 430, g.y + top + 14);
        EXPECT_TRUE(Sounds(song, 1.0));
        const auto shot = desk_->Shot();
        for (int b = 1; b <= kSongCount; ++b) {
            // The top edge row of a button lies above its caption.
            const TColor want = (b == n ? down : up).Pixel(80, 0);
            EXPECT_EQ(shot.At(g.x + 424 + 80, g.y + 104 + 45 * (b - 1)), (test::Rgb{want.r, want.g, want.b}))
                << "button " << b;
        }
        int differ = 0;
        for (int y = 44; y < 66; ++y) {
            for (int x = 27; x < 630; ++x) {
                const TColor want = title.At(song.nowPlaying, x, y);
                differ += shot.At(g.x + x, g.y + y) == test::Rgb{want.r, want.g, want.b} ? 0 : 1;
            }
        }
        EXPECT_EQ(differ, 0) << "the now-playing line";
    }
    desk_->Click(g.x + 640, g.y + 52);
    EXPECT_EQ(app_->WaitExit(10s), 0);
}

}  // namespace
}  // namespace yb
