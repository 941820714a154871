/*
 * Derives pitch extremes and playing times from a filled-in tune. Nothing is cached, so each call
 * walks the data again.
 */
#include "tools/sidmusic/Tune.h"

#include <algorithm>

namespace sidmusic {

// Starts from 0, so the result is never above the played note itself; absolute steps ignore that
// note and don't count.
int Instrument::minOffset() const {
    int low = 0;
    for (const WaveStep& step : program) {
        if (!step.absolute) {
            low = std::min(low, step.pitch);
        }
    }
    return low;
}

int Instrument::maxOffset() const {
    int high = 0;
    for (const WaveStep& step : program) {
        if (!step.absolute) {
            high = std::max(high, step.pitch);
        }
    }
    return high;
}

int Pattern::rows() const {
    int total = 0;
    for (const Event& event : events) {
        total += event.rows;
    }
    return total;
}

int Tune::songRows() const {
    int total = 0;
    // Voice 0 can stand for all three because Parser::seqRow insists on equal lengths.
    for (const Placement& placement : voices[0]) {
        total += patterns[placement.pattern].rows();
    }
    return total;
}

double Tune::songSeconds() const {
    long frames = 0;
    const int rows = songRows();
    for (int row = 0; row < rows; ++row) {
        // The groove repeats over the rows and must not be empty. With {7, 5}, three rows last 19
        // frames, or 0.38 s.
        frames += groove[row % groove.size()];
    }
    return frames / 50.0;
}

}  // namespace sidmusic
