#include "audio/widgets/RecordingPanel.h"

#include "audio/Recorder.h"
#include "audio/widgets/SpectrumView.h"
#include "ui/Dialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

namespace lb {

RecordingPanel::RecordingPanel(QWidget* parent)
    : QWidget(parent), m_deviceBox(new QComboBox(this)), m_inputBox(new QComboBox(this)),
      m_levelSlider(new QSlider(Qt::Vertical, this)), m_recordButton(new QPushButton(RecordCaption, this)),
      m_listenButton(new QPushButton(ListenCaption, this)), m_spectrumPanel(new QWidget(this)) {
    m_deviceBox->setObjectName(QStringLiteral("DeviceComboBox"));
    m_inputBox->setObjectName(QStringLiteral("InputComboBox"));
    m_levelSlider->setObjectName(QStringLiteral("VolumeTrackBar"));
    m_recordButton->setObjectName(QStringLiteral("RecordButton"));
    m_listenButton->setObjectName(QStringLiteral("ListenButton"));
    m_spectrumPanel->setObjectName(QStringLiteral("sPanel_SpectrumDisp"));
    m_levelSlider->setRange(0, 100);
    m_levelSlider->setInvertedAppearance(true); // position 0 at the top: loud
    m_spectrumPanel->setMinimumSize(120, 40);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("录音设备:"), this), 0, 0);
    layout->addWidget(m_deviceBox, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("音源选择:"), this), 1, 0);
    layout->addWidget(m_inputBox, 1, 1);
    layout->addWidget(m_spectrumPanel, 2, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("音 量"), this), 0, 2);
    layout->addWidget(m_levelSlider, 1, 2, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_recordButton);
    buttons->addWidget(m_listenButton);
    layout->addLayout(buttons, 3, 0, 1, 2);

    connect(m_deviceBox, &QComboBox::activated, this, &RecordingPanel::chooseDevice);
    connect(m_inputBox, &QComboBox::activated, this, &RecordingPanel::chooseInput);
    connect(m_levelSlider, &QSlider::valueChanged, this, &RecordingPanel::levelMoved);
    connect(m_recordButton, &QPushButton::clicked, this, &RecordingPanel::pressRecord);
    connect(m_listenButton, &QPushButton::clicked, this, &RecordingPanel::pressListen);
}

void RecordingPanel::start(const QColor& main, const QColor& border, const QColor& shadow) {
    fillDevices();
    m_spectrum = SpectrumView::attachTo(m_spectrumPanel);
    m_spectrum->setColours(main, border, shadow);
    recorder().setSpectrumShown(true);
}

void RecordingPanel::startWithoutSpectrum() {
    m_withSpectrum = false;
    m_spectrumPanel->hide();
    fillDevices();
}

void RecordingPanel::fillDevices() {
    Recorder& r = recorder();
    r.refreshDevices();
    {
        QSignalBlocker block(m_deviceBox);
        m_deviceBox->clear();
        for (int d = 0; d < r.deviceCount(); ++d) {
            m_deviceBox->addItem(r.deviceName(d));
        }
        m_deviceBox->setCurrentIndex(r.deviceCount() > 0 ? 0 : -1);
    }
    m_rememberedDevice = 0;
    fillInputs(0);
    showVolume(0, m_inputBox->currentIndex());
}

void RecordingPanel::fillInputs(int device) {
    Recorder& r = recorder();
    QSignalBlocker block(m_inputBox);
    m_inputBox->clear();
    for (int i = 0; i < r.inputCount(device); ++i) {
        m_inputBox->addItem(r.inputName(device, i));
    }
    m_inputBox->setCurrentIndex(r.inputCount(device) > 0 ? r.currentInput(device) : -1);
}

void RecordingPanel::showVolume(int device, int input) {
    Recorder& r = recorder();
    if (r.volumeUnreadable(device, input)) {
        return;
    }
    m_updating = true;
    m_levelSlider->setValue(100 - r.volume(device, input));
    m_updating = false;
}

void RecordingPanel::chooseDevice(int index) {
    Recorder& r = recorder();
    if (r.deviceUnusable(index)) {
        dialogs().message(QStringLiteral("提示"), DeviceNotAccessible, Dialogs::Icon::Error,
                          Dialogs::Buttons::Ok);
        QSignalBlocker block(m_deviceBox);
        m_deviceBox->setCurrentIndex(m_rememberedDevice);
        return;
    }
    m_rememberedDevice = index;
    fillInputs(index);
    showVolume(index, m_inputBox->currentIndex());
}

void RecordingPanel::chooseInput(int index) {
    showVolume(m_deviceBox->currentIndex(), index);
}

void RecordingPanel::levelMoved(int position) {
    if (m_updating) {
        return;
    }
    recorder().setVolume(m_deviceBox->currentIndex(), m_inputBox->currentIndex(), 100 - position);
}

bool RecordingPanel::recording() const {
    return m_recordButton->text() == StopCaption;
}

void RecordingPanel::stopRecorder() {
    Recorder& r = recorder();
    if (r.status() != Recorder::Status::Idle) {
        r.stop();
    }
}

void RecordingPanel::pressRecord() {
    Q_EMIT recordPressed();
    Recorder& r = recorder();
    if (m_withSpectrum) {
        r.setSpectrumShown(true);
    }
    if (recording()) {
        stopRecorder();
        m_recordButton->setText(RecordCaption);
        Q_EMIT recordingStopped();
        return;
    }
    r.discardRecording();
    stopRecorder();
    // The caption changes only when a recording really runs; a device that failed leaves "录 音".
    if (r.startRecording(m_deviceBox->currentIndex(), m_inputBox->currentIndex())) {
        m_recordButton->setText(StopCaption);
    }
}

void RecordingPanel::pressListen() {
    Recorder& r = recorder();
    if (m_withSpectrum) {
        r.setSpectrumShown(true);
    }
    if (recording()) {
        stopRecorder();
        m_recordButton->setText(RecordCaption);
        Q_EMIT recordingStopped();
    }
    if (m_withSpectrum) {
        r.setSpectrumShown(true);
    }
    r.playRecording();
}

} // namespace lb
