// A D-Bus session bus of the test's own, beside the test desktop and the
// PulseAudio server: a dbus-daemon listening on a socket in a temporary
// folder, so that nothing of the user's own session is seen or touched.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "tests/support/Files.h"
#include "tests/support/Process.h"

namespace yb::test {

class SessionBus {
public:
    // Starts it and waits until it answers; callers check Ok().
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    bool Ok() const { return ok_; }
    std::string Address() const { return address_; }
    // What a client needs to find this bus: DBUS_SESSION_BUS_ADDRESS.
    std::map<std::string, std::string> ClientEnv() const { return {{"DBUS_SESSION_BUS_ADDRESS", address_}}; }

private:
    bool WaitReady() const;

    TempDir dir_{"yb-bus"};
    std::string address_ = "unix:path=" + dir_.File("bus");
    std::unique_ptr<Child> daemon_;
    bool ok_ = false;
};

}  // namespace yb::test
