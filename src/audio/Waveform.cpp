#include "audio/Waveform.h"

#include "audio/Decoder.h"

#include <algorithm>
#include <vector>

namespace lb {

WaveformData WaveformData::resampled(int columns) const {
    WaveformData out;
    out.durationMs = durationMs;
    out.pitch = pitch;
    const int have = this->columns();
    if (have == 0 || columns <= 0) {
        return out;
    }
    out.minimum.resize(columns);
    out.maximum.resize(columns);
    for (int c = 0; c < columns; ++c) {
        const int from = static_cast<int>(qint64(c) * have / columns);
        const int to = std::max(from + 1, static_cast<int>(qint64(c + 1) * have / columns));
        float lo = 0.0f;
        float hi = 0.0f;
        for (int i = from; i < std::min(to, have); ++i) {
            lo = std::min(lo, minimum[i]);
            hi = std::max(hi, maximum[i]);
        }
        out.minimum[c] = lo;
        out.maximum[c] = hi;
    }
    return out;
}

std::optional<WaveformData> analyseWaveform(const QByteArray& clip, int columns) {
    auto decoder = SoundDecoder::fromMemory(clip);
    if (!decoder || columns <= 0) {
        return std::nullopt;
    }
    const int channels = decoder->info().channels;
    // Decode everything first: the header's frame count is not always exact for MP3.
    std::vector<float> samples;
    std::vector<float> chunk(static_cast<size_t>(8192) * channels);
    for (;;) {
        const qint64 got = decoder->readFloat(chunk.data(), 8192);
        if (got <= 0) {
            break;
        }
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + got * channels);
    }
    const qint64 frames = static_cast<qint64>(samples.size()) / channels;
    WaveformData data;
    data.durationMs = frames * 1000 / decoder->info().sampleRate;
    if (frames == 0) {
        return data;
    }
    data.minimum.fill(0.0f, columns);
    data.maximum.fill(0.0f, columns);
    std::vector<float> mono(static_cast<size_t>(frames));
    for (qint64 f = 0; f < frames; ++f) {
        const int column = static_cast<int>(f * columns / frames);
        float sum = 0.0f;
        for (int ch = 0; ch < channels; ++ch) {
            const float v = std::clamp(samples[static_cast<size_t>(f * channels + ch)], -1.0f, 1.0f);
            data.minimum[column] = std::min(data.minimum[column], v);
            data.maximum[column] = std::max(data.maximum[column], v);
            sum += v;
        }
        mono[static_cast<size_t>(f)] = sum / static_cast<float>(channels);
    }
    data.pitch = trackPitch(mono, decoder->info().sampleRate);
    return data;
}

} // namespace lb
