/*
 * Prints the bench's figures to standard output as Markdown tables. PrintTables gathers the
 * process runs into columns, and each cell shows the median and the worst run, or a dash without
 * runs. Goals are judged on the worst run alone, so a single slow one turns the verdict to "no"
 * whatever the median says. Switch figures carry no names of their own: they are matched with
 * kSwitches by index, so both must be in the same order.
 */
#include "bench/selection/Report.h"

#include <algorithm>
#include <cstdio>

#include "playback/SongTable.h"

namespace yb::bench {
namespace {

constexpr double kStartupGoalMs = 150;
constexpr double kSwitchGoalMs = 50;  // to the stream or the module
// Checked with <=, while the two goals above are checked with <: a worst run of exactly 250 ms
// passes here, one of exactly 50 ms fails there. The table texts spell these limits out again and
// have to change with them.
constexpr double kBlockMs = 250;      // the SID player's block

// Sorts its own copy, so the caller's order stays. Needs at least one value, as n / 2 - 1 would
// wrap around at zero. An even count takes the mean of the middle two: 10, 20, 30, 40 gives 25.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Must not be given an empty vector, where max_element returns end().
double Max(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

// "median / max", or a dash when there is no run.
std::string Cell(const std::vector<double>& v) { return v.empty() ? "—" : Fmt(Median(v)) + " / " + Fmt(Max(v)); }

const char* Met(bool met) { return met ? "yes" : "**no**"; }

// Runs of 120 and 160 ms show "140.0 / 160.0" and miss the goal, since the 160 decides.
void StartupRow(const char* what, const std::vector<double>& v, bool hasGoal) {
    std::printf("| %s | %zu | %s | %s | %s |\n", what, v.size(), Cell(v).c_str(), hasGoal ? "< 150" : "—",
                !hasGoal || v.empty() ? "—" : Met(Max(v) < kStartupGoalMs));
}

// The goal of a switch and whether every run met it.
std::pair<const char*, const char*> Goal(const Switch& s, const SwitchFigures& f) {
    // The result is used unchecked, so both songs of a switch have to be in the song table.
    const bool fromSid = FindSong(s.from)->kind == SongKind::Sid;
    const bool toSid = FindSong(s.to)->kind == SongKind::Sid;
    // This check stands in for the other vectors too: a switch with a first sound must also have a
    // closeBegan figure, and one from a SID tune to another kind an afterSilence figure.
    if (f.firstSound.empty()) {
        return {"—", "—"};
    }
    // Away from a SID tune: the block in progress, then the close.
    const bool blockMet = Max(f.closeBegan) <= kBlockMs;
    if (fromSid && toSid) {
        return {"close begins ≤ 250", Met(blockMet)};
    }
    if (fromSid) {
        // Both halves must hold: a close begun after 240 ms at worst passes, but 60 ms from there
        // to the sound still gives "no".
        return {"close begins ≤ 250; closed → sound < 50", Met(blockMet && Max(f.afterSilence) < kSwitchGoalMs)};
    }
    if (!toSid) {
        return {"< 50", Met(Max(f.firstSound) < kSwitchGoalMs)};
    }
    // From the stream or the module to a SID tune, no goal is set.
    return {"—", "—"};
}

}  // namespace

void StartupFigures::Add(bool sid, bool sounded, double ms) {
    // A silent run is only counted; its time would distort the median.
    if (!sounded) {
        ++misses;
    } else {
        (sid ? sidPick : streamPick).push_back(ms);
    }
}

std::string Fmt(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", ms);
    return text;
}

void PrintDefinitions() {
    std::printf(
        "First sound: SID tune = first Write of a block into the wave output driver;\n"
        "stream/module = first pull of frames by the sound device after the audio layer's Start\n"
        "returned; whole process = first non-zero sample in SDL's disk audio capture file.\n"
        "Figures in ms, median / max.\n\n");
}

void PrintProcessRun(const ProcessStartup& run) {
    if (run.sounded) {
        std::printf("  capture written %.1f ms, first non-zero sample %.1f ms\n", run.firstBytesMs, run.firstSoundMs);
    } else {
        std::printf("  no figure: %s\n", run.failure.c_str());
    }
}

void PrintTables(const std::vector<ProcessStartup>& process, const StartupFigures& startup,
                 const std::vector<SwitchFigures>& switches) {
    std::vector<double> written;
    std::vector<double> sounded;
    for (const ProcessStartup& run : process) {
        if (run.sounded) {
            // Both times are taken from the same runs, so the two whole-process rows have equal
            // run counts.
            written.push_back(run.firstBytesMs);
            sounded.push_back(run.firstSoundMs);
        }
    }
    std::printf("\n| Start-up | runs | median / max (ms) | goal (ms) | met |\n|---|---|---|---|---|\n");
    StartupRow("whole process: spawn → first non-zero sample", sounded, true);
    StartupRow("whole process: spawn → capture file first written", written, false);
    StartupRow("window construction → Show() → first sound, SID picked", startup.sidPick, true);
    StartupRow("window construction → Show() → first sound, stream picked", startup.streamPick, true);
    // Can't wrap below zero, since each run adds at most one entry to `sounded`.
    const std::size_t processMisses = process.size() - sounded.size();
    if (processMisses + static_cast<std::size_t>(startup.misses) > 0) {
        std::printf("\nRuns without sound: %zu whole-process, %d in process.\n", processMisses, startup.misses);
    }

    std::printf(
        "\n| Switch (songs) | click → first sound | SelectSong returns | click → old output's close begins "
        "| the close | closed → first sound | goal (ms) | met |\n"
        "|---|---|---|---|---|---|---|---|\n");
    // `switches` may not be longer than kSwitches, which is indexed without a check.
    for (std::size_t k = 0; k < switches.size(); ++k) {
        const Switch& s = kSwitches[k];
        const SwitchFigures& f = switches[k];
        const auto [goal, met] = Goal(s, f);
        std::printf("| %s (%d → %d) | %s | %s | %s | %s | %s | %s | %s |\n", s.name, s.from, s.to,
                    Cell(f.firstSound).c_str(), Cell(f.selectReturns).c_str(), Cell(f.closeBegan).c_str(),
                    Cell(f.close).c_str(), Cell(f.afterSilence).c_str(), goal, met);
        // The blank cells keep this row at the table's eight columns.
        if (f.misses > 0) {
            std::printf("| %s: %d runs without sound | | | | | | | |\n", s.name, f.misses);
        }
    }
    std::printf(
        "\nAfter the old output closed, to the stream or the module:\n\n"
        "| Switch (songs) | closed → Start returned | Start returned → first pull |\n|---|---|---|\n");
    for (std::size_t k = 0; k < switches.size(); ++k) {
        // Switches without a Start figure are left out here rather than shown as dashes.
        if (!switches[k].startReturned.empty()) {
            const Switch& s = kSwitches[k];
            std::printf("| %s (%d → %d) | %s | %s |\n", s.name, s.from, s.to, Cell(switches[k].startReturned).c_str(),
                        Cell(switches[k].firstPull).c_str());
        }
    }
}

}  // namespace yb::bench
