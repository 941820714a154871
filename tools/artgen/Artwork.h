// Every picture of the disk and its scroll text, and the writer that puts
// them where the build embeds them from.
#pragma once

#include "tools/artgen/Image.h"

#include <string>

namespace artgen {

Image paintButton(bool pressed);                               // 169 x 27
Image sparkleOrnament(const Image& background, int ornament);  // Kula1..3 over the background
Image paintFontStrip();                                        // 2048 x 32, glyphs of codes 33..96
Image sledSprite();                                            // 32 x 14
Image snowmanHead();                                           // 6 x 5
Image walkerStep(int step);                                    // 16 x 23, steps 1..3
Image appIcon(int size = 32);                                  // size x size
// The sizes of the icon in the desktop's icon theme (hicolor), in pixels.
inline constexpr int kThemeIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The scroll message: bytes 32..122 only, checked before it is returned.
std::string scrollText();

// Writes every picture into <outdir>/pictures, the text into <outdir>/text
// and the themed icons into <outdir>/icons/hicolor/<n>x<n>/apps/yulebox.png.
void writeArtwork(const std::string& outdir);

}  // namespace artgen
