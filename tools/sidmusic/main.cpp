// yb_sidtune: turns a tune in our note notation into acme source for a
// complete PSID file built around the music routine (player.a).
//
//   yb_sidtune <tune file> <player.a path> <output .a file>
#include "tools/sidmusic/AcmeWriter.h"
#include "tools/sidmusic/TuneParser.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: yb_sidtune <tune file> <player.a> <output.a>\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        if (!in) {
            throw std::runtime_error("cannot read the tune file");
        }
        std::ostringstream text;
        text << in.rdbuf();
        const sidmusic::Tune tune = sidmusic::parseTune(text.str());
        const std::string source = sidmusic::writeAcme(tune, argv[2]);
        std::ofstream out(argv[3]);
        out << source;
        if (!out.flush()) {
            throw std::runtime_error("cannot write the output file");
        }
        std::cout << tune.title << ": " << tune.songRows() << " rows, " << tune.songSeconds() << " s before it loops\n";
    } catch (const std::exception& error) {
        std::cerr << argv[1] << ": " << error.what() << '\n';
        return 1;
    }
    return 0;
}
