#include "shell/CommandLine.h"

#include <cstdio>
#include <string_view>

namespace yb {
namespace {

constexpr const char* kUsage =
    "Usage: yulebox [OPTION]\n"
    "Kvarlo's winter-holiday music disk: one window that plays six tunes.\n"
    "\n"
    "Options:\n"
    "  -h, --help       show this help and exit\n"
    "  -V, --version    show the name and version and exit\n"
    "\n"
    "Keys, while the window has the focus:\n"
    "  1 to 6           play that tune, as its button does\n"
    "  Space            pause or resume the tune\n"
    "  Left, Right      play the previous or the next tune\n"
    "  Escape, Ctrl+Q   close the window\n";

}  // namespace

// YB-DEPART(command-line): --help, --version, and status 2 for anything else
// A Linux program is asked these without a display, by people and by
// packaging tools alike; the Windows disk took no notice of its command line.
// As getopt does, every argument is looked at before any is answered: one
// that is not taken is reported, else the first option wins.
std::optional<int> AnswerCommandLine(std::span<char* const> args) {
    std::optional<std::string_view> first;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg != "--help" && arg != "-h" && arg != "--version" && arg != "-V") {
            std::fprintf(stderr, "yulebox: %s '%.*s'\n",
                         arg.starts_with('-') ? "unknown option" : "unexpected argument", static_cast<int>(arg.size()),
                         arg.data());
            std::fputs(kUsage, stderr);
            return 2;
        }
        first = first.value_or(arg);
    }
    if (!first) {
        return std::nullopt;
    }
    std::fputs(*first == "--help" || *first == "-h" ? kUsage : "yulebox " YB_VERSION "\n", stdout);
    return 0;
}

}  // namespace yb
