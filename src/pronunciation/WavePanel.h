#pragma once

#include "audio/Waveform.h"

#include <QColor>
#include <QImage>
#include <QWidget>

namespace lb {

// A waveform panel of the kana chart (the model's, or the learner's recording): the picture of a whole clip
// from the engine's analysis, drawn at the top of the panel and centred across it. The panels of one chart
// share a time scale, so the picture of a clip is as wide as its share of that scale: a recording twice as
// long as the model shows twice as wide.
class WavePanel : public QWidget {
    Q_OBJECT
public:
    explicit WavePanel(QWidget* parent = nullptr);

    void setWaveform(const WaveformData& data);
    void clear();
    const WaveformData& waveform() const { return m_data; }
    bool hasPicture() const { return !m_data.isEmpty(); }

    // The length of time the panel's width stands for; 0 or less: the clip's own length.
    void setTimeScaleMs(qint64 ms);
    void setColours(const QColor& background, const QColor& wave);

    // Where the picture is drawn: width = panel width × clip length / time scale, left = (panel width −
    // picture width) / 2 rounded, top 0, the panel's height. Empty without a picture.
    QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void redraw();

    WaveformData m_data;
    qint64 m_timeScaleMs = 0;
    QColor m_background{Qt::white};
    QColor m_wave{Qt::darkBlue};
    QImage m_picture;
};

} // namespace lb
