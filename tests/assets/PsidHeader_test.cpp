// Every committed tune carries exactly the PSID v2 header the SID player
// and the song table rely on.
#include "tests/assets/TuneFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace sidtunes {
namespace {

// 124 bytes, the length of a version 2 header; the tune's data follows directly.
constexpr std::size_t kHeaderSize = 0x7c;

// Header numbers are big-endian: bytes 10 03 (hex) read as 0x1003.
unsigned be16(const std::vector<std::uint8_t>& b, std::size_t at) { return b[at] << 8 | b[at + 1]; }

unsigned be32(const std::vector<std::uint8_t>& b, std::size_t at) { return be16(b, at) << 16 | be16(b, at + 2); }

// A 32-byte text field: the text, then NUL bytes to the end.
void expectField(const std::vector<std::uint8_t>& b, std::size_t at, const std::string& text) {
    const std::string field(b.begin() + at, b.begin() + at + 32);
    EXPECT_EQ(field.substr(0, text.size()), text);
    // The search starts right after the text, so a longer text in the file fails here even though
    // its beginning matches. A text that fills all 32 bytes leaves nothing to search and passes.
    EXPECT_EQ(field.find_first_not_of('\0', text.size()), std::string::npos) << "padding of '" << text << "'";
}

class PsidHeader : public testing::TestWithParam<TuneFile> {};

TEST_P(PsidHeader, HasTheFixedFields) {
    const auto bytes = committedBytes(GetParam());
    // The two extra bytes are the load address at the start of the data, read at the end of this
    // test.
    ASSERT_GT(bytes.size(), kHeaderSize + 2);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "PSID");
    EXPECT_EQ(be16(bytes, 0x04), 2u) << "version";
    EXPECT_EQ(be16(bytes, 0x06), kHeaderSize) << "data offset";
    EXPECT_EQ(be16(bytes, 0x08), 0u) << "load address (taken from the data)";
    EXPECT_EQ(be16(bytes, 0x0a), 0x1000u) << "init";
    EXPECT_EQ(be16(bytes, 0x0c), 0x1003u) << "play";
    EXPECT_EQ(be16(bytes, 0x0e), 1u) << "songs";
    EXPECT_EQ(be16(bytes, 0x10), 1u) << "start song";
    // A clear bit means that the play routine is called once per video frame.
    EXPECT_EQ(be32(bytes, 0x12), 0u) << "speed";
    EXPECT_EQ(be16(bytes, 0x76), 0u) << "flags";
    EXPECT_EQ(bytes[0x78], 0u) << "start page";
    EXPECT_EQ(bytes[0x79], 0u) << "page length";
    EXPECT_EQ(be16(bytes, 0x7a), 0u) << "reserved";
    // Unlike the header, the data begins with a little-endian address: 00 10 is 0x1000, the same
    // as the init address.
    EXPECT_EQ(bytes[kHeaderSize], 0x00) << "load address, low byte";
    EXPECT_EQ(bytes[kHeaderSize + 1], 0x10) << "load address, high byte";
}

TEST_P(PsidHeader, NamesTheTuneAndItsMaker) {
    const auto bytes = committedBytes(GetParam());
    ASSERT_GT(bytes.size(), kHeaderSize);
    // The three text fields lie back to back, 32 bytes each, and end at 0x76, where the flags
    // begin.
    expectField(bytes, 0x16, GetParam().title);
    expectField(bytes, 0x36, "Brimvald");
    expectField(bytes, 0x56, "2004 Kvarlo");
}

INSTANTIATE_TEST_SUITE_P(Tunes, PsidHeader, testing::ValuesIn(kTunes),
                         [](const auto& tune) { return testName(tune.param); });

}  // namespace
}  // namespace sidtunes
