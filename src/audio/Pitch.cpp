#include "audio/Pitch.h"

#include "audio/FormatConverter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace lb {

int PitchContour::voicedCount() const {
    return static_cast<int>(std::count_if(hz.begin(), hz.end(), [](float f) { return f > 0.0f; }));
}

float PitchContour::lowestHz() const {
    float low = 0.0f;
    for (float f : hz) {
        if (f > 0.0f && (low == 0.0f || f < low)) {
            low = f;
        }
    }
    return low;
}

float PitchContour::highestHz() const {
    float high = 0.0f;
    for (float f : hz) {
        high = std::max(high, f);
    }
    return high;
}

namespace {

constexpr int kAnalysisRate = 16000;
constexpr double kWindowSeconds = 0.025;
// Frames quieter than the loudest by more than this have no pitch either (a quiet microphone still shows
// the learner's syllables, and its hiss between them stays unvoiced).
constexpr double kBelowLoudestDb = 35.0;

double decibels(double rms) {
    return rms > 0.0 ? 20.0 * std::log10(rms) : -200.0;
}

// YIN on one window starting at x: the period in samples (between samples), or 0 when no dip of the
// normalised difference falls below the threshold.
double periodOf(const float* x, int window, int tauMin, int tauMax, double threshold,
                std::vector<double>& d) {
    d.assign(static_cast<size_t>(tauMax) + 1, 0.0);
    for (int tau = 1; tau <= tauMax; ++tau) {
        // Four running sums, so the compiler can keep them in one vector register.
        float sums[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        int j = 0;
        for (; j + 4 <= window; j += 4) {
            for (int k = 0; k < 4; ++k) {
                const float diff = x[j + k] - x[j + k + tau];
                sums[k] += diff * diff;
            }
        }
        double sum = double(sums[0]) + sums[1] + sums[2] + sums[3];
        for (; j < window; ++j) {
            const double diff = double(x[j]) - double(x[j + tau]);
            sum += diff * diff;
        }
        d[static_cast<size_t>(tau)] = sum;
    }
    // Cumulative mean normalised difference: d'(0) = 1, d'(τ) = d(τ) · τ / Σ d(1..τ).
    d[0] = 1.0;
    double running = 0.0;
    for (int tau = 1; tau <= tauMax; ++tau) {
        running += d[static_cast<size_t>(tau)];
        d[static_cast<size_t>(tau)] = running > 0.0 ? d[static_cast<size_t>(tau)] * tau / running : 1.0;
    }
    int tau = tauMin;
    for (; tau < tauMax; ++tau) {
        if (d[static_cast<size_t>(tau)] < threshold) {
            while (tau + 1 < tauMax && d[static_cast<size_t>(tau) + 1] < d[static_cast<size_t>(tau)]) {
                ++tau;
            }
            break;
        }
    }
    if (tau >= tauMax) {
        return 0.0;
    }
    // A parabola through the dip and its neighbours places the minimum between samples.
    const double a = d[static_cast<size_t>(tau) - 1];
    const double b = d[static_cast<size_t>(tau)];
    const double c = d[static_cast<size_t>(tau) + 1];
    const double curve = a - 2.0 * b + c;
    double shift = curve > 0.0 ? 0.5 * (a - c) / curve : 0.0;
    shift = std::clamp(shift, -1.0, 1.0);
    return tau + shift;
}

// A value far (more than half an octave) from the median of itself and its two voiced neighbours is
// taken for an octave error and replaced by that median.
void mendOctaveJumps(QVector<float>& hz) {
    const QVector<float> in = hz;
    for (int i = 1; i + 1 < in.size(); ++i) {
        if (in[i - 1] <= 0.0f || in[i] <= 0.0f || in[i + 1] <= 0.0f) {
            continue;
        }
        float three[3] = {in[i - 1], in[i], in[i + 1]};
        std::sort(std::begin(three), std::end(three));
        const float median = three[1];
        if (std::abs(std::log2(in[i] / median)) > 0.5f) {
            hz[i] = median;
        }
    }
}

void dropShortRuns(QVector<float>& hz, int shortest) {
    int i = 0;
    while (i < hz.size()) {
        if (hz[i] <= 0.0f) {
            ++i;
            continue;
        }
        int end = i;
        while (end < hz.size() && hz[end] > 0.0f) {
            ++end;
        }
        if (end - i < shortest) {
            std::fill(hz.begin() + i, hz.begin() + end, 0.0f);
        }
        i = end;
    }
}

} // namespace

PitchContour trackPitch(std::span<const float> mono, int sampleRate, const PitchOptions& options) {
    PitchContour out;
    out.hopMs = std::max(1, options.hopMs);
    if (sampleRate <= 0 || mono.empty() || options.minHz <= 0.0 || options.maxHz <= options.minHz) {
        return out;
    }
    out.durationMs = static_cast<qint64>(mono.size()) * 1000 / sampleRate;

    std::vector<float> resampled;
    std::span<const float> x = mono;
    int rate = sampleRate;
    if (sampleRate > kAnalysisRate) {
        FormatConverter converter(sampleRate, 1, kAnalysisRate, 1);
        if (converter.ok()) {
            resampled.reserve(mono.size() * kAnalysisRate / sampleRate + 64);
            converter.process(mono.data(), static_cast<long>(mono.size()), resampled);
            converter.finish(resampled);
            x = resampled;
            rate = kAnalysisRate;
        }
    }

    const int window = std::max(8, static_cast<int>(std::lround(rate * kWindowSeconds)));
    const int tauMax = static_cast<int>(std::ceil(rate / options.minHz));
    const int tauMin = std::max(2, static_cast<int>(std::floor(rate / options.maxHz)));
    const int span = window + tauMax + 1;
    const qint64 n = static_cast<qint64>(x.size());
    const int count = static_cast<int>(out.durationMs / out.hopMs) + 1;
    out.hz.fill(0.0f, count);
    if (tauMax <= tauMin + 1 || n < span) {
        return out;
    }

    // Each value looks at the span of samples centred on its time; values too near either end have none.
    std::vector<qint64> starts(static_cast<size_t>(count), -1);
    std::vector<double> loudness(static_cast<size_t>(count), -200.0);
    double loudest = -200.0;
    for (int i = 0; i < count; ++i) {
        const qint64 centre = static_cast<qint64>(i) * out.hopMs * rate / 1000;
        const qint64 start = centre - span / 2;
        if (start < 0 || start + span > n) {
            continue;
        }
        double energy = 0.0;
        for (qint64 j = start; j < start + span; ++j) {
            energy += double(x[static_cast<size_t>(j)]) * double(x[static_cast<size_t>(j)]);
        }
        starts[static_cast<size_t>(i)] = start;
        loudness[static_cast<size_t>(i)] = decibels(std::sqrt(energy / span));
        loudest = std::max(loudest, loudness[static_cast<size_t>(i)]);
    }
    const double quietest = std::max(options.silenceDb, loudest - kBelowLoudestDb);

    std::vector<double> d;
    for (int i = 0; i < count; ++i) {
        const qint64 start = starts[static_cast<size_t>(i)];
        if (start < 0 || loudness[static_cast<size_t>(i)] < quietest) {
            continue;
        }
        const double period = periodOf(x.data() + start, window, tauMin, tauMax, options.threshold, d);
        if (period > 0.0) {
            out.hz[i] = static_cast<float>(rate / period);
        }
    }
    mendOctaveJumps(out.hz);
    dropShortRuns(out.hz, std::max(1, (options.shortestRunMs + out.hopMs - 1) / out.hopMs));
    return out;
}

} // namespace lb
