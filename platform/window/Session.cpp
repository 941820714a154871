#include "Session.h"

#include <alsa/asoundlib.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace yb {
namespace {

// Set by OnSessionEnd. A signal handler can reach no object and may write
// only a flag of this type: it is the process's own, read by the event loop.
volatile sig_atomic_t sessionEnding = 0;

void OnSessionEnd(int) { sessionEnding = 1; }

// `text` as a value in a D-Bus address: every byte but the few the format
// leaves plain is written %XX.
std::string AddressEscaped(const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= 'A' && byte <= 'Z') || std::string("-_/.\\*").find(c) != std::string::npos;
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

// ALSA's error lines, which SDL's ALSA output would print when it tries a
// device that leads to no sound server, go nowhere.
void NoAlsaLines(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

// YB-DEPART(session-end): SIGTERM, SIGINT and SIGHUP close as the close mark does
void CatchSessionEnd() {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction now {};
        sigaction(signal, nullptr, &now);
        if (now.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction on {};
        on.sa_handler = OnSessionEnd;
        sigemptyset(&on.sa_mask);
        on.sa_flags = SA_RESTART;
        sigaction(signal, &on, nullptr);
    }
}

bool SessionEnding() { return sessionEnding != 0; }

// The user's bus lies in the session's runtime folder, where every desktop
// session and sd-bus look for it. Where it is not, the connection fails at
// once and the player controls and input methods stay off.
void KeepToTheSessionBus() {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) {
        return;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder =
        runtime != nullptr && *runtime == '/' ? std::string(runtime) : "/run/user/" + std::to_string(getuid());
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + AddressEscaped(folder + "/bus")).c_str(), 0);
}

void QuietSoundLibraries() {
    // libpulse's messages go to the system log, unless the user has sent
    // them somewhere.
    if (std::getenv("PULSE_LOG_SYSLOG") == nullptr && std::getenv("PULSE_LOG_JOURNAL") == nullptr &&
        std::getenv("PULSE_LOG_FILE") == nullptr) {
        setenv("PULSE_LOG_SYSLOG", "1", 0);
    }
    snd_lib_error_set_handler(NoAlsaLines);
}

}  // namespace yb
