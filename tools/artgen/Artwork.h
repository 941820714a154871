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
Image appIcon();                                               // 32 x 32

// The scroll message: bytes 32..122 only, checked before it is returned.
std::string scrollText();

// Writes every picture into <outdir>/pictures and the text into <outdir>/text.
void writeArtwork(const std::string& outdir);

}  // namespace artgen
