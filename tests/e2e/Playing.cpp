/*
 * Compares recorded sound with a rendered tune, both as signed 16-bit samples at 44,100 Hz. Two
 * routes exist. For sound that must agree to the sample, FindOpening gives the two starting
 * indexes, Follow walks both buffers from there across gaps, and DescribeDifference or
 * DescribeUnheard words a failure. For sound that agrees only in loudness, LeftFrom and
 * WithoutGaps prepare one channel and EnvelopeMatch scores it. The functions keep no state, so a
 * caller can repeat them on a growing capture.
 */
#include "tests/e2e/Playing.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace yb {

// The condition is tested before the clock, so it gets at least one look even with a zero limit. A
// slow condition or the last sleep can carry the wait past the limit.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

bool SilentFrom(const std::vector<int16_t>& samples, size_t from) {
    // Clamping the start makes a `from` beyond the end an empty range, which counts as silent.
    return std::all_of(samples.begin() + static_cast<long>(std::min(from, samples.size())), samples.end(),
                       [](int16_t v) { return v == 0; });
}

size_t FindOpening(const std::vector<int16_t>& capture, const std::vector<int16_t>& reference, size_t& refStart) {
    constexpr size_t kProbe = 512;
    refStart = 0;
    while (refStart < reference.size() && reference[refStart] == 0) {
        ++refStart;
    }
    // A capture still too short to hold the probe gives the same npos as one without the opening,
    // so a caller that polls simply tries again. `refStart` has been set by then either way.
    if (reference.size() < refStart + kProbe || capture.size() < kProbe) {
        return std::string::npos;
    }
    for (size_t j = 0; j + kProbe <= capture.size(); ++j) {
        if (std::equal(reference.begin() + static_cast<long>(refStart),
                       reference.begin() + static_cast<long>(refStart + kProbe),
                       capture.begin() + static_cast<long>(j))) {
            return j;
        }
    }
    return std::string::npos;
}

std::vector<int16_t> WithoutGaps(const std::vector<int16_t>& capture) {
    std::vector<int16_t> out;
    out.reserve(capture.size());
    size_t i = 0;
    while (i < capture.size()) {
        size_t run = 0;
        while (i + run < capture.size() && capture[i + run] == 0) {
            ++run;
        }
        // Shorter runs stay because a tune may cross zero. With 3 zeros and then a 5, all four
        // samples are copied; with 64 zeros, none of them is. Each pass moves `i` on by at least
        // one sample.
        if (run >= 64) {
            i += run;
            continue;
        }
        // The short run and the sample after it, if the capture goes on.
        const size_t end = std::min(i + run + 1, capture.size());
        out.insert(out.end(), capture.begin() + static_cast<long>(i), capture.begin() + static_cast<long>(end));
        i = end;
    }
    return out;
}

// Each value is the root mean square of one window. A last window that doesn't fit whole is left
// out, so a short input gives an empty curve. `hop` must be above zero or the loop never ends.
std::vector<double> Envelope(const std::vector<int16_t>& x, size_t from, size_t to, size_t hop) {
    constexpr size_t kWindow = 441;
    std::vector<double> out;
    for (size_t at = from; at + kWindow <= std::min(to, x.size()); at += hop) {
        double sum = 0;
        for (size_t k = 0; k < kWindow; ++k) {
            sum += double(x[at + k]) * x[at + k];
        }
        out.push_back(std::sqrt(sum / kWindow));
    }
    return out;
}

double EnvelopeMatch(const std::vector<int16_t>& capture, const std::vector<int16_t>& reference) {
    constexpr size_t kFine = 49;  // capture hop: a ninth of a window
    // 154350 samples are 3.5 s of one channel, which gives 3142 windows at this hop.
    const std::vector<double> cap = Envelope(capture, 0, 154350, kFine);
    double bestStretch = -1;
    for (size_t stretch = 0; stretch < 4; ++stretch) {
        const size_t from = 11025 + stretch * 22050;
        // A stretch gives 50 values 441 samples apart. Nine capture hops of 49 make the same 441,
        // hence the `9 * k` below: the curves are compared at equal spacing while the lag moves in
        // finer steps.
        const std::vector<double> ref = Envelope(reference, from, from + 22050, 441);
        double refMean = 0;
        for (double v : ref) {
            refMean += v / double(ref.size());
        }
        double best = -1;
        for (size_t lag = 0; lag + 9 * ref.size() <= cap.size(); ++lag) {
            double capMean = 0;
            for (size_t k = 0; k < ref.size(); ++k) {
                capMean += cap[lag + 9 * k] / double(ref.size());
            }
            double dot = 0, a = 0, b = 0;
            for (size_t k = 0; k < ref.size(); ++k) {
                const double c = cap[lag + 9 * k] - capMean;
                const double r = ref[k] - refMean;
                dot += c * r;
                a += c * c;
                b += r * r;
            }
            // A flat curve, such as silence, has no variance and would divide by zero. It is
            // passed over, so the score stays at -1 if nothing else can be compared.
            if (a > 0 && b > 0) {
                best = std::max(best, dot / std::sqrt(a * b));
            }
        }
        bestStretch = std::max(bestStretch, best);
    }
    return bestStretch;
}

