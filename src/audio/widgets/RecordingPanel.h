#pragma once

#include <QColor>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

namespace lb {

class SpectrumView;

// The recording panel of the follow-reading page, the kana chart and the voice repeater: input device
// and input lists, a vertical input-level slider (top = loud; volume = 100 − position), the record
// button ("录 音" / "停 止"), the listen button ("试 听") and the panel that hosts the spectrum display.
// It drives the program's recorder (lb::recorder()).
class RecordingPanel : public QWidget {
    Q_OBJECT
public:
    static inline const QString RecordCaption = QStringLiteral("录 音");
    static inline const QString StopCaption = QStringLiteral("停 止");
    static inline const QString ListenCaption = QStringLiteral("试 听");
    static inline const QString DeviceNotAccessible = QStringLiteral("The selected device is not accessible");

    explicit RecordingPanel(QWidget* parent = nullptr);

    // Frame start: device list (device 0 selected and remembered), its inputs, the slider, and the
    // spectrum display in its panel, coloured and shown.
    void start(const QColor& main, const QColor& border, const QColor& shadow);
    // The same without the spectrum display (the kana chart shows waveforms instead): its panel is hidden
    // and the recorder's display is left alone.
    void startWithoutSpectrum();

    // Ends what the recorder is doing (recording or playing back), if anything.
    void stopRecorder();

    int rememberedDevice() const { return m_rememberedDevice; }
    bool recording() const;

    QComboBox* deviceBox() const { return m_deviceBox; }
    QComboBox* inputBox() const { return m_inputBox; }
    QSlider* levelSlider() const { return m_levelSlider; }
    QPushButton* recordButton() const { return m_recordButton; }
    QPushButton* listenButton() const { return m_listenButton; }
    QWidget* spectrumPanel() const { return m_spectrumPanel; }

    // The user's actions, as the controls trigger them (tests call them the same way).
    void chooseDevice(int index);
    void chooseInput(int index);
    void pressRecord();
    void pressListen();

Q_SIGNALS:
    // The record button was pressed, before the panel acts on it.
    void recordPressed();
    // The panel ended a running recording (the record button, or the listen button while recording).
    void recordingStopped();

private:
    void fillDevices();
    void fillInputs(int device);
    void showVolume(int device, int input);
    void levelMoved(int position);

    QComboBox* m_deviceBox;
    QComboBox* m_inputBox;
    QSlider* m_levelSlider;
    QPushButton* m_recordButton;
    QPushButton* m_listenButton;
    QWidget* m_spectrumPanel;
    SpectrumView* m_spectrum = nullptr;
    int m_rememberedDevice = 0;
    bool m_updating = false;
    bool m_withSpectrum = true;
};

} // namespace lb
