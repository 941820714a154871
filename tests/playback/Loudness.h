// Measures of what the disk sends to the sound output: interleaved 16-bit
// stereo frames at 44,100 Hz, taken over a whole span at once.
#pragma once

#include <cstdint>
#include <vector>

namespace yb::test {

using StereoFrames = std::vector<int16_t>;  // interleaved left/right

// Integrated loudness after ITU-R BS.1770 (EBU R 128 gating), in LUFS,
// measured by libebur128.
double IntegratedLoudness(const StereoFrames& frames);

// The power spectrum of both channels, averaged over the span (Hann
// windows of 8192 frames, half overlapping).
class Spectrum {
public:
    explicit Spectrum(const StereoFrames& frames);

    // The mean power per hertz between `lowHz` and `highHz`, in dB of the
    // span's whole power in one hertz; the difference of two bands
    // compares their average levels, whatever their widths. An empty band
    // gives -200.
    double BandLevel(double lowHz, double highHz) const;

    // The share (0..1) of the span's power between `lowHz` and `highHz`.
    double Share(double lowHz, double highHz) const;

    // The frequency below which `share` (0..1) of the power lies, in Hz.
    double RollOff(double share) const;

private:
    std::vector<double> power_;  // per FFT bin
    double binHz_;
};

// Pearson correlation of the left and right channels: 1 for mono.
double ChannelCorrelation(const StereoFrames& frames);

// Power of the left channel over the right, in dB.
double ChannelBalance(const StereoFrames& frames);

}  // namespace yb::test
