#pragma once

#include "audio/OutputMixer.h"
#include "audio/Player.h"

#include <array>
#include <memory>

namespace lb {

// The real player: each channel is a voice of an output mixer. Clips are read whole when opened (so the
// file can be deleted at once); decoding, rate conversion and tempo run on a worker while the clip
// already plays; waveform analysis runs on a worker too.
class AudioPlayer final : public Player {
    Q_OBJECT
public:
    explicit AudioPlayer(OutputMixer& mixer, QObject* parent = nullptr);
    ~AudioPlayer() override;

    bool openFile(int channel, const QString& path) override;
    bool openBuffer(int channel, const QByteArray& bytes) override;
    bool start(int channel) override;
    void stop(int channel) override;
    void release(int channel) override;
    bool busy(int channel) const override;
    bool playing(int channel) const override;
    void setLevel(int channel, int level) override;
    int level(int channel) const override;
    void setTempo(int channel, double tempoChange) override;
    double tempo(int channel) const override;
    bool analyseWaveform(int channel) override;
    WaveformData waveform(int channel) const override;

    // The voice behind a channel (tests and benchmarks); nullptr out of range.
    Voice* voice(int channel) const;

private:
    OutputMixer& m_mixer;
    std::array<Voice*, channel::Count> m_voices{};
    std::array<WaveformData, channel::Count> m_waveforms;
    std::array<int, channel::Count> m_analysisSerial{};
    // Lives as long as the player: analyses still running when it goes find it expired.
    std::shared_ptr<const int> m_alive = std::make_shared<const int>(0);
};

} // namespace lb
