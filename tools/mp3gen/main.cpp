// mp3gen: renders "We wish u a merry" and encodes it to the MP3 file named
// on the command line. A WAV file beside it holds the audio while lame
// runs and is removed afterwards. The output depends on nothing but this
// program and lame.
#include "tools/mp3gen/Carol.h"
#include "tools/mp3gen/Lame.h"
#include "tools/mp3gen/Mix.h"
#include "tools/mp3gen/Wav.h"

#include <cstdio>
#include <exception>
#include <filesystem>

namespace {

// 4414 MPEG frames of 1152 samples once lame has added its encoder delay
// and padding: about 115.3 s.
constexpr std::size_t kFrames = 5083000;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mp3gen <output.mp3>\n");
        return 2;
    }
    const std::string mp3Path = argv[1];
    const std::string wavPath = mp3Path + ".wav";
    try {
        const auto events = mp3gen::perform(mp3gen::carol(), mp3gen::carolTempo());
        mp3gen::writeWav(wavPath, mp3gen::mixdown(events, kFrames));
        mp3gen::encodeMp3(wavPath, mp3Path);
    } catch (const std::exception& e) {
        std::filesystem::remove(wavPath);
        std::fprintf(stderr, "mp3gen: %s\n", e.what());
        return 1;
    }
    std::filesystem::remove(wavPath);
    return 0;
}
