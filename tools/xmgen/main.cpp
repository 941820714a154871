// xmgen: writes the XM module "Feliz" to the file named on the command
// line. The output depends on nothing but this program.
#include "tools/xmgen/Song.h"
#include "tools/xmgen/XmFormat.h"

#include <cstdio>
#include <exception>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: xmgen <output.xm>\n");
        return 2;
    }
    try {
        const std::vector<std::uint8_t> bytes = xmgen::serialise(xmgen::composeFeliz());
        std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            std::fprintf(stderr, "xmgen: cannot write %s\n", argv[1]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "xmgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
