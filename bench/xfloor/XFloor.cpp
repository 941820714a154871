// The X server's cost of requests like the disk's, each kind alone, from a
// plain client on an Xvfb with openbox: how much of the server's CPU while
// the disk plays no drawing of the disk's could save.
//
//   xfloor_bench [--seconds=N]     N seconds a case (default 10)
//
// Cases, each at the disk's pace:
//   wakes      one no-op request a flush, 27 a second (the disk's passes)
//   scroller   the scroller's tick, 16.7 a second: the 560 x 32 row moved
//              8 columns left in a pixmap, the 8 new columns put, the row
//              copied onto the window
//   shape      a band of five ragged figures moving on, 10 a second, the
//              window's whole shape in one request (about 150 rectangles),
//              on a window openbox manages, then on one it does not
//              (override-redirect): the difference is openbox's answer
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/Measure.h"
#include "bench/support/Options.h"
#include "tests/support/Desktop.h"

namespace yb::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 658;
constexpr int kHeight = 655;
constexpr int kBandHeight = 42;

struct Client {
    explicit Client(const std::string& display) : d(XOpenDisplay(display.c_str())) {}
    ~Client() {
        if (d != nullptr) {
            XCloseDisplay(d);
        }
    }
    Display* d;
};

// A window as the disk's: its picture a pixmap that is also its background.
struct Picture {
    Picture(Display* display, bool managed) : d(display) {
        XSetWindowAttributes a{};
        a.override_redirect = managed ? False : True;
        window = XCreateWindow(d, DefaultRootWindow(d), 100, 100, kWidth, kHeight, 0, CopyFromParent, InputOutput,
                               CopyFromParent, CWOverrideRedirect, &a);
        pixmap = XCreatePixmap(d, window, kWidth, kHeight, static_cast<unsigned>(DefaultDepth(d, 0)));
        XGCValues values{};
        values.graphics_exposures = False;
        gc = XCreateGC(d, pixmap, GCGraphicsExposures, &values);
        XSetForeground(d, gc, 0x884422);
        XFillRectangle(d, pixmap, gc, 0, 0, kWidth, kHeight);
        XSetWindowBackgroundPixmap(d, window, pixmap);
        XMapWindow(d, window);
        XSync(d, False);
        pixels.assign(static_cast<size_t>(kWidth) * kHeight, 0x00336699u);
        image = XCreateImage(d, DefaultVisual(d, 0), static_cast<unsigned>(DefaultDepth(d, 0)), ZPixmap, 0,
                             reinterpret_cast<char*>(pixels.data()), kWidth, kHeight, 32, kWidth * 4);
    }
    ~Picture() {
        image->data = nullptr;
        XDestroyImage(image);
        XFreeGC(d, gc);
        XFreePixmap(d, pixmap);
        XDestroyWindow(d, window);
        XSync(d, False);
    }
    Display* d;
    Window window = 0;
    Pixmap pixmap = 0;
    GC gc = nullptr;
    std::vector<unsigned> pixels;
    XImage* image = nullptr;
};

void ScrollerTick(Picture& p, int) {
    constexpr int kRowWidth = 560;
    constexpr int kRowHeight = 32;
    constexpr int kTop = 600;
    constexpr int kStep = 8;
    XCopyArea(p.d, p.pixmap, p.pixmap, p.gc, kStep, kTop, kRowWidth - kStep, kRowHeight, 0, kTop);
    XPutImage(p.d, p.pixmap, p.gc, p.image, kRowWidth - kStep, kTop, kRowWidth - kStep, kTop, kStep, kRowHeight);
    XCopyArea(p.d, p.pixmap, p.window, p.gc, 0, kTop, kRowWidth, kRowHeight, 0, kTop);
}

// Five figures 40 wide, each row of them a run of its own width, moving
// 6 pixels a tick; the rest of the window whole.
void ShapeTick(Picture& p, int tick) {
    std::vector<XRectangle> boxes;
    for (int y = 0; y < 30; y += 2) {
        for (int k = 0; k < 5; ++k) {
            const int x = (tick * 6 + k * 120) % 600;
            const int w = 20 + (y * 7 + k * 5) % 20;
            boxes.push_back(XRectangle{static_cast<short>(x + (40 - w) / 2), static_cast<short>(y),
                                       static_cast<unsigned short>(w), 2});
        }
    }
    boxes.push_back(XRectangle{0, kBandHeight, kWidth, kHeight - kBandHeight});
    XShapeCombineRectangles(p.d, p.window, ShapeBounding, 0, 0, boxes.data(), static_cast<int>(boxes.size()), ShapeSet,
                            Unsorted);
}

void NoOpTick(Picture& p, int) { XNoOp(p.d); }

// Runs `tick` every `period` for `seconds`, flushing after each, and
// prints the server's and the window manager's CPU in ms a second.
void Case(const char* name, test::Desktop& desk, bool managed, std::chrono::microseconds period, double seconds,
          const std::function<void(Picture&, int)>& tick) {
    Client client(desk.Display());
    if (client.d == nullptr) {
        std::printf("| %s | no connection to %s |\n", name, desk.Display().c_str());
        return;
    }
    Picture picture(client.d, managed);
    std::this_thread::sleep_for(std::chrono::seconds(2));  // the window manager done with the window
    const pid_t wm = desk.WindowManagerPid();
    const double server0 = ProcessCpu(desk.ServerPid());
    const double wm0 = wm > 0 ? ProcessCpu(wm) : 0;
    const auto start = Clock::now();
    auto next = start;
    int n = 0;
    while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
        tick(picture, n++);
        XFlush(client.d);
        next += period;
        std::this_thread::sleep_until(next);
    }
    const double server = (ProcessCpu(desk.ServerPid()) - server0) * 1000 / seconds;
    const double wmCpu = wm > 0 ? (ProcessCpu(wm) - wm0) * 1000 / seconds : 0;
    std::printf("| %s | %.1f | %.2f | %.0f | %.2f |\n", name, n / seconds, server, server * 1000 / (n / seconds),
                wmCpu);
}

}  // namespace
}  // namespace yb::bench

int main(int argc, char** argv) {
    using namespace std::chrono_literals;
    const double seconds = yb::bench::IntOption(argc, argv, "--seconds=", 10);
    yb::test::Desktop desk;
    if (!desk.Ok()) {
        std::fprintf(stderr, "xfloor_bench: no test desktop\n");
        return 1;
    }
    std::printf("The X server's CPU for requests like the disk's, from a plain client (%.0f s a case)\n\n", seconds);
    std::printf("| case | a second | X server ms/s | X server µs each | openbox ms/s |\n|---|---|---|---|---|\n");
    yb::bench::Case("no-op wakes", desk, true, 37037us, seconds, yb::bench::NoOpTick);
    yb::bench::Case("scroller ticks", desk, true, 60ms, seconds, yb::bench::ScrollerTick);
    yb::bench::Case("band shape, managed", desk, true, 100ms, seconds, yb::bench::ShapeTick);
    yb::bench::Case("band shape, override-redirect", desk, false, 100ms, seconds, yb::bench::ShapeTick);
    return 0;
}
