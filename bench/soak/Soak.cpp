// The disk under a long random session, run as a person would run it: on
// the test desktop, clicked at through the X server, its sound going to
// SDL's disk driver. Prints resident memory at the start, after every
// thousand clicks, every minute of plain play and at the end, with the
// checks; exits 1 if any check fails.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/soak/ProcessWatch.h"
#include "bench/soak/XInput.h"
#include "tests/support/Desktop.h"
#include "tests/support/Files.h"

namespace yb::soak {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Options {
    long clicks = 10000;
    long minutes = 60;
    // In the same build, the same seed draws the same clicks and gaps again.
    unsigned seed = 2004;
};

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Reads the number after the key; atol gives 0 where no digits follow, so a bare
        // "--clicks=" means no clicks at all.
        const auto value = [&](const char* key) { return std::atol(a.c_str() + std::string(key).size()); };
        if (a.rfind("--clicks=", 0) == 0) {
            o.clicks = value("--clicks=");
        } else if (a.rfind("--minutes=", 0) == 0) {
            o.minutes = value("--minutes=");
        } else if (a.rfind("--seed=", 0) == 0) {
            o.seed = static_cast<unsigned>(value("--seed="));
        }
    }
    return o;
}

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Least-squares slope of y over x.
double Slope(const std::vector<double>& x, const std::vector<double>& y) {
    const double n = static_cast<double>(x.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    // Zero with no points or a single one, where no slope exists and the division would fail.
    // Readings of 20000 and 20010 kB at 1/60 and 2/60 hours give 600 kB per hour.
    const double d = n * sxx - sx * sx;
    return d == 0 ? 0 : (n * sxy - sx * sy) / d;
}

// The six song buttons in the window's own coordinates: 169 x 27 from
// (424, 104), one every 45 pixels down; the close spot over the drawn mark.
struct Window {
    // Top left corner of the window on the screen, added so that clicks carry screen coordinates.
    int x = 0, y = 0;
    // Button centres, rounded down: 424 + 169 / 2 is 508 and 104 + 27 / 2 is 117, so song 6 lies
    // at y + 342.
    int ButtonX() const { return x + 508; }
    int ButtonY(int song) const { return y + 117 + 45 * (song - 1); }
};

class Session {
public:
    Session(const Options& o, Window w, pid_t pid, const std::string& display)
        : o_(o), clicker_(display), w_(w), pid_(pid), rng_(o.seed) {}

    bool Ok() const { return clicker_.Ok(); }
    // Random clicks, double clicks and bursts; the memory every thousand.
    std::vector<long> Click(Clock::time_point start);
    void Close() { clicker_.Click(w_.x + 643, w_.y + 54); }

private:
    void One(int song, std::chrono::milliseconds gap);
    long Pick(long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(rng_); }

    // Held by reference, so the options must outlive the session.
    const Options& o_;
    Clicker clicker_;
    Window w_;
    pid_t pid_;
    std::mt19937 rng_;
    long done_ = 0;
};

void Session::One(int song, std::chrono::milliseconds gap) {
    // The spread stays inside the button, whose centre lies 84 pixels from its sides and 13 from
    // its top and bottom, so the click lands on `song` wherever it is drawn.
    clicker_.Click(w_.ButtonX() + static_cast<int>(Pick(-60, 60)), w_.ButtonY(song) + static_cast<int>(Pick(-8, 8)));
    ++done_;
    std::this_thread::sleep_for(gap);
}

// The goal counts single clicks and is looked at between gestures, so a burst can overshoot it:
// from 9999, a burst of 8 ends at 10007.
std::vector<long> Session::Click(Clock::time_point start) {
    std::vector<long> rss;
    long nextReport = 1000;
    while (done_ < o_.clicks) {
        const int song = static_cast<int>(Pick(1, 6));
        // Of twenty equally likely draws, one gives a burst, one a double click and eighteen a
        // single click.
        const long kind = Pick(0, 19);
        if (kind == 0) {  // a burst on one button
            for (long n = Pick(3, 8); n > 0; --n) {
                One(song, std::chrono::milliseconds(Pick(0, 30)));
            }
        } else if (kind == 1) {  // a double click
            One(song, std::chrono::milliseconds(Pick(20, 60)));
            One(song, std::chrono::milliseconds(Pick(0, 150)));
        } else {
            One(song, std::chrono::milliseconds(Pick(0, 150)));
        }
        // A gesture adds at most 8 clicks, so no thousand is skipped, but the reading may come a
        // few clicks late, say at 1003.
        if (done_ >= nextReport) {
            rss.push_back(ResidentKb(pid_));
            std::printf("%6ld clicks  %7.1f s  %6ld kB\n", done_, Seconds(start), rss.back());
            // Flushed so that progress shows at once even when the output goes to a file or pipe.
            std::fflush(stdout);
            nextReport += 1000;
        }
    }
    return rss;
}

// Plain play for the given minutes; the memory every minute.
std::vector<long> Play(long minutes, pid_t pid) {
    std::vector<long> rss;
    for (long m = 1; m <= minutes; ++m) {
        std::this_thread::sleep_for(1min);
        rss.push_back(ResidentKb(pid));
        std::printf("play %3ld min  %6ld kB\n", m, rss.back());
        std::fflush(stdout);
    }
    return rss;
}

bool Check(bool ok, const char* what) {
    std::printf("%s  %s\n", ok ? "ok  " : "FAIL", what);
    return ok;
}

// Growth within this is the noise of a process that allocates nothing new.
constexpr long kFlatKb = 256;
constexpr long kMostKb = 40 * 1024;

struct Results {
    std::vector<long> clicked, played;  // kB
    long startKb = 0, endKb = 0;
    double clickSeconds = 0, closeSeconds = 0;
    int status = -1;
};

bool Report(const Results& r, const PingWatch& answers, const OutputWatch& outputs) {
    // A reading of -1, from a process that is gone, lies below any real one and so never raises
    // the maximum.
    long most = std::max(r.startKb, r.endKb);
    for (long kb : r.clicked) {
        most = std::max(most, kb);
    }
    for (long kb : r.played) {
        most = std::max(most, kb);
    }
    // Index 1 is the reading at two thousand clicks, so what the process gains before that does
    // not count. Fewer than two readings, as with --clicks=1500, give a growth of 0.
    const long clickGrowth = r.clicked.size() >= 2 ? r.clicked.back() - r.clicked[1] : 0;
    std::vector<double> hours, kb;
    for (size_t i = 0; i < r.played.size(); ++i) {
        // Reading i was taken after i + 1 minutes; turned into hours, it makes the slope come out
        // in kB per hour.
        hours.push_back(static_cast<double>(i + 1) / 60.0);
        kb.push_back(static_cast<double>(r.played[i]));
    }
    const double playSlope = r.played.size() >= 2 ? Slope(hours, kb) : 0;
    std::printf("clicking took %.1f s; resident memory from the second to the last thousand clicks: %+ld kB\n",
                r.clickSeconds, clickGrowth);
    std::printf("play: %zu min, slope %+.0f kB per hour; most resident memory %ld kB\n", r.played.size(), playSlope,
                most);
    std::printf("pings: %d, slowest answer %d ms, unanswered %d\n", answers.Pings(), answers.SlowestMs(),
                answers.Unanswered());
    std::printf("outputs open at once: at most %d in %ld looks; %ld openings seen\n", outputs.MostAtOnce(),
                outputs.Looks(), outputs.Opens());
    std::printf("close spot: exit status %d after %.3f s\n", r.status, r.closeSeconds);
    bool ok = Check(answers.Unanswered() == 0, "the window answered throughout (no ping left 5 s)");
    // Unlike &&, &= does not short-circuit, so every check prints its line even after one has
    // failed.
    ok &= Check(outputs.MostAtOnce() <= 1, "no two tunes sounded at once");
    ok &= Check(r.status == 0 && r.closeSeconds <= 1.0, "exit status 0 within a second of the close spot");
    ok &= Check(most < kMostKb, "resident memory under 40 MB");
    ok &= Check(clickGrowth <= kFlatKb, "flat from the second to the last thousand clicks (within 256 kB)");
    ok &= Check(playSlope <= kFlatKb, "flat over plain play (under 256 kB an hour)");
    return ok;
}

// Sets up the desktop, the program, then the watchers and the session. Locals go in reverse order,
// so the watcher threads are joined before the program and desktop objects they depend on are
// destroyed. A setup step that fails returns 1 before any click is made.
int Run(const Options& o) {
    test::Desktop desk;
    if (!desk.Ok()) {
        std::fprintf(stderr, "could not start Xvfb and openbox\n");
        return 1;
    }
    const test::TempDir dir("yulebox-soak");
    const std::string capture = dir.File("out.raw");
    auto env = desk.Env();
    env["SDL_AUDIODRIVER"] = "disk";
    // The same path goes to OutputWatch, which counts the descriptors open on it.
    env["SDL_DISKAUDIOFILE"] = capture;
    test::Child app({YB_YULEBOX_EXE}, env, dir.File("yulebox.log"), {"SDL_VIDEODRIVER"});
    const std::string id = desk.FindWindow("Kvarlo - Yulebox 2004", 30s);
    if (id.empty()) {
        std::fprintf(stderr, "the window never showed: %s\n", app.Log().c_str());
        return 1;
    }
    // Read once, so the window must stay where it is until the close spot has been clicked.
    const auto g = desk.WindowGeometry(id);
    const auto start = Clock::now();
    Results r;
    r.startKb = ResidentKb(app.Pid());
    std::printf("%ld clicks, then %ld min of play, seed %u\nstart          %6ld kB\n", o.clicks, o.minutes, o.seed,
                r.startKb);

    PingWatch answers(desk.Display(), std::stoul(id), 200ms);
    OutputWatch outputs(app.Pid(), capture);
    Session session(o, Window{g.x, g.y}, app.Pid(), desk.Display());
    if (!session.Ok() || !answers.Ok()) {
        std::fprintf(stderr, "no line to the X server\n");
        return 1;
    }
    r.clicked = session.Click(start);
    r.clickSeconds = Seconds(start);
    r.played = Play(o.minutes, app.Pid());
    // Taken before the close click, since afterwards there may be no process left to read.
    r.endKb = ResidentKb(app.Pid());
    std::printf("end            %6ld kB\n", r.endKb);

    // The clock starts before the click, so closeSeconds spans the whole shutdown. The wait allows
    // 10 s, not just the 1 s the check accepts, so that a slow exit can still be timed.
    const auto closing = Clock::now();
    session.Close();
    r.status = app.WaitExit(10s);
    r.closeSeconds = Seconds(closing);
    return Report(r, answers, outputs) ? 0 : 1;
}

}  // namespace
}  // namespace yb::soak

int main(int argc, char** argv) { return yb::soak::Run(yb::soak::Parse(argc, argv)); }
