/*
 * Runs a private dbus-daemon as a child process and holds the constructor until the bus answers a
 * probe, the daemon ends or 20 seconds pass. The outcome is kept in ok_.
 */
#include "tests/support/SessionBus.h"

#include <chrono>
#include <thread>
#include <vector>

namespace yb::test {

using namespace std::chrono_literals;

SessionBus::SessionBus() {
    // With --nofork the daemon stays the very process started here, so Running() in WaitReady
    // tells of the daemon itself.
    daemon_ = std::make_unique<Child>(
        std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address_},
        std::map<std::string, std::string>{}, dir_.File("daemon.log"));
    ok_ = WaitReady();
}

// The child goes before dir_, which holds its socket and log.
SessionBus::~SessionBus() { daemon_.reset(); }

// Polls until the bus answers a call of its own; a moment on a busy machine.
bool SessionBus::WaitReady() const {
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < giveUp && daemon_->Running()) {
        const Finished probe = Run({"dbus-send", "--bus=" + address_, "--print-reply", "--dest=org.freedesktop.DBus",
                                    "/org/freedesktop/DBus", "org.freedesktop.DBus.GetId"});
        if (probe.exitCode == 0) {
            return true;
        }
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

}  // namespace yb::test
