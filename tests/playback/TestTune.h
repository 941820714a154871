// A PSID v2 tune of our own for the tests: one sawtooth voice whose pitch
// climbs every frame, so that any two quarter-seconds of it differ.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "assets/Resources.h"

namespace yb::test {

inline constexpr const char* kTestTune = "TEST_TONE";

inline std::vector<unsigned char> MakeTestPsid() {
    constexpr uint16_t kLoad = 0x1000;
    // init: volume 15, voice 1 attack/decay 0, sustain 15, frequency $1000,
    // sawtooth with the gate on.
    std::vector<unsigned char> code = {
        0xA9, 0x0F, 0x8D, 0x18, 0xD4,  // LDA #$0F  STA $D418
        0xA9, 0x00, 0x8D, 0x05, 0xD4,  // LDA #$00  STA $D405
        0xA9, 0xF0, 0x8D, 0x06, 0xD4,  // LDA #$F0  STA $D406
        0xA9, 0x00, 0x8D, 0x00, 0xD4,  // LDA #$00  STA $D400
        0xA9, 0x10, 0x8D, 0x01, 0xD4,  // LDA #$10  STA $D401
        0xA9, 0x21, 0x8D, 0x04, 0xD4,  // LDA #$21  STA $D404
        0x60,                          // RTS
    };
    // play: counter += 1, frequency high byte = counter.
    const auto play = static_cast<uint16_t>(kLoad + code.size());
    const auto counter = static_cast<uint16_t>(play + 10);
    const unsigned char lo = counter & 0xFF;
    const unsigned char hi = counter >> 8;
    const unsigned char playCode[] = {0xEE, lo, hi, 0xAD, lo, hi, 0x8D, 0x01, 0xD4, 0x60, 0x10};
    code.insert(code.end(), std::begin(playCode), std::end(playCode));

    std::vector<unsigned char> tune(0x7C, 0);
    const auto put16 = [&](std::size_t at, uint16_t v) {  // big-endian
        tune[at] = static_cast<unsigned char>(v >> 8);
        tune[at + 1] = static_cast<unsigned char>(v & 0xFF);
    };
    const char magic[] = "PSID";
    std::copy(magic, magic + 4, tune.begin());
    put16(0x04, 2);       // version
    put16(0x06, 0x7C);    // data offset
    put16(0x08, 0);       // load address: the data's first two bytes
    put16(0x0A, kLoad);   // init
    put16(0x0C, play);    // play
    put16(0x0E, 1);       // songs
    put16(0x10, 1);       // start song
    put16(0x76, 0x0014);  // flags: PAL, 6581
    const char name[] = "Test tone";
    std::copy(name, name + sizeof name - 1, tune.begin() + 0x16);
    tune.push_back(kLoad & 0xFF);
    tune.push_back(kLoad >> 8);
    tune.insert(tune.end(), code.begin(), code.end());
    return tune;
}

inline std::span<const unsigned char> TestPsid() {
    static const std::vector<unsigned char> tune = MakeTestPsid();
    return tune;
}

// The player's tune lookup in the tests: the test tune, else the embedded ones.
inline ResourceBlock FindTestTune(std::string_view name) { return name == kTestTune ? TestPsid() : FindResource(name); }

}  // namespace yb::test
