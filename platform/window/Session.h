// Private to platform/: the program's place in the user's session, set up
// by the application object: how the session's end reaches it, which
// session bus it may use, and what the libraries may say on stderr.
#pragma once

namespace yb {

// SIGTERM (a logout, a service manager), SIGINT (Ctrl+C) and SIGHUP (the
// terminal closed) from now on ask for the end of the session instead of
// killing the process; a signal the program was started to ignore (nohup)
// stays ignored. Main thread, before any other thread starts.
void CatchSessionEnd();
// Whether one of those signals came. Any thread.
bool SessionEnding();

// Keeps the libraries to the user's own session bus: with none named, they
// would start a bus of their own (dbus-launch) and leave it running after
// the program ends. Main thread, before any other thread starts.
void KeepToTheSessionBus();

// Keeps the sound libraries' messages (a cookie file that cannot be
// written, a sound server that does not answer) off stderr: the program
// copes with both and says what the user needs to know itself. libpulse's
// go to the system log. Main
// thread, before any other thread starts.
void QuietSoundLibraries();

}  // namespace yb
