// Requests about a window that is gone, sent as a client of the test's own
// beside the program under test: what a late request from another
// connection looks like to the X server.
#pragma once

#include <string>

namespace yb::test {

enum class GoneWindowRequest {
    Wake,  // a ClientMessage sent to it, as SDL wakes its event wait
    Map,   // a request to show it
};

// Makes a window on `display` (":N"), destroys it, sends `request` about it
// and waits until the server has answered. The error comes back to this
// process's X error handler. False if the display could not be opened.
bool SendAboutGoneWindow(const std::string& display, GoneWindowRequest request);

// Opens `display`, lets `serverGoes` end its X server, then writes requests
// to the closed connection and asks Xlib for a round trip. Returns only if
// the process's X handlers let it.
void WriteAfterServerGoes(const std::string& display, void (*serverGoes)());

// Opens `display` once for each of `threads` threads, lets `serverGoes` end
// its X server, then has every thread ask Xlib for a round trip at the same
// moment, as the window's connection and SDL's wake connection may find the
// server gone together. Returns only if the process's X handlers let it.
void LoseServerOnThreads(const std::string& display, int threads, void (*serverGoes)());

}  // namespace yb::test
