// Yulebox: a winter-holiday music disk.
#include <exception>
#include <memory>

#include "platform/Application.h"
#include "platform/StandardStreams.h"
#include "shell/CommandLine.h"
#include "shell/Yulebox.h"

int main(int argc, char** argv) {
    yb::OpenStandardStreams();
    // Before the application object: --help and --version need no display.
    if (const std::optional<int> answered = yb::AnswerCommandLine({argv, static_cast<size_t>(argc)})) {
        return *answered;
    }
    yb::TApplication application;
    try {
        // Titled first, so that a failed start-up is reported under it.
        application.Title = "Kvarlo - Yulebox 2004";
        application.Initialize();
        application.SetMainForm(std::make_unique<yb::TYulebox>());
        application.Run();
    } catch (const std::exception& e) {
        // YB-DEPART(exit-status): status 1 on a failed start-up
        // A failed start-up is a failure: status 1, not the 0 of a normal
        // close, so that scripts and desktops can tell.
        application.ShowException(e.what());
        return 1;
    } catch (...) {
        application.ShowException("");
        return 1;
    }
    return 0;
}
