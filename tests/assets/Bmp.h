// A small reader for the committed 24-bit BMP files: checks the file layout
// as SDL writes it and hands back the pixels top row first.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/Files.h"

namespace art {

struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(Rgb, Rgb) = default;
};

// The same three values as the window's ColorKey.
inline constexpr Rgb kKey{50, 57, 71};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Little-endian read of at most 4 bytes. It starts at the last byte, so bytes 36 00 00 00 (hex)
// give 54.
inline std::uint32_t le(const std::vector<std::uint8_t>& b, std::size_t at, int size) {
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i) {
        v = v << 8 | b[at + i];
    }
    return v;
}

inline std::string picturePath(const std::string& name) {
    return std::string(YB_SOURCE_ROOT) + "/assets/pictures/" + name;
}

// Reads assets/pictures/<name>, failing the test on any layout fault.
inline Picture readPicture(const std::string& name) {
    const auto b = yb::test::ReadFile(picturePath(name));
    Picture p;
    // ASSERT_GE can't be used in a function that returns a value, so the check is repeated below
    // and a short file gives back a 0 by 0 picture.
    EXPECT_GE(b.size(), 54u) << name;
    if (b.size() < 54) {
        return p;
    }
    p.width = static_cast<int>(le(b, 18, 4));
    p.height = static_cast<int>(le(b, 22, 4));
    // BMP rows are padded to a multiple of 4 bytes: at width 169, 507 bytes of colour take a pitch
    // of 508.
    const std::uint32_t pitch = (static_cast<std::uint32_t>(p.width) * 3 + 3) & ~3u;
    const std::uint32_t imageSize = pitch * static_cast<std::uint32_t>(p.height);
    EXPECT_EQ(b[0], 'B') << name;
    EXPECT_EQ(b[1], 'M') << name;
    EXPECT_EQ(le(b, 2, 4), b.size()) << name << ": bfSize";
    EXPECT_EQ(le(b, 6, 4), 0u) << name << ": reserved";
    EXPECT_EQ(le(b, 10, 4), 54u) << name << ": pixel data offset";
    EXPECT_EQ(le(b, 14, 4), 40u) << name << ": info header size";
    EXPECT_EQ(le(b, 26, 2), 1u) << name << ": planes";
    EXPECT_EQ(le(b, 28, 2), 24u) << name << ": bits per pixel";
    EXPECT_EQ(le(b, 30, 4), 0u) << name << ": compression";
    EXPECT_EQ(le(b, 34, 4), imageSize) << name << ": biSizeImage";
    EXPECT_EQ(b.size(), 54u + imageSize) << name;
    // Without this return a truncated file would be read past its end. The caller then gets the
    // stated width and height, but no pixels.
    if (b.size() != 54u + imageSize) {
        return p;
    }
    p.pixels.resize(static_cast<std::size_t>(p.width) * p.height);
    for (int y = 0; y < p.height; ++y) {
        // The file stores the bottom row first, so y = 0 of a picture 27 high is read from stored
        // row 26.
        const std::size_t row = 54 + static_cast<std::size_t>(p.height - 1 - y) * pitch;
        for (int x = 0; x < p.width; ++x) {
            const std::size_t at = row + static_cast<std::size_t>(x) * 3;
            // Pixels lie in the file as blue, green, red.
            p.pixels[static_cast<std::size_t>(y) * p.width + x] = {b[at + 2], b[at + 1], b[at]};
        }
        for (std::size_t pad = static_cast<std::size_t>(p.width) * 3; pad < pitch; ++pad) {
            EXPECT_EQ(b[row + pad], 0) << name << ": row padding";
        }
    }
    return p;
}

}  // namespace art
