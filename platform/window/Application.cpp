#include "platform/Application.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "EventLoopSide.h"
#include "EventWait.h"
#include "FormNative.h"
#include "SdlSurface.h"
#include "Session.h"
#include "X11Desktop.h"
#include "platform/Form.h"
#include "platform/Graphics.h"

namespace yb {
namespace {

// Which of SDL's mouse button and key modifier bits stand for which held
// key or button.
struct ShiftBit {
    Uint32 sdl;
    TShiftState shift;
};
constexpr ShiftBit kButtonBits[] = {
    {SDL_BUTTON_LMASK, ssLeft}, {SDL_BUTTON_RMASK, ssRight}, {SDL_BUTTON_MMASK, ssMiddle}};
constexpr ShiftBit kModifierBits[] = {{KMOD_SHIFT, ssShift}, {KMOD_ALT, ssAlt}, {KMOD_CTRL, ssCtrl}};

TShiftState ShiftOf(Uint32 held, std::span<const ShiftBit> bits) {
    TShiftState shift = 0;
    for (const ShiftBit& bit : bits) {
        if ((held & bit.sdl) != 0) {
            shift |= bit.shift;
        }
    }
    return shift;
}

TShiftState ShiftFrom(Uint32 buttons) {
    return ShiftOf(buttons, kButtonBits) | ShiftOf(static_cast<Uint32>(SDL_GetModState()), kModifierBits);
}

// The virtual-key code of an SDL key, or 0 for a key the program has no
// name for. The keypad's digits are digits.
TKey KeyOf(SDL_Keycode sdl) {
    if (sdl >= SDLK_KP_1 && sdl <= SDLK_KP_9) {
        return static_cast<TKey>('1' + (sdl - SDLK_KP_1));
    }
    if (sdl == SDLK_KP_0) {
        return '0';
    }
    if ((sdl >= SDLK_0 && sdl <= SDLK_9) || sdl == SDLK_SPACE || sdl == SDLK_ESCAPE) {
        return static_cast<TKey>(sdl);
    }
    if (sdl >= SDLK_a && sdl <= SDLK_z) {
        return static_cast<TKey>('A' + (sdl - SDLK_a));
    }
    return sdl == SDLK_LEFT ? vkLeft : sdl == SDLK_RIGHT ? vkRight : 0;
}

void Dispatch(TForm& form, const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        form.Close();
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            form.Close();
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
            // The composed picture is still whole: recomposing it would
            // wipe what the program drew on its paint boxes, and every
            // growth of the shape exposes a little of the window.
            EventLoopSide::ShowComposed(form);
        }
        break;
    case SDL_KEYDOWN:
        if (e.key.repeat == 0 && KeyOf(e.key.keysym.sym) != 0) {
            EventLoopSide::KeyDown(form, KeyOf(e.key.keysym.sym),
                                   ShiftOf(static_cast<Uint32>(e.key.keysym.mod), kModifierBits));
        }
        break;
    case SDL_MOUSEMOTION:
        EventLoopSide::MouseMoved(form, e.motion.x, e.motion.y, ShiftFrom(e.motion.state));
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) {
            EventLoopSide::MouseDown(form, e.button.x, e.button.y);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) {
            EventLoopSide::MouseUp(form, e.button.x, e.button.y);
        }
        break;
    default:
        break;
    }
}

}  // namespace

uint64_t TickCountMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// From the first line of main on, the end of the session closes the disk.
TApplication::TApplication() : wait_(std::make_unique<EventWait>()) { CatchSessionEnd(); }

TApplication::~TApplication() {
    DestroyMainForm();
    if (initialized_) {
        TTF_Quit();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void TApplication::Initialize() {
    handOffs_.Bind();
    // The program's own handlers end the session (see CatchSessionEnd).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    KeepToTheSessionBus();
    QuietSoundLibraries();
    // The window surface must be the X server's own framebuffer: an
    // accelerated one would remake the window for GL and lose its shape.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A music disk has no business keeping the screen saver away.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Nor with the desktop's compositing: SDL would ask the compositor to
    // leave the window alone, and KWin then stops compositing for all.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // YB-DEPART(first-click): the click that raises the window counts
    // The click that brings the window forward is a click too, as on any
    // other desktop program.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Only a window on the user's desktop will do: left to itself, SDL
    // falls back to its offscreen driver when there is no display, and the
    // disk would play on with no window. The window's shape needs X, so
    // that is x11 (XWayland included). A driver the user names in
    // SDL_VIDEODRIVER is taken as asked.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked == nullptr || *asked == '\0') {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    }
    ForgiveLateWakes();
    EndOnLostDisplay(Title);
    {
        const HoldXServer hold;
        KeepToTheNamedScreen();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            throw Exception(std::string("Cannot open the display: ") + SDL_GetError());
        }
    }
    if (TTF_Init() != 0) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw Exception(std::string("Cannot start the font engine: ") + TTF_GetError());
    }
    initialized_ = true;
    handOffs_.SetEventLoopWaker([wait = wait_.get()] { wait->Wake(); });
}

