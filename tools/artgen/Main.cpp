// artgen <outdir>: paints every picture of the disk and writes it, with the
// scroll text, under <outdir>/pictures and <outdir>/text, and the icon at the
// desktop's sizes under <outdir>/icons.
#include "tools/artgen/Artwork.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <outdir>\n", argv[0]);
        return 2;
    }
    try {
        artgen::writeArtwork(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "artgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
