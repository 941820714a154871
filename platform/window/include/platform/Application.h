// The application object: title, main window, event loop, and the message
// box that shows an exception's text under the application's title.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/UiThread.h"

namespace yb {

class EventWait;
class TForm;

class TApplication {
public:
    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Starts the video and font machinery and binds the calling thread as
    // the user-interface thread. Throws Exception when there is no display.
    void Initialize();

    // Labels the task bar entry (the window's title), message boxes and the
    // line said when the display goes away; set it before Initialize.
    std::string Title;

    // Takes ownership of the main window; it is destroyed at the end of Run
    // or with the application.
    void SetMainForm(std::unique_ptr<TForm> form);
    TForm* MainForm() const { return mainForm_.get(); }

    // Shows the main window, then dispatches events, timer ticks and
    // hand-offs from workers until the main window closes; then destroys
    // the main window. An exception that leaves a handler is shown with
    // ShowException and the loop goes on.
    void Run();

    // Runs one pass of the loop, waiting at most `waitMs` for an event.
    // Returns false once the main window has closed.
    bool ProcessMessages(int waitMs);

    // Writes the message to stderr and shows it in a message box with the
    // application's title, where a display exists.
    void ShowException(const std::string& message) const;

private:
    void FireDueTimers();
    // Stops the workers' wakes of the event loop, then destroys the main
    // window. The application runs no event loop after this.
    void DestroyMainForm();

    // Made before the main window and gone after it: every worker that hands
    // off to the event loop has ended by then.
    ui::HandOffs handOffs_;
    std::unique_ptr<EventWait> wait_;
    std::unique_ptr<TForm> mainForm_;
    const TForm* followed_ = nullptr;  // the window whose display wait_ sleeps on
    bool initialized_ = false;
};

// Milliseconds on a steady clock, for timer bookkeeping.
uint64_t TickCountMs();

}  // namespace yb