namespace {

size_t ZerosFrom(const std::vector<int16_t>& x, size_t at) {
    size_t n = 0;
    while (at + n < x.size() && x[at + n] == 0) {
        ++n;
    }
    return n;
}

// Where, at most `gapFrames` frames on from `refAt`, the reference goes on
// as the capture does from `capAt` (32 frames alike), or npos.
size_t ResumesAt(const std::vector<int16_t>& capture, size_t capAt, const std::vector<int16_t>& reference, size_t refAt,
                 size_t gapFrames) {
    constexpr size_t kAlike = 64;
    // Tries the smallest loss first, so a tune that merely paused is found at `refAt` itself.
    // Steps are two samples, which keeps left and right in place. The caller must make sure the
    // capture holds 64 samples from `capAt`, as only the reference's end is checked here.
    for (size_t lost = 0; lost <= gapFrames && refAt + 2 * lost + kAlike <= reference.size(); ++lost) {
        const auto from = reference.begin() + static_cast<long>(refAt + 2 * lost);
        if (std::equal(from, from + kAlike, capture.begin() + static_cast<long>(capAt))) {
            return refAt + 2 * lost;
        }
    }
    return std::string::npos;
}

}  // namespace

// There are three outcomes: `differsAt` set for a difference, `matched` set when the walk ends, or
// neither when the capture stops too soon to judge a mismatch. `matched` is the distance covered
// in the reference, so tune samples skipped over a gap count too.
Followed Follow(const std::vector<int16_t>& capture, size_t at, const std::vector<int16_t>& reference, size_t refStart,
                size_t want) {
    Followed out;
    size_t c = at;
    size_t r = refStart;
    while (r - refStart < want && c < capture.size() && r < reference.size()) {
        if (capture[c] == reference[r]) {
            ++c;
            ++r;
            continue;
        }
        // Back to the start of the frame: a gap silences whole frames, and
        // the capture's frames start at even samples.
        const size_t into = c % 2;
        const size_t gapAt = c - into;
        const size_t zeros = ZerosFrom(capture, gapAt);
        if (gapAt + zeros + 64 > capture.size()) {
            return out;  // the capture may go on from here; wait for it
        }
        // An odd count means the first sounding frame has a zero left sample: 1001 zeros resume
        // 1000 samples on, at a frame's start. The reference steps back by `into` as well, to stay
        // level with the capture.
        const size_t resume = zeros < 64
                                  ? std::string::npos
                                  : ResumesAt(capture, gapAt + zeros - zeros % 2, reference, r - into, zeros / 2);
        if (resume == std::string::npos) {
            out.differsAt = r - refStart;
            out.differsHeardAt = c;
            return out;
        }
        ++out.gaps;
        out.gapFrames += zeros / 2;
        c = gapAt + zeros - zeros % 2;
        r = resume;
    }
    out.matched = r - refStart;
    return out;
}

std::string DescribeDifference(const std::vector<int16_t>& capture, const std::vector<int16_t>& reference,
                               size_t refStart, const Followed& heard) {
    const size_t c = heard.differsHeardAt;
    const size_t r = refStart + heard.differsAt;
    std::ostringstream out;
    // Halving turns samples into frames before the conversion to time: sample 88200 is frame
    // 44100, or 1000 ms. `heard` must hold a difference, since both indexes are used unchecked.
    out << "differs at sample " << heard.differsAt << " (" << heard.differsAt / 2 * 1000 / 44100 << " ms in): heard "
        << capture[c] << ", the tune has " << reference[r];
    const size_t zeros = ZerosFrom(capture, c);
    out << "; " << zeros << " zero samples follow";
    // Rounded down to an even index so that the search starts on a whole frame.
    const size_t resume = c + zeros - (c + zeros) % 2;
    if (resume + 512 <= capture.size()) {
        const auto it =
            std::search(reference.begin() + static_cast<long>(refStart), reference.end(),
                        capture.begin() + static_cast<long>(resume), capture.begin() + static_cast<long>(resume + 512));
        if (it == reference.end()) {
            out << ", and what follows is not in the tune's first " << reference.size() / 2 * 1000 / 44100 << " ms";
        } else {
            // Signed, because the tune may go on too early. After 100 silent frames, a tune that
            // resumes where it stopped gives 0 - 100 = -100, and one that ran on beneath the
            // silence gives 0.
            const long there = (it - reference.begin() - static_cast<long>(r)) / 2;
            const long here = static_cast<long>(resume - c) / 2;
            out << ", then the tune goes on " << there - here << " frames from where it should";
        }
    }
    return out.str();
}

std::string DescribeUnheard(const std::vector<int16_t>& capture, const std::vector<int16_t>& reference) {
    // Counts single zero samples wherever they lie, not just those in long runs.
    const auto silent = std::count(capture.begin(), capture.end(), int16_t{0});
    std::ostringstream out;
    out << capture.size() / 2 * 1000 / 44100 << " ms heard, " << silent / 2 * 1000 / 44100 << " ms of it silent";
    // 44100 interleaved samples are 22050 frames, half a second; the 512 after them are the probe.
    if (reference.size() >= 44100 + 512) {
        const auto later = reference.begin() + 44100;
        const auto it = std::search(capture.begin(), capture.end(), later, later + 512);
        out << (it == capture.end() ? "; nor is the tune's sound from 0.5 s on"
                                    : "; the tune's sound from 0.5 s on is, at ")
            << (it == capture.end() ? "" : std::to_string((it - capture.begin()) / 2 * 1000 / 44100) + " ms");
    }
    return out.str();
}

std::vector<int16_t> LeftFrom(const std::vector<int16_t>& stereo, size_t from) {
    std::vector<int16_t> left;
    // `from` counts frames, so frame 3 starts at sample 6. An unpaired last sample is dropped, and
    // a start past the end gives an empty result.
    for (size_t i = 2 * from; i + 1 < stereo.size(); i += 2) {
        left.push_back(stereo[i]);
    }
    return left;
}

}  // namespace yb
