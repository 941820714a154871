/*
 * Compares captured 16-bit audio with a reference tune, sample by sample or by loudness. The exact
 * path finds where the tune opens in the capture, and that pair of offsets is what the text
 * describing a later mismatch counts from. The loose path correlates RMS envelopes, so it
 * tolerates samples that differ while the loudness contour agrees. The functions keep no state
 * between calls; offsets count single samples, except where frames are named.
 */
#include "tests/desktop_play/Playing.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace yb {

// Skips the reference's leading zeros, then returns the first capture index where the next 512
// samples match exactly, or npos. refStart is written even when the search fails.
size_t FindOpening(const std::vector<int16_t>& capture, const std::vector<int16_t>& reference, size_t& refStart) {
    constexpr size_t kProbe = 512;
    refStart = 0;
    while (refStart < reference.size() && reference[refStart] == 0) {
        ++refStart;
    }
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
        // A run of 63 zeros is kept as part of the music; one of 64 or more is dropped whole.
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

// RMS of 441-sample windows, hop samples apart. Windows that would pass `to` or the end of x are
// left out, so short input gives an empty result; hop must not be 0.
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
    const std::vector<double> cap = Envelope(capture, 0, 154350, kFine);
    double bestStretch = -1;
    for (size_t stretch = 0; stretch < 4; ++stretch) {
        const size_t from = 11025 + stretch * 22050;
        const std::vector<double> ref = Envelope(reference, from, from + 22050, 441);
        double refMean = 0;
        for (double v : ref) {
            refMean += v / double(ref.size());
        }
        double best = -1;
        // Nine capture hops of 49 make one reference hop of 441, hence the stride of 9. A full
        // stretch gives 50 values, and each lag shifts it by 49 samples.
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
            // A flat envelope has no variance and would divide by zero; if no lag qualifies, the
            // result stays -1.
            if (a > 0 && b > 0) {
                best = std::max(best, dot / std::sqrt(a * b));
            }
        }
        bestStretch = std::max(bestStretch, best);
    }
    return bestStretch;
}

// Both at + k and refStart + k must be valid indices, as they are read unchecked.
std::string DescribeDifference(const std::vector<int16_t>& capture, size_t at, const std::vector<int16_t>& reference,
                               size_t refStart, size_t k) {
    std::ostringstream out;
    out << "differs at sample " << k << " (" << k / 2 * 1000 / 44100 << " ms in): heard " << capture[at + k]
        << ", the tune has " << reference[refStart + k];
    size_t zeros = 0;
    while (at + k + zeros < capture.size() && capture[at + k + zeros] == 0) {
        ++zeros;
    }
    out << "; " << zeros << " zero samples follow";
    // Rounds down to an even index, so 1001 becomes 1000 and the probe starts on a frame's first
    // sample.
    const size_t resume = (at + k + zeros) & ~size_t{1};
    if (resume + 512 <= capture.size()) {
        const std::vector<int16_t> probe(capture.begin() + static_cast<long>(resume),
                                         capture.begin() + static_cast<long>(resume + 512));
        const auto it =
            std::search(reference.begin() + static_cast<long>(refStart), reference.end(), probe.begin(), probe.end());
        if (it == reference.end()) {
            out << ", and what follows is not in the tune's first " << reference.size() / 2 * 1000 / 44100 << " ms";
        } else {
            const long there = (it - reference.begin() - static_cast<long>(refStart)) / 2;
            const long here = static_cast<long>(resume - at) / 2;
            // Negative when the capture lags: with at 1000, k 2000 and 400 inserted zeros, here is
            // 1200 and there 1000, giving -200.
            out << ", then the tune goes on " << there - here << " frames from where it should";
        }
    }
    return out.str();
}

// `from` counts frames, so 3 starts at sample 6; an unpaired last sample is ignored.
std::vector<int16_t> LeftFrom(const std::vector<int16_t>& stereo, size_t from) {
    std::vector<int16_t> left;
    for (size_t i = 2 * from; i + 1 < stereo.size(); i += 2) {
        left.push_back(stereo[i]);
    }
    return left;
}

}  // namespace yb
