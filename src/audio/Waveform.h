#pragma once

#include "audio/Pitch.h"

#include <QByteArray>
#include <QVector>

#include <optional>

namespace lb {

// The shape of a whole clip for drawing: for each of `columns` equal slices of the clip, the lowest and
// highest sample (both channels together), scaled to −1..1; and the clip's pitch contour. Analysis only;
// the pictures are drawn by the widgets library (WaveformPicture, PitchContourView).
struct WaveformData {
    QVector<float> minimum;
    QVector<float> maximum;
    qint64 durationMs = 0;
    PitchContour pitch;

    bool isEmpty() const { return minimum.isEmpty(); }
    int columns() const { return static_cast<int>(minimum.size()); }
    // The same shape in fewer columns (each the extremes of the columns it covers).
    WaveformData resampled(int columns) const;
};

// Decodes the clip and measures it, pitch included; nothing when it cannot be decoded. Slow for long
// clips: the player runs it on a worker.
std::optional<WaveformData> analyseWaveform(const QByteArray& clip, int columns = 2048);

} // namespace lb