void TApplication::SetMainForm(std::unique_ptr<TForm> form) {
    followed_ = nullptr;
    mainForm_ = std::move(form);
    mainForm_->SetWindowTitle(Title);
}

void TApplication::Run() {
    if (!mainForm_) {
        return;
    }
    try {
        if (SessionEnding()) {
            mainForm_->Close();
        } else {
            mainForm_->Show();
        }
    } catch (const std::exception& e) {
        ShowException(e.what());
    }
    while (ProcessMessages(-1)) {
    }
    DestroyMainForm();
}

// Away from X, a worker's hand-off wakes SDL's event wait through SDL's
// queue, which its video driver passes on to the window: no wake may still
// be in SDL's hands when the window is destroyed. So the wakes stop, and the
// last one is out, before the window goes; the joins of teardown wait
// without them. (One that the server takes up late is let go:
// ForgiveLateWakes.)
void TApplication::DestroyMainForm() {
    handOffs_.SetEventLoopWaker(nullptr);
    wait_->Follow(nullptr);
    followed_ = nullptr;
    mainForm_.reset();
}

bool TApplication::ProcessMessages(int waitMs) {
    TForm* form = mainForm_.get();
    if (form == nullptr || form->Closed()) {
        return false;
    }
    if (SessionEnding()) {
        form->Close();
        return !form->Closed();
    }
    // Sleep until the next event or the next due timer tick.
    const uint64_t now = TickCountMs();
    int64_t wait = waitMs < 0 ? 1000 : waitMs;
    for (TTimer* t : EventLoopSide::Timers(*form)) {
        const uint64_t dueAt = EventLoopSide::DueAt(*t);
        if (t->Enabled() && dueAt != 0) {
            wait = std::min<int64_t>(wait, dueAt > now ? static_cast<int64_t>(dueAt - now) : 0);
        }
    }
    // A window that follows the mouse, or watches a move the window
    // manager makes, checks the mouse often.
    if (EventLoopSide::FollowMouse(*form)) {
        wait = std::min<int64_t>(wait, 10);
    }
    if (EventLoopSide::FollowMap(*form)) {
        wait = std::min<int64_t>(wait, 100);
    }
    if (followed_ != form) {
        followed_ = form;
        wait_->Follow(EventLoopSide::Native(*form).window);
    }
    wait_->Sleep(static_cast<int>(wait));
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        try {
            Dispatch(*form, e);
        } catch (const std::exception& ex) {
            ShowException(ex.what());
        }
    }
    handOffs_.ServicePending();
    FireDueTimers();
    form->Present();
    return !form->Closed();
}

void TApplication::FireDueTimers() {
    TForm* form = mainForm_.get();
    const uint64_t now = TickCountMs();
    // By index: a handler may close the form or change the timers.
    const std::vector<TTimer*>& timers = EventLoopSide::Timers(*form);
    for (size_t i = 0; i < timers.size(); ++i) {
        TTimer* t = timers[i];
        uint64_t& dueAt = EventLoopSide::DueAt(*t);
        if (!t->Enabled() || t->Interval() == 0) {
            dueAt = 0;
            continue;
        }
        if (dueAt == 0) {
            dueAt = now + t->Interval();
            continue;
        }
        if (now < dueAt) {
            continue;
        }
        // YB-DEPART(timer-beat): missed ticks are skipped
        // Keep the beat of the interval, but never make up missed ticks.
        dueAt += t->Interval();
        if (dueAt <= now) {
            dueAt = now + t->Interval();
        }
        if (const TNotifyEvent& handler = EventLoopSide::Handler(*t)) {
            try {
                handler(t);
            } catch (const std::exception& ex) {
                ShowException(ex.what());
            }
        }
        if (form->Closed()) {
            return;
        }
    }
}

void TApplication::ShowException(const std::string& message) const {
    std::fprintf(stderr, "%s: %s\n", Title.c_str(), message.c_str());
    // Only where the display opened: without one, SDL would try a helper
    // program's dialog (zenity), which has nowhere to show either.
    if (!initialized_) {
        return;
    }
    SDL_Window* parent = nullptr;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, Title.c_str(), message.c_str(), parent);
}

}  // namespace yb
