#pragma once

#include <QVector>

#include <span>

namespace lb {

// The pitch (fundamental frequency, F0) of a voice over time: one value every `hopMs` milliseconds, value i
// measured around i × hopMs from the start of the sound. 0 where the sound has no pitch (silence, breath,
// a voiceless consonant). Japanese is a pitch-accent language, so this is what a learner compares with the
// model's.
struct PitchContour {
    int hopMs = 10;
    QVector<float> hz;
    qint64 durationMs = 0;

    bool isEmpty() const { return hz.isEmpty(); }
    int voicedCount() const;
    // The lowest and highest pitch measured; 0 when nothing is voiced.
    float lowestHz() const;
    float highestHz() const;
};

struct PitchOptions {
    double minHz = 60.0;     // lowest pitch looked for (a low male voice)
    double maxHz = 800.0;    // highest (a child's voice, a high female voice)
    double threshold = 0.15; // YIN's threshold on the normalised difference: lower is stricter
    int hopMs = 10;
    double silenceDb = -45.0; // frames quieter than this (RMS, dB of full scale) have no pitch
    int shortestRunMs = 30;   // voiced runs shorter than this are taken for noise
};

// Tracks the pitch of mono samples (−1..1) with the YIN method (de Cheveigné and Kawahara, 2002): the
// cumulative mean normalised difference of each 25 ms window with itself shifted, its first dip below the
// threshold, refined between samples by a parabola. Sounds above 16 kHz are first resampled to 16 kHz, which
// keeps every voice pitch and makes the search cheaper. A single value that jumps away from both neighbours
// (an octave error) is replaced by their median. A pure function: safe on any thread; the player runs it on
// a worker as part of a waveform analysis.
PitchContour trackPitch(std::span<const float> mono, int sampleRate, const PitchOptions& options = {});

} // namespace lb
